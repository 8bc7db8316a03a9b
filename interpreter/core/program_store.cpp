// Every walk over the lines follows the length bytes from PAGE. A program in
// memory can hold anything (a BASIC program may poke its own lines), so each
// walk also stops where a line would run past the end of the Workspace.
#include "interpreter/core/program_store.h"

#include <array>
#include <bit>
#include <cstring>

#include "interpreter/core/errors.h"

namespace lum {

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint32_t kWorkspaceEnd = 0x10000;

uint16_t LineNumberAt(const Workspace& ws, uint16_t line) { return ws.Word(uint16_t(line + 1)); }

// Moves `count` bytes within the Workspace; the ranges may overlap, and
// both end inside it (below TOP + a line, which stays below the stack).
void MoveBytes(const Workspace& ws, uint16_t from, uint16_t to, uint32_t count) {
  std::memmove(ws.At(to), ws.At(from), count);
}

}  // namespace

std::optional<uint16_t> MeasureProgram(const Workspace& ws) {
  uint32_t line = ws.page();
  for (;;) {
    const uint8_t length = ws.Byte(uint16_t(line));
    if (length == 0) {
      if (line + kEndMarkerSize > kWorkspaceEnd) return std::nullopt;
      return uint16_t(line + kEndMarkerSize);
    }
    if (line + length > kWorkspaceEnd) return std::nullopt;
    if (ws.Byte(uint16_t(line + length - 1)) != kCarriageReturn) return std::nullopt;
    line += length;
  }
}

// FindLine's walk from a head that may lie near the end of the Workspace:
// word-wide while a line's head lies at 0xFFFC or below (its whole head inside
// the segment), then byte-wise, stopping where a line would run past the end.
LineSearch FindLineFrom(const Workspace& ws, uint32_t line, uint16_t n) {
  const uint8_t* base = ws.base();
  constexpr uint32_t kLastWholeHead = kWorkspaceEnd - 4;
  if (line <= kLastWholeHead) {
    const uint8_t* at = base + line;
    const uint8_t* const last_whole_head = base + kLastWholeHead;
    for (;;) {
      uint16_t number;
      std::memcpy(&number, at + 1, 2);  // stored low byte first, as the host keeps it
      if (number >= n) return {uint16_t(at - base), number == n};
      const uint8_t length = *at;
      if (length == 0) return {uint16_t(at - base), false};
      if (at + length > last_whole_head) {
        if (at + length >= base + kWorkspaceEnd) return {uint16_t(at - base), false};
        line = uint32_t(at + length - base);
        break;
      }
      at += length;
    }
  }
  for (;;) {
    const uint8_t length = base[line];
    const uint16_t number = LineNumberAt(ws, uint16_t(line));
    // A zero length is the end marker; its own number (65535 when it is
    // whole) answers as every other line's does.
    if (number >= n || length == 0 || line + length >= kWorkspaceEnd) return {uint16_t(line), number == n};
    line += length;
  }
}

void DeleteLine(const Workspace& ws, uint16_t position) {
  const uint8_t length = ws.Byte(position);
  const uint16_t top = ws.top();
  if (length == 0 || uint32_t(position) + length > top) return;
  MoveBytes(ws, uint16_t(position + length), position, top - (position + length));
  ws.SetWord(ws::kTop, uint16_t(top - length));
}

void InsertLine(const Workspace& ws, uint16_t position, uint16_t n, std::span<const uint8_t> text,
                uint16_t stack_position) {
  if (text.size() > kMaxLineText) RaiseError(err::kNoRoom, Msg::LineSpace);
  const uint8_t length = uint8_t(text.size() + kLineOverhead);
  const uint16_t top = ws.top();
  if (uint32_t(top) + length + kRoomMargin >= stack_position || position > top) RaiseErrorNumber(err::kNoRoom);
  // The text may lie in the Workspace itself; take it before anything moves.
  std::array<uint8_t, kMaxLineText> copy;
  std::copy(text.begin(), text.end(), copy.begin());
  MoveBytes(ws, position, uint16_t(position + length), top - position);
  ws.SetWord(ws::kTop, uint16_t(top + length));
  ws.SetByte(position, length);
  ws.SetWord(uint16_t(position + 1), n);
  for (size_t i = 0; i < text.size(); ++i) ws.SetByte(uint16_t(position + 3 + i), copy[i]);
  ws.SetByte(uint16_t(position + length - 1), kCarriageReturn);
}

EntryHint PutLine(const Workspace& ws, uint16_t n, std::span<const uint8_t> text, uint16_t stack_position,
                  std::optional<EntryHint> hint) {
  const bool from_hint = hint && n >= hint->number && hint->position != ws.page();
  const LineSearch at = from_hint ? FindLineFrom(ws, hint->position, n) : FindLine(ws, n);
  if (at.found) DeleteLine(ws, at.position);
  if (!text.empty()) InsertLine(ws, at.position, n, text, stack_position);
  // The lines before at.position were numbered below n, and still are.
  return {at.position, n};
}

void SealMarker(const Workspace& ws) {
  ws.SetWord(uint16_t(ws.top() - 2), 0xFFFF);
  ClearVariables(ws);
}

void ClearVariables(const Workspace& ws) {
  ws.SetWord(ws::kLomem, ws.top());
  ws.SetWord(ws::kVartop, ws.top());
  for (uint16_t a = ws::kChainHeads; a < ws::kChainHeadsEnd; a += 2) ws.SetWord(a, 0);
}

void New(const Workspace& ws) {
  ws.SetByte(ws.page(), 0);
  ws.SetWord(ws::kTop, uint16_t(ws.page() + kEndMarkerSize));
  ClearVariables(ws);
}

bool RecoverFirstLine(const Workspace& ws) {
  const uint16_t page = ws.page();
  for (uint16_t i = kEndMarkerSize; i < kEndMarkerSize + kOldSearchLength; ++i) {
    if (ws.Byte(uint16_t(page + i)) == kCarriageReturn) {
      ws.SetByte(page, uint8_t(i + 1));
      return true;
    }
  }
  return false;
}

uint16_t LineOfPosition(const Workspace& ws, uint16_t p) {
  uint16_t answer = 0;
  if (p > ws.page()) {
    for (uint32_t line = ws.page(); line < p;) {
      const uint8_t length = ws.Byte(uint16_t(line));
      if (length == 0) break;
      if (line + length >= p) {
        answer = LineNumberAt(ws, uint16_t(line));
        break;
      }
      line += length;
    }
  }
  ws.SetWord(ws::kCurrentLine, answer);
  return answer;
}

}  // namespace lum
