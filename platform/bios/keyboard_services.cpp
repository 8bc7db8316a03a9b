/*
 * Keys pass through a ring of words in the BIOS data area: the INT 09h handler stores them at the
 * tail, and INT 16h and the public methods take them from the head. Both offsets are read from
 * machine memory at each use, so changes a program makes there count. Equal offsets mean empty,
 * which is why one slot stays unused. A wait repeats AwaitKey until a key is in the ring.
 */
#include "platform/bios/keyboard_services.h"

#include "platform/bios/bios_data_area.h"

namespace pc {

KeyboardServices::KeyboardServices(Machine& machine, KeyboardController& controller)
    : machine_(machine), controller_(controller) {
  Memory& m = machine_.memory();
  m.Write16(bda::kSegment, bda::kKeyBufferStart, bda::kKeyBufferDefault);
  // 32 bytes make 16 slots, of which 15 can hold keys at once.
  m.Write16(bda::kSegment, bda::kKeyBufferEnd, bda::kKeyBufferDefault + 32);
  m.Write16(bda::kSegment, bda::kKeyBufferHead, bda::kKeyBufferDefault);
  m.Write16(bda::kSegment, bda::kKeyBufferTail, bda::kKeyBufferDefault);
  machine_.SetVector(0x09, machine_.AddNativeEntry([this](Registers& r) { KeyboardInterrupt(r); }));
  machine_.SetVector(0x16, machine_.AddNativeEntry([this](Registers& r) { Dispatch(r); }));
  // This is the same room test as in Store, so the controller can hold a key back while the ring
  // is full.
  controller_.SetAcceptsKeys([this] {
    const Memory& m = machine_.memory();
    return Next(m.Read16(bda::kSegment, bda::kKeyBufferTail)) != m.Read16(bda::kSegment, bda::kKeyBufferHead);
  });
  controller_.SetConsumerEmpty([this] { return !PeekKey(); });
  machine_.SetKeyWaitTurn([this] { AwaitKey(); });
}

uint16_t KeyboardServices::Next(uint16_t offset) const {
  const Memory& m = machine_.memory();
  offset = uint16_t(offset + 2);
  // The end offset is exclusive: with the default bounds, 3Ch + 2 reaches 3Eh and wraps to 1Eh.
  return offset >= m.Read16(bda::kSegment, bda::kKeyBufferEnd) ? m.Read16(bda::kSegment, bda::kKeyBufferStart)
                                                                 : offset;
}

bool KeyboardServices::Store(uint16_t key) {
  Memory& m = machine_.memory();
  const uint16_t tail = m.Read16(bda::kSegment, bda::kKeyBufferTail);
  const uint16_t next = Next(tail);
  if (next == m.Read16(bda::kSegment, bda::kKeyBufferHead)) return false;
  // The word goes in before the tail moves past it, so the ring never shows a slot that is not yet
  // filled.
  m.Write16(bda::kSegment, tail, key);
  m.Write16(bda::kSegment, bda::kKeyBufferTail, next);
  return true;
}

std::vector<uint16_t> KeyboardServices::TakeAll() {
  std::vector<uint16_t> keys;
  Memory& m = machine_.memory();
  for (uint16_t head = m.Read16(bda::kSegment, bda::kKeyBufferHead);
       head != m.Read16(bda::kSegment, bda::kKeyBufferTail); head = Next(head))
    keys.push_back(m.Read16(bda::kSegment, head));
  m.Write16(bda::kSegment, bda::kKeyBufferHead, m.Read16(bda::kSegment, bda::kKeyBufferTail));
  return keys;
}

std::optional<uint16_t> KeyboardServices::PeekKey() const {
  const Memory& m = machine_.memory();
  const uint16_t head = m.Read16(bda::kSegment, bda::kKeyBufferHead);
  if (head == m.Read16(bda::kSegment, bda::kKeyBufferTail)) return std::nullopt;
  return m.Read16(bda::kSegment, head);
}

std::optional<uint16_t> KeyboardServices::LookForKey() {
  if (auto key = PeekKey()) return key;
  if (!machine_.AwaitArrivingInput()) return std::nullopt;
  // Looked at afresh, because the input that arrived need not have left a key in the buffer.
  return PeekKey();
}

uint16_t KeyboardServices::WaitKey() {
  for (;;) {
    if (auto key = PeekKey()) {
      Memory& m = machine_.memory();
      m.Write16(bda::kSegment, bda::kKeyBufferHead, Next(m.Read16(bda::kSegment, bda::kKeyBufferHead)));
      // Keys still waiting to come in are let in when the buffer has run
      // empty, as many as it holds at a time: a poll for each key taken
      // would cost more than the key.
      if (!controller_.idle() && !PeekKey()) machine_.RequestAttention();
      return *key;
    }
    AwaitKey();
  }
}

void KeyboardServices::AwaitKey() {
  if (PeekKey()) return;
  // Checked before sleeping, since once the input has ended and the controller is idle no further
  // key would end the wait.
  ThrowIfInputEnded();
  machine_.Sleep();
  machine_.PollPoint();
}

void KeyboardServices::ThrowIfInputEnded() const {
  if (controller_.input_ended() && controller_.idle() && !PeekKey()) throw EndOfInput();
}

void KeyboardServices::KeyboardInterrupt(Registers& r) {
  const uint8_t scan = machine_.ports().In(KeyboardController::kDataPort);
  // Releases leave here, before the Ctrl-Break test, so only the press can set the flag and call
  // INT 1Bh.
  if (scan & KeyboardController::kBreakBit) return;
  if (controller_.current_is_ctrl_break()) {
    Memory& m = machine_.memory();
    // The flag is set first, so that a handler on INT 1Bh already finds it. Ctrl-Break puts no key
    // into the buffer.
    m.Write8(bda::kSegment, bda::kBreakFlag, 0x80);
    machine_.Interrupt(0x1B, r);
    return;
  }
  const KeyEvent key = controller_.current();
  // Scan code 1Eh with character 61h is stored as 1E61h.
  Store(uint16_t(key.scan << 8 | key.ascii));  // a full buffer drops the key (the PC beeps)
}

void KeyboardServices::Dispatch(Registers& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10:
      r.ax() = WaitKey();
      break;
    case 0x01:
    case 0x11: {
      // The poll comes first so that a key already due can reach the buffer before it is looked
      // at.
      machine_.Poll();
      const auto key = LookForKey();
      // The zero flag set means no key, and AX then keeps its value. A key that is found stays in
      // the buffer.
      r.set_zero(!key);
      if (key) r.ax() = *key;
      break;
    }
    case 0x02:
    case 0x12:
      r.al() = machine_.memory().Read8(bda::kSegment, bda::kKeyboardFlags);
      break;
    case 0x05:
      // CX is the word to store, scan code in CH and character in CL; AL answers 0 when stored, 1
      // when the buffer is full.
      r.al() = Store(r.cx()) ? 0 : 1;
      break;
    default:
      break;
  }
}

}  // namespace pc
