#include "platform/host/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pc {

namespace {
constexpr int kBand = 6;
constexpr char kSixelBase = 0x3F;  // '?': no dot set
constexpr int kShortestRun = 4;    // shorter runs are cheaper written out

void AppendRun(std::string& out, char sixel, int count) {
  if (count >= kShortestRun) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(size_t(count), sixel);
  }
}

int Percent(uint8_t v) { return (v * 100 + 127) / 255; }
}  // namespace

void AppendSixel(const ScreenPicture& p, int scale, int first_row, int rows, std::string& out) {
  const int scale_x = scale * p.stretch_x, scale_y = scale * p.stretch_y;
  const int width = p.width * scale_x;
  const int last_row = std::min(first_row + rows, p.height * scale_y);
  if (width <= 0 || first_row >= last_row) return;
  // P2 = 1: dots not set keep what is under them. Then the size.
  out += "\x1bP0;1;0q\"1;1;";
  out += std::to_string(width);
  out += ';';
  out += std::to_string(last_row - first_row);
  std::array<bool, 256> used{};
  for (int y = first_row; y < last_row; ++y)
    for (int x = 0; x < p.width; ++x) used[p.at(x, y / scale_y)] = true;
  for (int c = 0; c < 256; ++c) {
    if (!used[c]) continue;
    out += '#';
    out += std::to_string(c);
    out += ";2;";
    out += std::to_string(Percent(p.palette[c].r));
    out += ';';
    out += std::to_string(Percent(p.palette[c].g));
    out += ';';
    out += std::to_string(Percent(p.palette[c].b));
  }
  // One band at a time: each picture column's six dots per colour, then
  // each colour that has dots as one line of sixels.
  std::vector<uint8_t> dots(size_t(p.width) * 256);
  std::vector<int> colours;
  for (int band = first_row; band < last_row; band += kBand) {
    colours.clear();
    std::array<bool, 256> in_band{};
    for (int row = 0; row < kBand && band + row < last_row; ++row) {
      const uint8_t* line = &p.pixels[size_t((band + row) / scale_y) * p.width];
      for (int x = 0; x < p.width; ++x) {
        const uint8_t c = line[x];
        if (!in_band[c]) {
          in_band[c] = true;
          colours.push_back(c);
          std::fill_n(&dots[size_t(c) * p.width], p.width, 0);
        }
        dots[size_t(c) * p.width + x] |= uint8_t(1 << row);
      }
    }
    std::sort(colours.begin(), colours.end());
    for (size_t i = 0; i < colours.size(); ++i) {
      const int c = colours[i];
      if (i > 0) out += '$';  // back to the band's start for the next colour
      out += '#';
      out += std::to_string(c);
      const uint8_t* d = &dots[size_t(c) * p.width];
      char run_char = 0;
      int run = 0;
      for (int x = 0; x < p.width; ++x) {
        const char sixel = char(kSixelBase + d[x]);
        if (sixel == run_char) {
          run += scale_x;
          continue;
        }
        if (run) AppendRun(out, run_char, run);
        run_char = sixel;
        run = scale_x;
      }
      // Dots left unset at the end of the line need not be written.
      if (run && run_char != kSixelBase) AppendRun(out, run_char, run);
    }
    out += '-';
  }
  out += "\x1b\\";
}

}  // namespace pc
