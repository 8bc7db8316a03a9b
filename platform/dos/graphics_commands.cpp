/*
 * Collects drawing commands from a stream of single bytes and paints them on the graphics screen.
 * Accept stores a code byte and its parameters until the count is reached, then Execute clears the
 * screen, sets a colour or plots. The two paints and the graphics cursor last from one command to
 * the next, and shapes start at the point where the previous plot ended. Lines and rectangles
 * reach the pixels through Put, which mixes the paint with the old pixel.
 */
#include "platform/dos/graphics_commands.h"

#include <algorithm>
#include <cstdlib>

namespace pc {

namespace {
constexpr uint8_t kClg = 0x10;
constexpr uint8_t kGcol = 0x12;
constexpr uint8_t kPlot = 0x19;
constexpr uint8_t kBackgroundBit = 0x80;

// GCOL actions: how the colour meets the pixel already there.
enum Action : uint8_t { kSet = 0, kOr = 1, kAnd = 2, kXor = 3, kInvert = 4 };

// PLOT codes: bits 0-1 the paint, bit 2 absolute (else relative to the
// graphics cursor), the rest the shape.
constexpr uint8_t kPaintBits = 0x03;
constexpr uint8_t kAbsoluteBit = 0x04;
constexpr uint8_t kShapeBits = 0xF8;
enum Paint : uint8_t { kMoveOnly = 0, kForeground = 1, kInverse = 2, kBackground = 3 };
enum Shape : uint8_t { kLine = 0x00, kPoint = 0x40, kFilledRectangle = 0x60 };

uint8_t ParameterCount(uint8_t code) {
  switch (code) {
    case kClg:
      return 0;
    case kGcol:
      return 2;
    default:
      return 5;
  }
}

// Inverting ignores the colour, and an action above 4 simply sets it.
uint32_t Combine(uint8_t action, uint32_t colour, uint32_t old) {
  switch (action) {
    case kOr:
      return old | colour;
    case kAnd:
      return old & colour;
    case kXor:
      return old ^ colour;
    case kInvert:
      return ~old;
    default:
      return colour;
  }
}
}  // namespace

bool GraphicsCommands::Accept(uint8_t ch) {
  if (code_ == 0) {
    // Tested for the code byte alone. Inside a sequence a byte is a parameter whatever its value,
    // even 10h.
    if ((ch != kClg && ch != kGcol && ch != kPlot) || screen_.layout() == nullptr) return false;
    code_ = ch;
    needed_ = ParameterCount(ch);
    have_ = 0;
  } else {
    params_[have_++] = ch;
  }
  // Clearing needs no parameters, so it runs on its own code byte.
  if (have_ == needed_) {
    Execute();
    // Comes after Execute, which still reads code_.
    code_ = 0;
  }
  return true;
}

void GraphicsCommands::Execute() {
  switch (code_) {
    case kClg:
      Clear();
      break;
    case kGcol:
      (params_[1] & kBackgroundBit ? background_ : foreground_) = {params_[0], uint8_t(params_[1] & ~kBackgroundBit)};
      break;
    default:
      // Low byte first, and signed: FEh FFh is -2.
      Plot(params_[0], Point{int16_t(params_[1] | params_[2] << 8), int16_t(params_[3] | params_[4] << 8)});
      break;
  }
}

// Writes the background colour directly; its action is not applied.
void GraphicsCommands::Clear() {
  const GraphicsLayout& g = *screen_.layout();
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) screen_.Write(x, y, background_.colour);
}

void GraphicsCommands::Plot(uint8_t k, Point to) {
  // A relative move wraps at 16 bits: 32767 + 1 becomes -32768.
  if (!(k & kAbsoluteBit)) to = Point{int16_t(cursor_.x + to.x), int16_t(cursor_.y + to.y)};
  const Point from = cursor_;
  // Set before the early return below, so a plain move changes the cursor too.
  cursor_ = to;
  // This is the class's struct, which hides the enum Paint above inside member functions.
  Paint paint;
  switch (k & kPaintBits) {
    case kMoveOnly:
      return;
    case kForeground:
      paint = foreground_;
      break;
    case kInverse:
      paint = {kInvert, 0};
      break;
    default:
      paint = background_;
      break;
  }
  switch (k & kShapeBits) {
    case kLine:
      Line(from, to, paint);
      break;
    case kPoint:
      Put(to.x, to.y, paint);
      break;
    case kFilledRectangle:
      Rectangle(from, to, paint);
      break;
    default:
      break;  // a shape not drawn here only moves the cursor
  }
}

void GraphicsCommands::Line(Point from, Point to, const Paint& paint) {
  // Bresenham's walk, both ends included; the screen clips each pixel.
  const int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
  int error = dx + dy;
  for (Point p = from;;) {
    Put(p.x, p.y, paint);
    if (p.x == to.x && p.y == to.y) return;
    // Both tests use this one value, so a step can go diagonally: (0,0) to (2,1) paints (0,0),
    // (1,1) and (2,1).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.x += sx;
    }
    if (twice <= dx) {
      error += dx;
      p.y += sy;
    }
  }
}

void GraphicsCommands::Rectangle(Point a, Point b, const Paint& paint) {
  const GraphicsLayout& g = *screen_.layout();
  // The corners may come in either order. Clipping before the loops keeps huge rectangles cheap,
  // and one wholly outside gives an empty range.
  const int left = std::max(std::min(a.x, b.x), 0), right = std::min(std::max(a.x, b.x), g.width - 1);
  const int top = std::max(std::min(a.y, b.y), 0), bottom = std::min(std::max(a.y, b.y), g.height - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Put(x, y, paint);
}

void GraphicsCommands::Put(int x, int y, const Paint& paint) {
  screen_.Update(x, y, [&](uint32_t old) { return Combine(paint.action, paint.colour, old); });
}

}  // namespace pc
