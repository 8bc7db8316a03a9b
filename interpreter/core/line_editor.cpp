// ReadLine: the line editor of the immediate loop and INPUT, with screen copy
// editing (the arrows move a copy cursor over the screen, F1 copies the
// character under it into the line).
#include "interpreter/core/console.h"
#include "platform/machine/machine.h"

namespace lum {

namespace {
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kCtrlX = 0x18;
constexpr uint8_t kCtrlU = 0x15;
constexpr uint8_t kCtrlP = 0x10;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kF1 = 0x3B;
constexpr uint8_t kRows = 25;  // the copy cursor's rows, whatever the mode
constexpr uint8_t kLastPosition = 0xFF;
constexpr uint8_t kHighlight = 0x77;

bool CopyMode(const Interpreter& in) { return in.ws.Byte(ws::kCopyMode) != 0; }

pc::Registers Video(Interpreter& in, uint8_t function, uint16_t dx = 0) {
  pc::Registers r;
  r.ah() = function;
  r.bh() = in.ws.Byte(ws::kVideoPage);
  r.dx() = dx;
  in.machine.Interrupt(0x10, r);
  return r;
}

// Runs `at_copy_cursor` with the real cursor on the copy cursor, then puts the
// real cursor back where it was.
template <class F>
auto AtCopyCursor(Interpreter& in, F at_copy_cursor) {
  in.ws.SetWord(ws::kSavedCursor, Video(in, 0x03).dx());
  Video(in, 0x02, in.ws.Word(ws::kCopyCursor));
  auto result = at_copy_cursor();
  Video(in, 0x02, in.ws.Word(ws::kSavedCursor));
  return result;
}

uint8_t CharacterUnderCopyCursor(Interpreter& in) {
  return AtCopyCursor(in, [&] { return Video(in, 0x08).al(); });
}

// Inverts the colours of the cell under the copy cursor; twice restores it.
void ToggleHighlight(Interpreter& in) {
  AtCopyCursor(in, [&] {
    const pc::Registers cell = Video(in, 0x08);
    pc::Registers r;
    r.ah() = 0x09;
    r.al() = cell.al();
    r.bh() = in.ws.Byte(ws::kVideoPage);
    r.bl() = uint8_t(cell.ah() ^ kHighlight);
    r.cx() = 1;
    in.machine.Interrupt(0x10, r);
    return 0;
  });
}

void StartCopyMode(Interpreter& in) {
  pc::Registers mode;
  mode.ah() = 0x0F;
  in.machine.Interrupt(0x10, mode);
  in.ws.SetByte(ws::kScreenColumns, mode.ah());
  in.ws.SetByte(ws::kVideoPage, mode.bh());
  in.ws.SetWord(ws::kCopyCursor, Video(in, 0x03).dx());
  ToggleHighlight(in);
  in.ws.SetByte(ws::kCopyMode, 0xFF);
}

void StepCopyCursor(Interpreter& in, uint8_t scan) {
  const uint16_t at = in.ws.Word(ws::kCopyCursor);
  int row = at >> 8, column = at & 0xFF;
  const int last_column = in.ws.Byte(ws::kScreenColumns) - 1;
  switch (scan) {
    case kRight:
      if (++column > last_column) {
        column = 0;
        ++row;
      }
      break;
    case kLeft:
      if (--column < 0) {
        column = last_column;
        --row;
      }
      break;
    case kUp:
      --row;
      break;
    default:
      ++row;
      break;
  }
  row = (row + kRows) % kRows;
  in.ws.SetWord(ws::kCopyCursor, uint16_t(row << 8 | column));
}

void MoveCopyCursor(Interpreter& in, uint8_t scan) {
  if (!CopyMode(in)) StartCopyMode(in);
  ToggleHighlight(in);
  StepCopyCursor(in, scan);
  ToggleHighlight(in);
}

// A script's piped input is not shown on its output: the echo then reaches
// the screen in memory alone (the BIOS's teletype), so that POS, VPOS and
// the copy cursor still see it.
void Echo(Interpreter& in, uint8_t ch) {
  if (!in.script.quiet_echo) {
    OutputChar(in, ch);
    return;
  }
  pc::Registers r;
  r.ah() = 0x0E;
  r.al() = ch;
  r.bh() = in.ws.Byte(ws::kVideoPage);
  in.machine.Interrupt(0x10, r);
}

// Backspace: one place back, and the character rubbed out on the screen.
void RubOut(Interpreter& in, uint8_t& position) {
  if (position == 0) return;
  --position;
  Echo(in, kBackspace);
  Echo(in, ' ');
  Echo(in, kBackspace);
}

// The key to handle after an extended key, or nothing when it is done with.
// Extended keys other than the arrows and F1 (and F1 without copy mode) are
// ignored rather than typed as their scan codes.
std::optional<uint8_t> ExtendedKey(Interpreter& in, uint8_t scan) {
  switch (scan) {
    case kUp:
    case kDown:
    case kLeft:
    case kRight:
      MoveCopyCursor(in, scan);
      return std::nullopt;
    case kF1:
      if (!CopyMode(in)) return std::nullopt;
      {
        const uint8_t ch = CharacterUnderCopyCursor(in);
        MoveCopyCursor(in, kRight);
        return ch;
      }
    default:
      return std::nullopt;
  }
}
}  // namespace

void ReadLine(Interpreter& in, uint16_t buffer) {
  uint8_t position = 0;
  for (;;) {
    uint8_t k = ReadKey(in);
    if (k == 0) {
      const std::optional<uint8_t> key = ExtendedKey(in, ReadKey(in));
      if (!key) continue;
      k = *key;
    }
    if (k == kDelete || k == kBackspace) {
      RubOut(in, position);
      continue;
    }
    if (k == kCtrlX || k == kCtrlU) {
      while (position != 0) RubOut(in, position);
      continue;
    }
    if (k == kCtrlP) continue;
    const bool copy_mode = CopyMode(in);
    if (copy_mode) ToggleHighlight(in);
    if (k < 0x20) {
      Echo(in, k);
    } else {
      in.ws.SetByte(uint16_t(buffer + position), k);
      if (position == kLastPosition) {
        Echo(in, kBell);
      } else {
        ++position;
        Echo(in, k);
      }
    }
    if (copy_mode) ToggleHighlight(in);
    if (k == kCarriageReturn) {
      in.ws.SetByte(uint16_t(buffer + position), kCarriageReturn);
      if (copy_mode) {
        ToggleHighlight(in);
        in.ws.SetByte(ws::kCopyMode, 0);
      }
      Echo(in, kLineFeed);
      return;
    }
  }
}

}  // namespace lum
