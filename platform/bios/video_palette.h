#pragma once
// The colours the adapter sends to the monitor, as the BIOS sets them up at
// a mode set: the 16 text colours, the CGA palettes of modes 04h-06h (palette
// 1 at high intensity, as the VGA BIOS leaves it), the 16 colours of the
// planar modes and the VGA's 256 default colours of mode 13h.
#include <array>
#include <cstdint>

#include "platform/bios/video_modes.h"

namespace pc {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
  uint32_t packed() const { return uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
};

using Palette = std::array<Rgb, 256>;

// Text attribute colours 0-15 (black, blue, green, cyan, red, magenta,
// brown, light grey, then their bright forms).
Rgb TextColour(uint8_t colour);
// The colour of each pixel value in the mode (text modes: the 16 above).
const Palette& ModePalette(const VideoMode& mode);

}  // namespace pc
