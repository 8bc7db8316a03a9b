#pragma once
// DOS's console and printer: display output through the console device, key
// input from the BIOS key buffer (an extended key is read as 00h and then its
// scan code), printer output to the host's printer sink, and Ctrl-Break: the
// BIOS reports it on INT 1Bh and DOS calls INT 23h at its next check, which
// here is the next poll point or console call.
#include <cstdint>
#include <optional>

#include "platform/bios/keyboard_services.h"
#include "platform/dos/console_device.h"
#include "platform/dos/display_sink.h"
#include "platform/dos/standard_devices.h"
#include "platform/machine/machine.h"

namespace pc {

class DosConsole final : public StandardDevices {
 public:
  DosConsole(Machine& machine, KeyboardServices& keyboard, ConsoleDevice& device, PrinterSink& printer);

  void ConsoleWrite(uint8_t ch) override;
  bool ConsoleInputReady() override;
  uint8_t ConsoleRead() override;
  void PrinterWrite(uint8_t ch) override;

  // Direct console input (06h, 07h): no Ctrl-Break check.
  std::optional<uint8_t> TryRead();
  uint8_t ReadNoBreakCheck();

  // INT 28h, the idle call of a program that waits for console input: sleeps
  // until something happens (a key, a tick), or throws EndOfInput when no key
  // can ever come. Made inside the poll (by a handler), it returns at once.
  void IdleForInput();

  // Calls INT 23h if a Ctrl-Break is pending.
  void CheckBreak();

 private:
  uint8_t Take(uint16_t key);

  Machine& machine_;
  KeyboardServices& keyboard_;
  ConsoleDevice& device_;
  PrinterSink& printer_;
  std::optional<uint8_t> pending_scan_;  // the second byte of an extended key
  bool break_pending_ = false;
};

}  // namespace pc
