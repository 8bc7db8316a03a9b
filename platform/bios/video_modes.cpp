#include "platform/bios/video_modes.h"

namespace pc {

namespace {
constexpr VideoMode kModes[] = {
    {0, 40, 25, true, 0xB800, 0x0800, 8},
    {1, 40, 25, true, 0xB800, 0x0800, 8},
    {2, 80, 25, true, 0xB800, 0x1000, 4},
    {3, 80, 25, true, 0xB800, 0x1000, 4},
    {7, 80, 25, true, 0xB000, 0x1000, 1},
    // Graphics: columns and rows of text as the BIOS counts them; the text
    // cells themselves are kept apart from the frame buffer.
    {0x04, 40, 25, false, kCgaTextSegment, 0x0800, 1, &kCga320x200x4},
    {0x05, 40, 25, false, kCgaTextSegment, 0x0800, 1, &kCga320x200x4},
    {0x06, 80, 25, false, kCgaTextSegment, 0x1000, 1, &kCga640x200x2},
    {0x0D, 40, 25, false, kEgaTextSegment, 0x0800, 1, &kEga320x200x16},
    {0x0E, 80, 25, false, kEgaTextSegment, 0x1000, 1, &kEga640x200x16},
    {0x10, 80, 25, false, kEgaTextSegment, 0x1000, 1, &kEga640x350x16},
    {0x12, 80, 30, false, kEgaTextSegment, 0x1400, 1, &kVga640x480x16},
    {0x13, 40, 25, false, kEgaTextSegment, 0x0800, 1, &kVga320x200x256},
};
constexpr std::array<const VideoMode*, 256> ModesByNumber() {
  std::array<const VideoMode*, 256> by_number{};
  for (const VideoMode& m : kModes) by_number[m.number] = &m;
  return by_number;
}

}  // namespace

constexpr std::array<const VideoMode*, 256> kVideoModesByNumber = ModesByNumber();

}  // namespace pc
