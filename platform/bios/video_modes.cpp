#include "platform/bios/video_modes.h"

namespace pc {

namespace {
constexpr VideoMode kModes[] = {
    {0, 40, 25, true, 0xB800, 0x0800, 8},
    {1, 40, 25, true, 0xB800, 0x0800, 8},
    {2, 80, 25, true, 0xB800, 0x1000, 4},
    {3, 80, 25, true, 0xB800, 0x1000, 4},
    {7, 80, 25, true, 0xB000, 0x1000, 1},
};
}  // namespace

const VideoMode* FindVideoMode(uint8_t number) {
  for (const VideoMode& m : kModes)
    if (m.number == number) return &m;
  return nullptr;
}

}  // namespace pc
