#include "interpreter/services/program_files.h"

#include <algorithm>

#include "interpreter/core/errors.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/statements.h"
#include "interpreter/services/dos_calls.h"
#include "interpreter/services/file_names.h"
#include "interpreter/services/program_image.h"
#include "interpreter/services/star_command_table.h"

namespace lum {
namespace {

constexpr uint8_t kErrorDiskFull = 255;
constexpr uint32_t kWorkspaceEnd = 0x10000;
// A load leaves this much below the interpreter's stack.
constexpr uint32_t kLoadMargin = 257;

std::string EvaluateFileName(Interpreter& in) {
  EvaluateString(in);
  CommandText text = CommandText::FromStringResult(in);
  return ParseFileName(text);
}

// Writes count bytes from the Workspace at `from` to the file, which takes
// the name whole when it is closed: a failure on the way (reported once the
// handle is closed) leaves a file that was there as it was.
void WriteWorkspaceFile(Interpreter& in, const std::string& name, uint16_t from, uint16_t count) {
  const uint16_t handle = uint16_t(dos::Require(dos::CreateReplacing(in, name)));
  const dos::Result written = dos::Write(in, handle, in.ws.segment(), from, count);
  const dos::Result closed = dos::Close(in, handle);
  if (!written.ok()) dos::RaiseDosError(written.error);
  if (written.value < count || closed.error == dos::kInsufficientDiskSpace) RaiseError(kErrorDiskFull, Msg::DiskFull);
  if (!closed.ok()) dos::RaiseDosError(closed.error);
}

uint16_t ReadWorkspaceFile(Interpreter& in, const std::string& name, uint16_t to, uint16_t count) {
  const uint16_t handle = uint16_t(dos::Require(dos::Open(in, name, 0)));
  const dos::Result read = dos::Read(in, handle, in.ws.segment(), to, count);
  dos::Close(in, handle);
  return read.ok() ? uint16_t(read.value) : 0;
}

bool IsHexDigit(uint8_t c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

// A hexadecimal number with blanks around it; more than four digits wrap.
uint16_t ReadHex(CommandText& text) {
  uint16_t value = 0;
  for (uint8_t c = text.SkipSpaces(); IsHexDigit(c); c = text.Peek()) {
    value = uint16_t(value * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10));
    text.Advance();
  }
  text.SkipSpaces();
  return value;
}

struct MemoryRange {
  std::string name;
  uint16_t start = 0;
  uint16_t second = 0;
  bool plus = false;
};

MemoryRange ReadMemoryRange(CommandText& text) {
  MemoryRange range;
  range.name = ParseFileName(text);
  range.start = ReadHex(text);
  range.plus = text.Peek() == '+';
  if (range.plus) text.Advance();
  range.second = ReadHex(text);
  if (!text.AtEnd()) RaiseBadCommand();
  return range;
}

// Ranges are cut at the Workspace's end: nothing outside it is read or written.
uint16_t CutAtWorkspaceEnd(uint16_t start, uint32_t length) {
  return uint16_t(std::min<uint32_t>(length, kWorkspaceEnd - start));
}

}  // namespace

uint16_t LoadRoom(const Interpreter& in) {
  const uint32_t page = in.ws.page();
  const uint32_t below_stack = in.stack_top;
  const uint32_t room = below_stack > page + kLoadMargin ? below_stack - page - kLoadMargin : 0;
  return uint16_t(std::min<uint32_t>(room, 0xFFFF));
}

uint16_t ReadProgramBytes(Interpreter& in, const std::string& name) {
  return ReadWorkspaceFile(in, name, in.ws.page(), LoadRoom(in));
}

void AcceptLoadedProgram(Interpreter& in, uint16_t count) {
  const std::optional<uint16_t> top = MeasureLoadedProgram(in.ws, in.ws.page(), count);
  if (!top) ReportBadProgram(in);
  in.ws.SetWord(ws::kTop, *top);
  SealMarker(in.ws);
  in.funnel.ProgramChanged();
  in.funnel.VariablesCleared();
}

void LoadProgramImage(Interpreter& in, std::span<const uint8_t> image) {
  const uint16_t count = uint16_t(std::min<size_t>(image.size(), LoadRoom(in)));
  std::copy_n(image.begin(), count, in.ws.At(in.ws.page()));
  AcceptLoadedProgram(in, count);
}

void LoadProgramFile(Interpreter& in, const std::string& name) {
  AcceptLoadedProgram(in, ReadProgramBytes(in, name));
}

void LoadProgramForChain(Interpreter& in) {
  CommandText text = CommandText::FromWorkspace(in.ws, ws::kStringAccumulator);
  LoadProgramFile(in, ParseFileName(text));
}

void StatementSave(Interpreter& in) {
  CheckProgram(in);
  const std::string name = EvaluateFileName(in);
  // The file always ends in a whole end marker, even where NEW left the two
  // bytes after the zero as they were (OLD needs them kept in memory).
  const uint16_t marker = uint16_t(in.ws.top() - 2);
  const uint16_t kept = in.ws.Word(marker);
  in.ws.SetWord(marker, 0xFFFF);
  struct Restore {
    const Workspace& ws;
    uint16_t at, value;
    ~Restore() { ws.SetWord(at, value); }
  } restore{in.ws, marker, kept};
  WriteWorkspaceFile(in, name, in.ws.page(), uint16_t(in.ws.top() - in.ws.page()));
  RequestWarmStart();
}

void StatementLoad(Interpreter& in) {
  LoadProgramFile(in, EvaluateFileName(in));
  RequestWarmStart();
}

void StarSave(Interpreter& in, CommandText& text) {
  const MemoryRange range = ReadMemoryRange(text);
  uint32_t length = range.second;
  if (!range.plus) {
    if (range.second <= range.start) RaiseBadCommand();
    length = uint32_t(range.second - range.start);
  }
  WriteWorkspaceFile(in, range.name, range.start, CutAtWorkspaceEnd(range.start, length));
}

void StarLoad(Interpreter& in, CommandText& text) {
  const MemoryRange range = ReadMemoryRange(text);
  uint32_t length = range.second;
  if (!range.plus) {
    // A single number (end 0) reads up to the end of the Workspace.
    length = uint16_t(range.second - range.start);
    if (length == 0) RaiseBadCommand();
  }
  ReadWorkspaceFile(in, range.name, range.start, CutAtWorkspaceEnd(range.start, length));
}

}  // namespace lum
