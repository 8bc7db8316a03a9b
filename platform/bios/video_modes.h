#pragma once
// The video modes the virtual adapter offers. Text modes keep character and
// attribute bytes per cell; graphics modes (added with their own frame
// buffer) keep pixels.
#include <cstdint>

namespace pc {

struct VideoMode {
  uint8_t number;
  uint8_t columns;   // text columns (in graphics modes: character columns)
  uint8_t rows;
  bool text;
  uint16_t segment;  // where page 0 starts
  uint16_t page_bytes;
  uint8_t pages;
};

// nullptr for a mode the adapter does not have.
const VideoMode* FindVideoMode(uint8_t number);

}  // namespace pc
