#pragma once
// The adapter's character generator: the code page 437 glyphs it draws text
// with, 8 pixels wide (bit 7 the leftmost), 8, 14 or 16 lines high as the
// mode's character cells are (CGA and the 200-line modes 8, the 350-line
// modes 14, text modes and the 480-line mode 16).
#include <cstdint>

namespace pc {

extern const uint8_t kGlyphs8x8[256][8];
extern const uint8_t kGlyphs8x14[256][14];
extern const uint8_t kGlyphs8x16[256][16];

// The glyph's rows, top first; heights other than 8 and 14 get 16 lines.
inline const uint8_t* Glyph(uint8_t character, int height) {
  if (height <= 8) return kGlyphs8x8[character];
  if (height <= 14) return kGlyphs8x14[character];
  return kGlyphs8x16[character];
}

}  // namespace pc
