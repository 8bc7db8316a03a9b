/*
 * Feeds each output byte to the host sink and then through a three-state parser that either draws
 * it or collects an escape sequence. Parameters gather in params_ until a final byte makes
 * Sequence act on them; the colours it sets stay in attribute_ for later text and erasing. Parser
 * state lives between calls, so a sequence may arrive split over many writes.
 */
#include "platform/dos/console_device.h"

#include <algorithm>

namespace pc {

namespace {
constexpr uint8_t kEsc = 0x1B;
constexpr size_t kMaxParams = 16;
// ANSI colour numbers (black red green yellow blue magenta cyan white) as
// PC attribute colours.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

void ConsoleDevice::Write(uint8_t ch) {
  sink_.Display(ch);
  switch (state_) {
    case State::kText:
      if (graphics_ && graphics_->Accept(ch)) return;
      if (ch == kEsc) {
        state_ = State::kEscape;
      } else {
        Draw(ch);
      }
      return;
    case State::kEscape:
      if (ch == '[') {
        // -1 marks a parameter not given, which lets Param tell ESC [ A from ESC [ 0 A.
        params_.assign(1, -1);
        state_ = State::kSequence;
      } else {
        state_ = State::kText;  // not a sequence this device knows: both bytes are dropped
      }
      return;
    case State::kSequence:
      if (ch >= '0' && ch <= '9') {
        int& p = params_.back();
        // Capped so that a long run of digits cannot overflow the int.
        p = std::min((p < 0 ? 0 : p) * 10 + (ch - '0'), 9999);
      } else if (ch == ';') {
        if (params_.size() < kMaxParams) params_.push_back(-1);
      } else if (ch >= 0x40 && ch <= 0x7E) {
        // Other bytes from 20h to 3Fh are passed over: in ESC [ ? 25 h the ? is skipped, and h
        // then ends the sequence without effect.
        Sequence(ch);
        state_ = State::kText;
      } else if (ch < 0x20 || ch > 0x7E) {
        state_ = State::kText;  // a broken sequence ends here
      }
      return;
  }
}

void ConsoleDevice::Draw(uint8_t ch) {
  const uint8_t page = screen_.active_page();
  if (ch == 0x09) {
    // Writes at least one space: column 5 advances to 8, and column 8 to 16.
    do {
      screen_.Teletype(page, ' ', attribute_, attribute_);
    } while (screen_.Cursor(page).column % 8 != 0);
    return;
  }
  if (!screen_.Teletype(page, ch, attribute_, attribute_) && bell_) bell_();
}

int ConsoleDevice::Param(size_t i, int fallback) const {
  return i < params_.size() && params_[i] >= 0 ? params_[i] : fallback;
}

void ConsoleDevice::Sequence(uint8_t final_byte) {
  const uint8_t page = screen_.active_page();
  CursorPosition c = screen_.Cursor(page);
  const int last_row = screen_.rows() - 1, last_col = screen_.columns() - 1;
  auto clamp_to_screen = [&](int row, int col) {
    // Clamped while still int: row -1 narrowed first would become 255.
    screen_.SetCursor(page, CursorPosition{uint8_t(std::clamp(col, 0, last_col)), uint8_t(std::clamp(row, 0, last_row))});
  };
  switch (final_byte) {
    case 'm':
      SelectGraphicRendition();
      break;
    case 'H':
    case 'f':
      clamp_to_screen(Param(0, 1) - 1, Param(1, 1) - 1);
      break;
    case 'A':
      clamp_to_screen(c.row - Param(0, 1), c.column);
      break;
    case 'B':
      clamp_to_screen(c.row + Param(0, 1), c.column);
      break;
    case 'C':
      clamp_to_screen(c.row, c.column + Param(0, 1));
      break;
    case 'D':
      clamp_to_screen(c.row, c.column - Param(0, 1));
      break;
    case 's':
      saved_cursor_ = c;
      break;
    case 'u':
      screen_.SetCursor(page, saved_cursor_);
      break;
    case 'J':
      if (Param(0, 0) == 2) {
        screen_.Scroll(page, {0, 0}, {uint8_t(last_col), uint8_t(last_row)}, 0, attribute_);
        screen_.SetCursor(page, {0, 0});
      }
      break;
    case 'K':
      // A scroll count of 0 blanks the rectangle, here from the cursor to the end of its row.
      screen_.Scroll(page, c, {uint8_t(last_col), c.row}, 0, attribute_);
      break;
    default:
      break;
  }
}

void ConsoleDevice::SelectGraphicRendition() {
  for (size_t i = 0; i < params_.size(); ++i) {
    // A bare ESC [ m holds one absent parameter, which counts as 0 and resets.
    const int p = Param(i, 0);
    if (p == 0) {
      attribute_ = TextScreen::kDefaultAttribute;
    } else if (p == 1) {
      attribute_ |= 0x08;
    } else if (p == 5) {
      attribute_ |= 0x80;
    } else if (p == 7) {
      // Swaps the two colours and keeps the intensity and blink bits in place: 1Eh becomes 69h.
      attribute_ = uint8_t((attribute_ & 0x88) | ((attribute_ & 0x07) << 4) | ((attribute_ >> 4) & 0x07));
    } else if (p >= 30 && p <= 37) {
      attribute_ = uint8_t((attribute_ & 0xF8) | kAnsiToPc[p - 30]);
    } else if (p >= 40 && p <= 47) {
      attribute_ = uint8_t((attribute_ & 0x8F) | (kAnsiToPc[p - 40] << 4));
    }
  }
}

}  // namespace pc
