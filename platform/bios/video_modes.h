#pragma once
// The video modes the virtual adapter offers. Text modes keep character and
// attribute bytes per cell; graphics modes keep pixels in their frame buffer
// (graphics_layout.h).
#include <array>
#include <cstdint>

#include "platform/bios/graphics_layout.h"

namespace pc {

struct VideoMode {
  uint8_t number;
  uint8_t columns;   // text columns (in graphics modes: character columns)
  uint8_t rows;
  bool text;
  uint16_t segment;  // where page 0 starts
  uint16_t page_bytes;
  uint8_t pages;
  // Graphics modes only: the pixels (the cells above then hold the mode's
  // text, outside the frame buffer).
  const GraphicsLayout* graphics = nullptr;
};

// The modes by number, nullptr where the adapter has none.
extern const std::array<const VideoMode*, 256> kVideoModesByNumber;

// nullptr for a mode the adapter does not have. The screen looks its mode
// up for every character, so this is a table.
inline const VideoMode* FindVideoMode(uint8_t number) { return kVideoModesByNumber[number]; }

}  // namespace pc
