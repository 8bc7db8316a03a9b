#include "platform/dos/dos_services.h"

#include <algorithm>

#include "platform/dos/dos_error.h"
#include "platform/dos/process_exit.h"
#include "platform/host/child_process.h"
#include "platform/host/local_time.h"

namespace pc {

namespace {
constexpr uint16_t kErrorInvalidFunction = 1;

void Fail(Registers& r, uint16_t error) {
  r.ax() = error;
  r.set_carry(true);
}
}  // namespace

bool DosServices::IsFileFunction(uint8_t ah) {
  switch (ah) {
    case 0x0D: case 0x0E: case 0x19: case 0x1A: case 0x29: case 0x2F: case 0x47:
    case 0x4E: case 0x4F: case 0x56: case 0x6C:
      return true;
    default:
      return ah >= 0x39 && ah <= 0x43;
  }
}

const std::array<DosServices::Function, 256>& DosServices::Table() {
  static const std::array<Function, 256> table = [] {
    std::array<Function, 256> t;
    t.fill(&DosServices::Unsupported);
    t[0x01] = &DosServices::InputWithEcho;
    t[0x02] = &DosServices::DisplayOutput;
    t[0x05] = &DosServices::PrinterOutput;
    t[0x06] = &DosServices::DirectConsole;
    t[0x07] = &DosServices::DirectInput;
    t[0x08] = &DosServices::Input;
    t[0x09] = &DosServices::PrintString;
    t[0x0B] = &DosServices::InputStatus;
    t[0x25] = &DosServices::SetVector;
    t[0x2A] = &DosServices::GetDate;
    t[0x2C] = &DosServices::GetTime;
    t[0x30] = &DosServices::Version;
    t[0x31] = &DosServices::KeepProcess;
    t[0x33] = &DosServices::BreakFlag;
    t[0x35] = &DosServices::GetVector;
    t[0x48] = &DosServices::Allocate;
    t[0x49] = &DosServices::Free;
    t[0x4A] = &DosServices::Resize;
    t[0x4B] = &DosServices::Execute;
    t[0x4C] = &DosServices::Exit;
    t[0x4D] = &DosServices::ChildReturnCode;
    t[0x50] = &DosServices::SetProcess;
    t[0x51] = &DosServices::CurrentProcess;
    t[0x62] = &DosServices::CurrentProcess;
    return t;
  }();
  return table;
}

DosServices::DosServices(Machine& machine, DosConsole& console, MemoryArena& arena)
    : machine_(machine), console_(console), arena_(arena) {
  auto install = [&](uint8_t n, Machine::NativeHandler h) { machine_.SetVector(n, machine_.AddNativeEntry(std::move(h))); };
  install(0x20, [](Registers&) { throw ProcessExit{0}; });
  install(0x21, [this](Registers& r) { Dispatch(r); });
  install(0x22, [](Registers&) {});
  // DOS's own Ctrl-Break action ends the program; a Ctrl-C conventionally
  // ends a Linux program with 130.
  install(0x23, [](Registers&) { throw ProcessExit{130}; });
  install(0x24, [](Registers& r) { r.al() = 3; });  // critical error: fail the call
  install(0x27, [](Registers& r) { throw ProcessExit{0, true, uint16_t((r.dx() + 15) / 16)}; });
  install(0x28, [this](Registers&) { console_.IdleForInput(); });
  install(0x2F, [](Registers& r) { r.al() = 0; });  // multiplex: nothing installed
}

void DosServices::Dispatch(Registers& r) {
  if (IsFileFunction(r.ah())) {
    if (file_services_ && file_services_(r)) return;
    Fail(r, kErrorInvalidFunction);
    return;
  }
  (this->*Table()[r.ah()])(r);
}

void DosServices::Unsupported(Registers& r) { Fail(r, kErrorInvalidFunction); }

void DosServices::InputWithEcho(Registers& r) {
  r.al() = console_.ConsoleRead();
  console_.ConsoleWrite(r.al());
}

void DosServices::DisplayOutput(Registers& r) {
  console_.ConsoleWrite(r.dl());
  r.al() = r.dl();
}

void DosServices::PrinterOutput(Registers& r) {
  if (break_checking_) console_.CheckBreak();
  console_.PrinterWrite(r.dl());
}

void DosServices::DirectConsole(Registers& r) {
  if (r.dl() != 0xFF) {
    console_.ConsoleWrite(r.dl());  // (no Ctrl-Break check on DOS either way)
    r.al() = r.dl();
    return;
  }
  const auto ch = console_.TryRead();
  r.set_zero(!ch);
  r.al() = ch.value_or(0);
}

void DosServices::DirectInput(Registers& r) { r.al() = console_.ReadNoBreakCheck(); }

void DosServices::Input(Registers& r) { r.al() = console_.ConsoleRead(); }

void DosServices::PrintString(Registers& r) {
  // A missing "$" stops at the end of the segment rather than running on.
  for (uint32_t i = 0; i < 0x10000; ++i) {
    const uint8_t ch = machine_.memory().Read8(r.ds, uint16_t(r.dx() + i));
    if (ch == '$') break;
    console_.ConsoleWrite(ch);
  }
  r.al() = '$';
}

void DosServices::InputStatus(Registers& r) { r.al() = console_.ConsoleInputReady() ? 0xFF : 0x00; }

void DosServices::SetVector(Registers& r) { machine_.SetVector(r.al(), FarPointer{r.dx(), r.ds}); }

void DosServices::GetVector(Registers& r) {
  const FarPointer v = machine_.Vector(r.al());
  r.bx() = v.offset;
  r.es = v.segment;
}

void DosServices::GetDate(Registers& r) {
  const tm t = LocalTimeNow().fields;
  r.cx() = uint16_t(t.tm_year + 1900);
  r.dh() = uint8_t(t.tm_mon + 1);
  r.dl() = uint8_t(t.tm_mday);
  r.al() = uint8_t(t.tm_wday);
}

void DosServices::GetTime(Registers& r) {
  const LocalTime now = LocalTimeNow();
  const tm& t = now.fields;
  r.ch() = uint8_t(t.tm_hour);
  r.cl() = uint8_t(t.tm_min);
  r.dh() = uint8_t(t.tm_sec);
  r.dl() = uint8_t(now.nanoseconds / 10'000'000);
}

void DosServices::Version(Registers& r) {
  r.al() = 5;  // DOS 5.0
  r.ah() = 0;
  r.bx() = 0;
  r.cx() = 0;
}

void DosServices::KeepProcess(Registers& r) { throw ProcessExit{r.al(), true, r.dx()}; }

void DosServices::BreakFlag(Registers& r) {
  if (r.al() == 0) {
    r.dl() = break_checking_ ? 1 : 0;
  } else if (r.al() == 1) {
    break_checking_ = r.dl() != 0;
  } else {
    r.al() = 0xFF;
  }
}

void DosServices::Allocate(Registers& r) {
  const MemoryArena::Result result = arena_.Allocate(r.bx(), psp_);
  if (result.error) {
    Fail(r, result.error);
    r.bx() = result.largest;
    return;
  }
  r.ax() = result.segment;
  r.set_carry(false);
}

void DosServices::Free(Registers& r) {
  const MemoryArena::Result result = arena_.Free(r.es);
  if (result.error) return Fail(r, result.error);
  r.set_carry(false);
}

void DosServices::Resize(Registers& r) {
  const MemoryArena::Result result = arena_.Resize(r.es, r.bx());
  if (result.error) {
    Fail(r, result.error);
    r.bx() = result.largest;
    return;
  }
  r.set_carry(false);
}

// 4Bh/00h. The name is read as far as DOS reads a path; the tail is the
// counted text at the far pointer in the parameter block's second and third
// words.
std::string DosServices::ExecName(const Registers& r) const {
  const Memory& m = machine_.memory();
  std::string path;
  for (uint16_t i = 0; i < 128 && m.Read8(r.ds, uint16_t(r.dx() + i)) != 0; ++i)
    path += char(m.Read8(r.ds, uint16_t(r.dx() + i)));
  return path;
}

std::string DosServices::ExecTail(const Registers& r) const {
  const Memory& m = machine_.memory();
  const uint16_t tail_offset = m.Read16(r.es, uint16_t(r.bx() + 2));
  const uint16_t tail_segment = m.Read16(r.es, uint16_t(r.bx() + 4));
  std::string tail;
  const uint8_t length = std::min<uint8_t>(m.Read8(tail_segment, tail_offset), 126);
  for (uint16_t i = 0; i < length; ++i) tail += char(m.Read8(tail_segment, uint16_t(tail_offset + 1 + i)));
  return tail;
}

// Why a program other than the command processor cannot run: the name is
// looked up inside the drives as every file name is, so a missing file or
// directory gives DOS's own code, and a file that is there is refused.
uint16_t DosServices::ExecRefusal(const Registers& r) {
  Registers lookup = r;
  lookup.ax() = 0x4300;  // get attributes: finds the name without opening it
  if (file_services_ && file_services_(lookup) && lookup.carry()) return lookup.ax();
  return uint16_t(DosError::AccessDenied);
}

// Load-and-execute runs the command processor and nothing else: a program's
// registers name a host program only by naming the command processor SHELL
// would run, and it starts with no arguments, because a tail handed to a host
// shell would be a command line the program chose.
void DosServices::Execute(Registers& r) {
  if (r.al() != 0 || !exec_) return Fail(r, kErrorInvalidFunction);
  const std::string name = ExecName(r);
  if (command_processor_.empty() || name != command_processor_) return Fail(r, ExecRefusal(r));
  if (!SplitCommandTail(ExecTail(r)).empty()) return Fail(r, uint16_t(DosError::AccessDenied));
  const std::optional<int> code = exec_(command_processor_);
  if (!code) return Fail(r, uint16_t(DosError::FileNotFound));
  child_return_code_ = uint16_t(*code & 0xFF);
  r.set_carry(false);
}

void DosServices::ChildReturnCode(Registers& r) {
  r.ax() = child_return_code_;
  child_return_code_ = 0;
}

void DosServices::Exit(Registers& r) { throw ProcessExit{r.al()}; }

void DosServices::CurrentProcess(Registers& r) { r.bx() = psp_; }

void DosServices::SetProcess(Registers& r) { psp_ = r.bx(); }

}  // namespace pc
