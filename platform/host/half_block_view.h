#pragma once
// A screen picture on a terminal in Unicode half blocks: each cell shows two
// pixels, the upper in the foreground colour of U+2580, the lower in the
// background colour. The picture is fitted to the terminal at the monitor's
// 4:3, centred, and sampled so that thin lines stay visible, over a busy
// background too: each sample weighs a colour's pixels in its part of the
// picture by how much of that colour around it they are (MostOwnColour).
// Only the cells that changed since the last draw are written. Without
// colour (NO_COLOR), a cell shows which of its halves differ from the
// picture's background (its commonest colour), in block characters.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/bios/screen_picture.h"

namespace pc {

class HalfBlockView {
 public:
  enum class Colour : uint8_t { kTrueColour, kNone };

  explicit HalfBlockView(Colour colour) : colour_(colour) {}

  // Appends to out what brings the terminal's cells up to the picture.
  void Draw(const ScreenPicture& picture, int term_columns, int term_rows, std::string& out);
  // The next draw writes every cell.
  void Forget() { shown_.clear(); }

  // Where the centre of a terminal cell falls on the picture, as fractions
  // of its width and height (cells outside it count as its nearest edge).
  std::pair<double, double> ScreenPointAt(int column, int row) const;

  struct Area {
    int left = 0, top = 0, columns = 1, rows = 1;
    bool operator==(const Area&) const = default;
  };
  static Area Fit(int term_columns, int term_rows);
  const Area& area() const { return area_; }

 private:
  struct ColourCount {
    uint8_t colour;
    uint32_t count;
  };
  void Sample(const ScreenPicture& picture);
  void CountColours(const ScreenPicture& picture);
  uint8_t MostOwnColour(int column, int pixel_row);
  double Weight(const ColourCount& c) const;

  Colour colour_;
  Area area_;
  int term_columns_ = 0, term_rows_ = 0;
  uint8_t background_ = 0;
  std::vector<uint8_t> samples_;  // area columns x 2 rows per cell row, palette indices
  std::vector<ColourCount> histogram_;     // every sample's colours, sample after sample
  std::vector<uint32_t> histogram_start_;  // where each sample's begin, and one past the last
  std::vector<uint32_t> counts_;           // per colour, zero between uses
  std::vector<uint8_t> touched_;           // the colours counts_ holds
  std::vector<uint64_t> shown_;   // per cell: upper and lower colour
};

}  // namespace pc
