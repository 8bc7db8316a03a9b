#pragma once
// The pixels of the current graphics mode (graphics_layout.h), as INT 10h 0Ch
// and 0Dh and the console's drawing reach them. Coordinates are pixels from
// the top left; anything outside the screen, or any pixel in a text mode,
// is not there: writes do nothing and reads answer kNoPixel.
#include <array>
#include <cstdint>

#include "platform/bios/video_modes.h"
#include "platform/machine/memory.h"
#include "platform/machine/zeroed_array.h"

namespace pc {

class GraphicsScreen {
 public:
  static constexpr int kNoPixel = -1;

  explicit GraphicsScreen(Memory& memory);

  // After a mode set: clears the frame buffer and the mode's text cells
  // (unless keep_memory, as with bit 7 of the mode number).
  void SetMode(const VideoMode& mode, bool keep_memory);

  // nullptr while a text mode is set.
  const GraphicsLayout* layout() const;
  int Read(int x, int y) const;
  // colour is taken modulo the mode's colours; with exclusive_or it is
  // combined with the pixel's colour by XOR, as INT 10h 0Ch does for bit 7.
  void Write(int x, int y, uint32_t colour, bool exclusive_or = false);
  // The colours of row y, left to right, into out (the layout's width of
  // them): what a display reads out of the frame buffer.
  void DecodeRow(const GraphicsLayout& g, int y, uint8_t* out) const;
  // Planes 1-3 of the planar modes, which only the adapter sees.
  const uint8_t* private_plane(int plane) const { return planes_[plane].get(); }
  // The pixel becomes combine(its colour), when it is on the screen.
  template <typename Combine>
  void Update(int x, int y, Combine combine) {
    const GraphicsLayout* g = layout();
    if (g == nullptr || x < 0 || y < 0 || x >= g->width || y >= g->height) return;
    const Place p = PlaceOf(*g, x, y);
    WriteAt(*g, p, uint32_t(combine(ReadAt(*g, p))) & (g->colours() - 1));
  }

 private:
  static constexpr size_t kPlaneBytes = 0x10000;
  static constexpr int kPrivatePlanes = 3;

  struct Place {
    uint32_t offset;  // from the layout's segment
    uint8_t shift;    // of the pixel's lowest bit in its byte
  };
  static Place PlaceOf(const GraphicsLayout& g, int x, int y);
  uint32_t ReadAt(const GraphicsLayout& g, Place p) const;
  void WriteAt(const GraphicsLayout& g, Place p, uint32_t colour);

  Memory& memory_;
  // The mode last looked up, by its number in the BIOS data area.
  mutable uint8_t cached_number_ = 0xFF;
  mutable const VideoMode* cached_mode_ = nullptr;
  std::array<ZeroedArray<uint8_t>, kPrivatePlanes> planes_;
};

}  // namespace pc
