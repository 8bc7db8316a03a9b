/*
 * Finds the text cell that covers a pixel and tests the glyph's dot there, giving the cell's
 * colour or -1.
 */
#include "platform/bios/graphics_text.h"

#include "platform/bios/character_rom.h"

namespace pc {

TextCellGeometry GraphicsCellGeometry(const VideoMode& mode) {
  const GraphicsLayout& g = *mode.graphics;
  return TextCellGeometry{g.width / mode.columns, g.height / mode.rows};
}

uint8_t GlyphColour(const GraphicsLayout& g, uint8_t attribute) {
  // Attribute 07h in a four-colour mode gives 7 & 3 = 3; the background bits are ignored.
  return uint8_t((attribute & 0x0F) & (g.colours() - 1));
}

int TextPixel(const TextScreen& text, const VideoMode& mode, int x, int y) {
  if (mode.graphics == nullptr || x < 0 || y < 0 || x >= mode.graphics->width || y >= mode.graphics->height)
    return -1;
  const TextCellGeometry cell = GraphicsCellGeometry(mode);
  const int row = y / cell.height, column = x / cell.width;
  if (row >= mode.rows || column >= mode.columns) return -1;
  const Cell c = text.Read(0, uint8_t(row), uint8_t(column));
  const uint8_t bits = Glyph(c.character, cell.height)[y % cell.height];
  // Shifting brings the pixel's dot to bit 7: column 2 of a cell tests bit 5.
  return (bits << (x % cell.width)) & 0x80 ? GlyphColour(*mode.graphics, c.attribute) : -1;
}

}  // namespace pc
