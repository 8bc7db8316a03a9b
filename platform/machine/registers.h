/*
 * Holds the register values that callers and handlers share by reference, so a handler returns its
 * results by changing them in place. The non-const accessors give references for assignment, the
 * const ones copies.
 */
#pragma once
// The 8086 register file as interrupt services see it.
#include <cstdint>

namespace pc {

// The halves overlay the word, low byte first, which relies on a little-endian host: x = 1234h
// reads as l = 34h and h = 12h.
union Register16 {
  uint16_t x;
  struct {
    uint8_t l, h;
  } b;
};

struct Registers {
  Register16 a{}, b{}, c{}, d{};
  uint16_t si = 0, di = 0, bp = 0, sp = 0;
  uint16_t ds = 0, es = 0, ss = 0, cs = 0, ip = 0;
  // Starts with kInterrupt set, carry and zero clear.
  uint16_t flags = 0x0200;

  static constexpr uint16_t kCarry = 0x0001;
  static constexpr uint16_t kZero = 0x0040;
  static constexpr uint16_t kInterrupt = 0x0200;

  uint16_t& ax() { return a.x; }
  uint16_t& bx() { return b.x; }
  uint16_t& cx() { return c.x; }
  uint16_t& dx() { return d.x; }
  uint8_t& al() { return a.b.l; }
  uint8_t& ah() { return a.b.h; }
  uint8_t& bl() { return b.b.l; }
  uint8_t& bh() { return b.b.h; }
  uint8_t& cl() { return c.b.l; }
  uint8_t& ch() { return c.b.h; }
  uint8_t& dl() { return d.b.l; }
  uint8_t& dh() { return d.b.h; }

  uint16_t ax() const { return a.x; }
  uint16_t bx() const { return b.x; }
  uint16_t cx() const { return c.x; }
  uint16_t dx() const { return d.x; }
  uint8_t al() const { return a.b.l; }
  uint8_t ah() const { return a.b.h; }
  uint8_t bl() const { return b.b.l; }
  uint8_t bh() const { return b.b.h; }
  uint8_t cl() const { return c.b.l; }
  uint8_t ch() const { return c.b.h; }
  uint8_t dl() const { return d.b.l; }
  uint8_t dh() const { return d.b.h; }

  bool carry() const { return flags & kCarry; }
  // Leaves the other flags alone: 0200h becomes 0201h when set and 0200h again when cleared.
  void set_carry(bool on) { flags = on ? (flags | kCarry) : (flags & ~kCarry); }
  bool zero() const { return flags & kZero; }
  void set_zero(bool on) { flags = on ? (flags | kZero) : (flags & ~kZero); }
};

}  // namespace pc
