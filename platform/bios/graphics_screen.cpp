/*
 * Each pixel is reached by its byte offset in the frame segment and the shift of its lowest bit.
 * Read and Write check the coordinates against layout(), which follows the mode number in the BIOS
 * data area, then PlaceOf finds the place and ReadAt or WriteAt handles the bits. In planar modes
 * bit 0 of a colour lies in machine memory and bits 1 to 3 in planes_, at the same offset.
 * DecodeRow unpacks a whole row without going pixel by pixel through ReadAt.
 */
#include "platform/bios/graphics_screen.h"

#include <algorithm>

#include "platform/bios/bios_data_area.h"

namespace pc {

namespace {
constexpr uint16_t kCgaOddRows = 0x2000;
constexpr uint16_t kCgaRowBytes = 80;
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kTextAttribute = 0x07;
}  // namespace

GraphicsScreen::GraphicsScreen(Memory& memory) : memory_(memory) {
  // 64 KiB a plane is enough for the largest planar layout: 640 x 480 needs 80 * 480 = 38400
  // bytes.
  for (auto& plane : planes_) plane = MakeZeroedArray<uint8_t>(kPlaneBytes);
}

void GraphicsScreen::SetMode(const VideoMode& mode, bool keep_memory) {
  if (mode.graphics == nullptr) return;
  const GraphicsLayout& g = *mode.graphics;
  // The page size belongs to the mode, so it is set even when the memory is kept.
  memory_.Write16(bda::kSegment, bda::kPageSize, g.page_bytes);
  if (keep_memory) return;
  // The frame buffer and the text cells written in place, each told once.
  const uint32_t base = Linear(g.segment, 0);
  std::fill_n(memory_.data() + base, g.frame_bytes(), uint8_t(0));
  memory_.NoteWritten(base, g.frame_bytes());
  for (auto& plane : planes_) std::fill_n(plane.get(), kPlaneBytes, uint8_t(0));
  const uint32_t text = Linear(mode.segment, 0);
  const uint32_t text_bytes = uint32_t(mode.page_bytes) * mode.pages;
  uint8_t* cells = memory_.data() + text;
  for (uint32_t i = 0; i < text_bytes; i += 2) {
    cells[i] = kBlank;
    cells[i + 1] = kTextAttribute;
  }
  memory_.NoteWritten(text, text_bytes);
}

const GraphicsLayout* GraphicsScreen::layout() const {
  const uint8_t number = memory_.Read8(bda::kSegment, bda::kVideoMode);
  // The table is searched only when the mode byte has changed, so a mode number written straight
  // into the data area is noticed too.
  if (number != cached_number_) {
    cached_number_ = number;
    cached_mode_ = FindVideoMode(number);
  }
  return cached_mode_ ? cached_mode_->graphics : nullptr;
}

GraphicsScreen::Place GraphicsScreen::PlaceOf(const GraphicsLayout& g, int x, int y) {
  switch (g.kind) {
    case GraphicsLayout::Kind::kCgaInterleaved: {
      const int per_byte = 8 / g.bits_per_pixel;
      // In 320 x 200 x 4, pixel (5, 3) is in an odd row: 2000h + 1 * 80 = 2050h, plus 5 / 4 = 1
      // gives 2051h. It is the second of four pixels there, so the shift is (4 - 1 - 1) * 2 = 4.
      const uint32_t row = (y & 1 ? kCgaOddRows : 0) + uint32_t(y >> 1) * kCgaRowBytes;
      return {row + uint32_t(x / per_byte), uint8_t((per_byte - 1 - x % per_byte) * g.bits_per_pixel)};
    }
    case GraphicsLayout::Kind::kPlanar:
      return {uint32_t(y) * (g.width / 8) + uint32_t(x / 8), uint8_t(7 - x % 8)};
    case GraphicsLayout::Kind::kLinear:
      break;
  }
  return {uint32_t(y) * g.width + uint32_t(x), 0};
}

uint32_t GraphicsScreen::ReadAt(const GraphicsLayout& g, Place p) const {
  const uint32_t address = Linear(g.segment, 0) + p.offset;
  const uint8_t byte = memory_.Read8(address);
  // The colour count is a power of two, so one less is the pixel's mask: 3 for two bits, FFh for a
  // linear mode.
  if (g.kind != GraphicsLayout::Kind::kPlanar) return uint32_t(byte >> p.shift) & (g.colours() - 1);
  uint32_t colour = (byte >> p.shift) & 1;
  for (int plane = 0; plane < kPrivatePlanes; ++plane)
    colour |= uint32_t((planes_[plane][p.offset] >> p.shift) & 1) << (plane + 1);
  return colour;
}

void GraphicsScreen::WriteAt(const GraphicsLayout& g, Place p, uint32_t colour) {
  const uint32_t address = Linear(g.segment, 0) + p.offset;
  // Replaces only the pixel's own bits, so its neighbours in the byte survive: FFh with colour 1,
  // mask 3 and shift 4 becomes CFh | 10h = DFh.
  auto put = [&](uint8_t byte, uint32_t bits, uint32_t mask) {
    return uint8_t((byte & ~(mask << p.shift)) | ((bits & mask) << p.shift));
  };
  if (g.kind != GraphicsLayout::Kind::kPlanar) {
    memory_.Write8(address, put(memory_.Read8(address), colour, g.colours() - 1));
    return;
  }
  memory_.Write8(address, put(memory_.Read8(address), colour, 1));
  for (int plane = 0; plane < kPrivatePlanes; ++plane)
    planes_[plane][p.offset] = put(planes_[plane][p.offset], colour >> (plane + 1), 1);
}

void GraphicsScreen::DecodeRow(const GraphicsLayout& g, int y, uint8_t* out) const {
  const uint8_t* frame = memory_.data() + Linear(g.segment, 0);
  const uint32_t row = PlaceOf(g, 0, y).offset;
  switch (g.kind) {
    case GraphicsLayout::Kind::kLinear:
      std::copy_n(frame + row, g.width, out);
      return;
    case GraphicsLayout::Kind::kCgaInterleaved: {
      const int bits = g.bits_per_pixel, per_byte = 8 / bits;
      const uint8_t mask = uint8_t(g.colours() - 1);
      for (int x = 0; x < g.width; x += per_byte) {
        const uint8_t byte = frame[row + uint32_t(x / per_byte)];
        for (int i = 0; i < per_byte; ++i) out[x + i] = uint8_t(byte >> ((per_byte - 1 - i) * bits)) & mask;
      }
      return;
    }
    case GraphicsLayout::Kind::kPlanar:
      for (int x = 0; x < g.width; x += 8) {
        const uint32_t at = row + uint32_t(x / 8);
        // The private planes are indexed from 0, so planes_[0] supplies bit 1 of the colour.
        const uint8_t p0 = frame[at], p1 = planes_[0][at], p2 = planes_[1][at], p3 = planes_[2][at];
        for (int i = 0; i < 8; ++i) {
          const int s = 7 - i;
          out[x + i] = uint8_t(((p0 >> s) & 1) | ((p1 >> s) & 1) << 1 | ((p2 >> s) & 1) << 2 | ((p3 >> s) & 1) << 3);
        }
      }
      return;
  }
}

int GraphicsScreen::Read(int x, int y) const {
  const GraphicsLayout* g = layout();
  if (g == nullptr || x < 0 || y < 0 || x >= g->width || y >= g->height) return kNoPixel;
  return int(ReadAt(*g, PlaceOf(*g, x, y)));
}

void GraphicsScreen::Write(int x, int y, uint32_t colour, bool exclusive_or) {
  // The colour may have excess bits here, since Update masks the result after combining.
  Update(x, y, [&](uint32_t old) { return exclusive_or ? colour ^ old : colour; });
}

}  // namespace pc
