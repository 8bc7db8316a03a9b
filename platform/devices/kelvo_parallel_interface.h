#pragma once
// The Kelvo card's 8255-type parallel interface: ports A, B, C and the
// control register. The generator hangs on port A (data) and the top two
// bits of port C (bus control).
#include <cstdint>
#include <functional>

#include "platform/devices/kelvo_card_state.h"

namespace pc {

class KelvoParallelInterface {
 public:
  enum Port : int { kPortA = 0, kPortB = 1, kPortC = 2, kControl = 3 };

  // Told after every change of port C's output latch, with port A's latch:
  // the bus lines the generator sees.
  using PortCListener = std::function<void(uint8_t port_a, uint8_t port_c)>;
  // Asked for port A's value when port A is an input.
  using PortAInput = std::function<uint8_t()>;

  // The latches and the control word live in the card's state.
  explicit KelvoParallelInterface(KelvoCardState::Parallel& state) : s_(state) {}

  void SetPortCListener(PortCListener l) { on_port_c_ = std::move(l); }
  void SetPortAInput(PortAInput in) { port_a_input_ = std::move(in); }

  uint8_t Read(Port port) const;
  void Write(Port port, uint8_t value);

 private:
  bool IsInput(Port port) const;
  void ControlWord(uint8_t value);
  void SetPortC(uint8_t value);

  KelvoCardState::Parallel& s_;
  PortCListener on_port_c_;
  PortAInput port_a_input_;
};

}  // namespace pc
