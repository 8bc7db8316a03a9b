#pragma once
// INT 21h and the other DOS interrupts (20h, 23h, 24h, 27h, 28h, 2Fh) of the
// virtual PC. Console, printer, vectors, version, memory blocks and process
// end are served here; the file, directory and drive functions go to the
// file services, plugged in with SetFileServices.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/dos/dos_console.h"
#include "platform/dos/memory_arena.h"
#include "platform/machine/machine.h"

namespace pc {

class DosServices {
 public:
  // Runs the function in AH and returns true when it is one of the file
  // services; false leaves r untouched.
  using FileServiceHook = std::function<bool(Registers&)>;

  DosServices(Machine& machine, DosConsole& console, MemoryArena& arena);

  void SetFileServices(FileServiceHook hook) { file_services_ = std::move(hook); }
  // 4Bh runs the command processor (an absolute host path; "" for none) with
  // no arguments, through the hook: its exit code, or nullopt when it could
  // not be started. Any other name is refused with a DOS error.
  using ExecHook = std::function<std::optional<int>(const std::string& path)>;
  void SetExec(std::string command_processor, ExecHook hook) {
    command_processor_ = std::move(command_processor);
    exec_ = std::move(hook);
  }
  // The running process, for 4Ch/31h/50h/51h/62h.
  void SetCurrentProcess(uint16_t psp) { psp_ = psp; }

  // The functions the file services own: until they are plugged in, these
  // answer "invalid function" with the carry flag.
  static bool IsFileFunction(uint8_t ah);

 private:
  using Function = void (DosServices::*)(Registers&);
  static const std::array<Function, 256>& Table();

  void Dispatch(Registers& r);
  void Unsupported(Registers& r);
  void InputWithEcho(Registers& r);        // 01h
  void DisplayOutput(Registers& r);        // 02h
  void PrinterOutput(Registers& r);        // 05h
  void DirectConsole(Registers& r);        // 06h
  void DirectInput(Registers& r);          // 07h
  void Input(Registers& r);                // 08h
  void PrintString(Registers& r);          // 09h
  void InputStatus(Registers& r);          // 0Bh
  void SetVector(Registers& r);            // 25h
  void GetDate(Registers& r);              // 2Ah
  void GetTime(Registers& r);              // 2Ch
  void Version(Registers& r);              // 30h
  void KeepProcess(Registers& r);          // 31h
  void BreakFlag(Registers& r);            // 33h
  void GetVector(Registers& r);            // 35h
  void Allocate(Registers& r);             // 48h
  void Free(Registers& r);                 // 49h
  void Resize(Registers& r);               // 4Ah
  void Execute(Registers& r);              // 4Bh
  std::string ExecName(const Registers& r) const;
  std::string ExecTail(const Registers& r) const;
  uint16_t ExecRefusal(const Registers& r);
  void Exit(Registers& r);                 // 4Ch
  void ChildReturnCode(Registers& r);      // 4Dh
  void CurrentProcess(Registers& r);       // 51h, 62h
  void SetProcess(Registers& r);           // 50h

  Machine& machine_;
  DosConsole& console_;
  MemoryArena& arena_;
  FileServiceHook file_services_;
  ExecHook exec_;
  std::string command_processor_;
  uint16_t child_return_code_ = 0;
  uint16_t psp_ = 0;
  bool break_checking_ = false;  // 33h: BREAK OFF is DOS's default
};

}  // namespace pc
