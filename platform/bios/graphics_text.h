#pragma once
// The text a program prints in a graphics mode, as the adapter shows it over
// the pixels: each character cell of the mode (graphics_layout.h keeps them
// apart from the frame buffer) covers 8 pixels by the mode's glyph height at
// the place the BIOS would draw it. A cell that holds a character is drawn
// whole, the glyph in the attribute's colour on its background colour; a
// blank cell on background 0 lets the pixels show through. INT 10h 0Dh
// (POINT() reads what is shown, so text the program printed reads in its
// colour, as it would where the BIOS draws text into the frame buffer; the
// frame buffer's own bytes are never touched by printing.
#include <cstdint>

#include "platform/bios/text_screen.h"
#include "platform/bios/video_modes.h"

namespace pc {

struct TextCellGeometry {
  int width = 8;
  int height = 8;  // the glyph height: 8, 14 or 16
};
TextCellGeometry GraphicsCellGeometry(const VideoMode& mode);

// Whether a cell of a graphics mode covers the pixels under it.
inline bool CoversPixels(Cell cell) { return (cell.character != ' ' && cell.character != 0) || (cell.attribute & 0x70); }
// The pixel colours a cell's glyph is drawn in: the attribute's colours
// modulo the mode's.
uint8_t GlyphForeground(const GraphicsLayout& g, uint8_t attribute);
uint8_t GlyphBackground(const GraphicsLayout& g, uint8_t attribute);

// The colour the text shows at pixel x, y of a graphics mode, or -1 where
// the pixels show through.
int TextPixel(const TextScreen& text, const VideoMode& mode, int x, int y);

}  // namespace pc
