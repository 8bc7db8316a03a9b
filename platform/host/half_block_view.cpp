#include "platform/host/half_block_view.h"

#include <algorithm>
#include <cmath>

namespace pc {

namespace {
constexpr char kUpperHalf[] = "\xE2\x96\x80";  // U+2580
constexpr char kLowerHalf[] = "\xE2\x96\x84";  // U+2584
constexpr char kFullBlock[] = "\xE2\x96\x88";  // U+2588
constexpr uint64_t kPlainLit = 1;

// The source span [first, end) of sample i of n over size pixels: at least
// one pixel, so that enlarging repeats pixels.
std::pair<int, int> Span(int i, int n, int size) {
  const int first = int(int64_t(i) * size / n);
  return {first, std::max(first + 1, int(int64_t(i + 1) * size / n))};
}

void AppendNumber(std::string& out, int v) { out += std::to_string(v); }

void AppendColour(std::string& out, bool foreground, Rgb c) {
  out += foreground ? "38;2;" : "48;2;";
  AppendNumber(out, c.r);
  out += ';';
  AppendNumber(out, c.g);
  out += ';';
  AppendNumber(out, c.b);
}
}  // namespace

HalfBlockView::Area HalfBlockView::Fit(int term_columns, int term_rows) {
  // A half block is about square: 4:3 is 4 columns to 3 cell rows of 2.
  Area a;
  a.columns = std::max(1, std::min(term_columns, term_rows * 8 / 3));
  a.rows = std::max(1, std::min(term_rows, (a.columns * 3 + 4) / 8));
  a.left = std::max(0, (term_columns - a.columns) / 2);
  a.top = std::max(0, (term_rows - a.rows) / 2);
  return a;
}

// Each sample's area as a histogram: its colours with their pixel counts.
void HalfBlockView::CountColours(const ScreenPicture& p) {
  const int columns = area_.columns, pixel_rows = area_.rows * 2;
  histogram_.clear();
  histogram_start_.assign(size_t(columns) * pixel_rows + 1, 0);
  std::vector<std::pair<int, int>> x_spans(static_cast<size_t>(columns));
  for (int i = 0; i < columns; ++i) x_spans[size_t(i)] = Span(i, columns, p.width);
  for (int j = 0; j < pixel_rows; ++j) {
    const auto [y0, y1] = Span(j, pixel_rows, p.height);
    for (int i = 0; i < columns; ++i) {
      const auto [x0, x1] = x_spans[size_t(i)];
      touched_.clear();
      for (int y = y0; y < y1; ++y) {
        const uint8_t* row = &p.pixels[size_t(y) * p.width];
        for (int x = x0; x < x1; ++x)
          if (counts_[row[x]]++ == 0) touched_.push_back(row[x]);
      }
      for (uint8_t v : touched_) {
        histogram_.push_back({v, counts_[v]});
        counts_[v] = 0;
      }
      histogram_start_[size_t(j) * columns + i + 1] = uint32_t(histogram_.size());
    }
  }
}

// A sample shows the colour that is most its own: the one whose pixels in
// it weigh most, their count to the power 1.5 over that colour's pixels in
// the 3 x 3 samples around. A background filling every sample around
// weighs little in any one of them, while a thin line's pixels around lie
// mostly in the samples it crosses: a lone line one pixel wide keeps its
// samples at 80 x 25 (a fifth of their width), over a plain or busy
// background alike, while a texture (a hatch, a dither) of one colour
// weighs as its surroundings do and shows as its commonest colour, and so
// does an edge between two areas. (A power of 1 would let any single pixel
// win; 2 loses lines below a quarter of the width.)
double HalfBlockView::Weight(const ColourCount& c) const {
  return double(c.count) * std::sqrt(double(c.count)) / double(counts_[c.colour]);
}

uint8_t HalfBlockView::MostOwnColour(int i, int j) {
  const int columns = area_.columns, pixel_rows = area_.rows * 2;
  const size_t self = size_t(j) * columns + i;
  const ColourCount* first = &histogram_[histogram_start_[self]];
  const ColourCount* last = &histogram_[0] + histogram_start_[self + 1];
  if (last - first == 1) return first->colour;
  touched_.clear();
  for (int y = std::max(0, j - 1); y <= std::min(pixel_rows - 1, j + 1); ++y)
    for (int x = std::max(0, i - 1); x <= std::min(columns - 1, i + 1); ++x) {
      const size_t n = size_t(y) * columns + x;
      for (uint32_t e = histogram_start_[n]; e < histogram_start_[n + 1]; ++e) {
        const ColourCount& c = histogram_[e];
        if (counts_[c.colour] == 0) touched_.push_back(c.colour);
        counts_[c.colour] += c.count;
      }
    }
  const ColourCount* best = first;
  double best_weight = Weight(*first);
  for (const ColourCount* c = first + 1; c != last; ++c) {
    const double weight = Weight(*c);
    if (weight > best_weight || (weight == best_weight && c->count > best->count)) {
      best = c;
      best_weight = weight;
    }
  }
  for (uint8_t v : touched_) counts_[v] = 0;
  return best->colour;
}

void HalfBlockView::Sample(const ScreenPicture& p) {
  const int columns = area_.columns, pixel_rows = area_.rows * 2;
  counts_.assign(256, 0);
  // The picture's background: its commonest colour (what NO_COLOR leaves dark).
  std::vector<uint32_t> totals(256, 0);
  for (uint8_t v : p.pixels) ++totals[v];
  background_ = uint8_t(std::max_element(totals.begin(), totals.end()) - totals.begin());
  CountColours(p);
  samples_.resize(size_t(columns) * pixel_rows);
  for (int j = 0; j < pixel_rows; ++j)
    for (int i = 0; i < columns; ++i) samples_[size_t(j) * columns + i] = MostOwnColour(i, j);
}

void HalfBlockView::Draw(const ScreenPicture& p, int term_columns, int term_rows, std::string& out) {
  const Area area = Fit(term_columns, term_rows);
  if (area != area_ || term_columns != term_columns_ || term_rows != term_rows_ ||
      shown_.size() != size_t(area.columns) * area.rows) {
    area_ = area;
    term_columns_ = term_columns;
    term_rows_ = term_rows;
    shown_.clear();
  }
  if (shown_.empty()) {
    out += "\x1b[0m\x1b[2J";
    shown_.assign(size_t(area_.columns) * area_.rows, ~uint64_t(0));
  }
  Sample(p);
  bool fg_known = false, bg_known = false;  // the terminal's colours at this point of the output
  Rgb fg{}, bg{};
  for (int row = 0; row < area_.rows; ++row) {
    int next_column = -1;
    for (int column = 0; column < area_.columns; ++column) {
      const uint8_t upper = samples_[size_t(2 * row) * area_.columns + column];
      const uint8_t lower = samples_[size_t(2 * row + 1) * area_.columns + column];
      uint64_t packed;
      if (colour_ == Colour::kNone) {
        packed = (upper != background_ ? kPlainLit : 0) | (lower != background_ ? kPlainLit << 1 : 0);
      } else {
        packed = uint64_t(p.palette[upper].packed()) << 24 | p.palette[lower].packed();
      }
      uint64_t& shown = shown_[size_t(row) * area_.columns + column];
      if (shown == packed) continue;
      shown = packed;
      if (next_column != column) {
        out += "\x1b[";
        AppendNumber(out, area_.top + row + 1);
        out += ';';
        AppendNumber(out, area_.left + column + 1);
        out += 'H';
      }
      next_column = column + 1;
      if (colour_ == Colour::kNone) {
        static const char* const kPlain[4] = {" ", kUpperHalf, kLowerHalf, kFullBlock};
        out += kPlain[packed];
        continue;
      }
      const Rgb top = p.palette[upper], bottom = p.palette[lower];
      const bool blank = top == bottom;  // one colour: a space in the background colour
      const bool set_fg = !blank && !(fg_known && fg == top);
      const bool set_bg = !(bg_known && bg == bottom);
      if (set_fg || set_bg) {
        out += "\x1b[";
        if (set_fg) AppendColour(out, true, top);
        if (set_fg && set_bg) out += ';';
        if (set_bg) AppendColour(out, false, bottom);
        out += 'm';
      }
      if (set_fg) {
        fg = top;
        fg_known = true;
      }
      bg = bottom;
      bg_known = true;
      out += blank ? " " : kUpperHalf;
    }
  }
  if (bg_known) out += "\x1b[0m";
}

std::pair<double, double> HalfBlockView::ScreenPointAt(int column, int row) const {
  const int c = std::clamp(column - area_.left, 0, area_.columns - 1);
  const int r = std::clamp(row - area_.top, 0, area_.rows - 1);
  return {(c + 0.5) / area_.columns, (r + 0.5) / area_.rows};
}

}  // namespace pc
