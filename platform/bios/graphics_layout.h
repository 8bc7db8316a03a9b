#pragma once
// How each graphics mode keeps its pixels, where the real adapters put them:
//   CGA 320 x 200 x 4 (modes 04h, 05h) and 640 x 200 x 2 (06h) at B800:0000,
//     even rows from 0000h, odd rows from 2000h, 80 bytes a row, the leftmost
//     pixel in the highest bits;
//   EGA/VGA 16-colour modes (0Dh, 0Eh, 10h, 12h): four bit planes of one bit
//     a pixel, leftmost pixel in bit 7, at A000:0000. The CPU sees plane 0 there
//     (as with map mask and read map both on plane 0); planes 1-3 are the
//     adapter's own memory;
//   VGA 320 x 200 x 256 (13h): one byte a pixel, row after row, at A000:0000.
#include <cstdint>

namespace pc {

struct GraphicsLayout {
  enum class Kind : uint8_t { kCgaInterleaved, kPlanar, kLinear };
  Kind kind;
  uint16_t width;
  uint16_t height;
  uint8_t bits_per_pixel;  // CGA: 1 or 2; planar: the number of planes; linear: 8
  uint16_t segment;
  uint16_t page_bytes;  // the size of one screen, as the BIOS data area gives it
  uint32_t colours() const { return 1u << bits_per_pixel; }
  // The bytes of the frame buffer the CPU sees (one plane of a planar mode).
  uint32_t frame_bytes() const {
    if (kind == Kind::kCgaInterleaved) return 0x4000;
    if (kind == Kind::kLinear) return uint32_t(width) * height;
    return uint32_t(width / 8) * height;
  }
};

constexpr uint16_t kCgaFrameSegment = 0xB800;
constexpr uint16_t kEgaFrameSegment = 0xA000;
// The text of a graphics mode, as cells: outside the frame buffer it goes with.
constexpr uint16_t kCgaTextSegment = 0xBC00;
constexpr uint16_t kEgaTextSegment = 0xB800;

inline constexpr GraphicsLayout kCga320x200x4{GraphicsLayout::Kind::kCgaInterleaved, 320, 200, 2, kCgaFrameSegment, 0x4000};
inline constexpr GraphicsLayout kCga640x200x2{GraphicsLayout::Kind::kCgaInterleaved, 640, 200, 1, kCgaFrameSegment, 0x4000};
inline constexpr GraphicsLayout kEga320x200x16{GraphicsLayout::Kind::kPlanar, 320, 200, 4, kEgaFrameSegment, 0x2000};
inline constexpr GraphicsLayout kEga640x200x16{GraphicsLayout::Kind::kPlanar, 640, 200, 4, kEgaFrameSegment, 0x4000};
inline constexpr GraphicsLayout kEga640x350x16{GraphicsLayout::Kind::kPlanar, 640, 350, 4, kEgaFrameSegment, 0x8000};
inline constexpr GraphicsLayout kVga640x480x16{GraphicsLayout::Kind::kPlanar, 640, 480, 4, kEgaFrameSegment, 0xA000};
inline constexpr GraphicsLayout kVga320x200x256{GraphicsLayout::Kind::kLinear, 320, 200, 8, kEgaFrameSegment, 0xFA00};

}  // namespace pc
