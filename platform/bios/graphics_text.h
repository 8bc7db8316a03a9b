#pragma once
// The text a program prints in a graphics mode, as the adapter shows it over
// the pixels: each character cell of the mode (graphics_layout.h keeps them
// apart from the frame buffer) covers 8 pixels by the mode's glyph height at
// the place the BIOS would draw it: the glyph's dots in the attribute's
// colour (modulo the mode's colours), the pixels showing between them.
// INT 10h 0Dh (POINT() reads what is shown, so a dot of printed text reads
// in its colour, as where the BIOS draws text into the frame buffer; the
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

// The colour a cell's glyph is drawn in.
uint8_t GlyphColour(const GraphicsLayout& g, uint8_t attribute);

// The colour the text shows at pixel x, y of a graphics mode, or -1 where
// the pixel shows through.
int TextPixel(const TextScreen& text, const VideoMode& mode, int x, int y);

}  // namespace pc
