/*
 * Joins the keyboard, the console device and the printer sink into DOS's character calls. Two
 * pieces of state link the methods: pending_scan_, the half of an extended key still to be read,
 * and break_pending_, set by INT 1Bh and turned into INT 23h by CheckBreak at a poll or console
 * call.
 */
#include "platform/dos/dos_console.h"

#include <utility>

#include "platform/bios/bios_data_area.h"

namespace pc {

DosConsole::DosConsole(Machine& machine, KeyboardServices& keyboard, ConsoleDevice& device, PrinterSink& printer)
    : machine_(machine), keyboard_(keyboard), device_(device), printer_(printer) {
  machine_.SetVector(0x1B, machine_.AddNativeEntry([this](Registers&) { break_pending_ = true; }));
  machine_.AddPollHook([this] { CheckBreak(); });
}

void DosConsole::CheckBreak() {
  if (!break_pending_) return;
  // Cleared first, so a handler that polls does not raise INT 23h again for the same break.
  break_pending_ = false;
  machine_.memory().Write8(bda::kSegment, bda::kBreakFlag, 0);
  Registers r;
  machine_.Interrupt(0x23, r);
}

void DosConsole::ConsoleWrite(uint8_t ch) {
  machine_.Poll();
  CheckBreak();
  device_.Write(ch);
}

uint8_t DosConsole::Take(uint16_t key) {
  const auto ascii = uint8_t(key);
  if (ascii == 0 || ascii == 0xE0) {
    // F1 arrives as 3B00h: this call returns 0 and the next read 3Bh. E0h with no scan code is an
    // ordinary character.
    if (ascii == 0) pending_scan_ = uint8_t(key >> 8);
    if (ascii == 0xE0 && (key >> 8) != 0) pending_scan_ = uint8_t(key >> 8);
    return pending_scan_ ? 0 : ascii;
  }
  return ascii;
}

std::optional<uint8_t> DosConsole::TryRead() {
  if (pending_scan_) {
    const uint8_t s = *pending_scan_;
    pending_scan_.reset();
    return s;
  }
  machine_.Poll();
  if (!keyboard_.LookForKey()) return std::nullopt;
  return Take(keyboard_.WaitKey());
}

uint8_t DosConsole::ReadNoBreakCheck() {
  if (auto ch = TryRead()) return *ch;
  return Take(keyboard_.WaitKey());
}

bool DosConsole::ConsoleInputReady() {
  machine_.Poll();
  CheckBreak();
  // An extended key read halfway counts as input.
  return pending_scan_ || keyboard_.LookForKey();
}

uint8_t DosConsole::ConsoleRead() {
  CheckBreak();
  if (pending_scan_) return *std::exchange(pending_scan_, std::nullopt);
  return Take(keyboard_.WaitKey());
}

// Inside the poll (the call made by a handler) nothing could happen that
// the idle call would wait for: it returns at once.
void DosConsole::IdleForInput() {
  machine_.Poll();
  if (pending_scan_ || machine_.in_poll()) return;
  keyboard_.AwaitKey();
}

void DosConsole::PrinterWrite(uint8_t ch) { printer_.Print(ch); }

}  // namespace pc
