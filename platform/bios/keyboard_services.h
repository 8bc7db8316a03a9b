#pragma once
// The BIOS keyboard: INT 09h takes the key event at port 60h into the key
// buffer in the BIOS data area (Ctrl-Break calls INT 1Bh instead), and INT 16h
// reads that buffer (00h/10h wait for a key, 01h/11h look, 02h shift flags).
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/devices/keyboard_controller.h"
#include "platform/machine/machine.h"

namespace pc {

// A wait for a key after the last key of piped input: nothing can ever come.
// Closing the window throws it too, at any poll. It travels up to the
// program's main loop, which leaves as BYE does. Not a std::exception, so
// that no handler for host errors swallows it on the way.
struct EndOfInput {};

class KeyboardServices {
 public:
  KeyboardServices(Machine& machine, KeyboardController& controller);

  // The key buffer, as INT 16h sees it: (scan << 8) | character.
  std::optional<uint16_t> PeekKey() const;
  // A program's look at the keyboard, after a poll: the next key without
  // taking it. When there is none but the host already holds input on its
  // way in, it waits for that input first.
  std::optional<uint16_t> LookForKey();
  // Waits (idle costs nothing) for a key and takes it; throws EndOfInput when
  // no key can come any more.
  uint16_t WaitKey();
  // One turn of a wait for a key, whoever waits (the machine's AwaitKey):
  // at once when a key is waiting; else throws EndOfInput when none can come
  // any more, or sleeps until something happens and then runs the poll
  // point (so Escape and Ctrl-Break end the wait). A wait inside a handler
  // entered from the poll, where no key is delivered, is refused as a fault.
  void AwaitKey();
  bool Store(uint16_t key);
  // Empties the key buffer, oldest key first (SHELL lends them to its child).
  std::vector<uint16_t> TakeAll();
  // Throws EndOfInput when the buffer is empty and no key can come any more.
  void ThrowIfInputEnded() const;  // false when the buffer is full

 private:
  void KeyboardInterrupt(Registers& r);
  void Dispatch(Registers& r);
  uint16_t Next(uint16_t offset) const;

  Machine& machine_;
  KeyboardController& controller_;
};

}  // namespace pc
