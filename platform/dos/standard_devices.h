#pragma once
// What DOS's standard handles 0-4 and the console functions reach: the
// console (screen and keyboard) and the printer. The DOS file layer writes
// handle 1/2 bytes and reads handle 0 through here.
#include <cstdint>

namespace pc {

class StandardDevices {
 public:
  virtual ~StandardDevices() = default;
  virtual void ConsoleWrite(uint8_t ch) = 0;      // DOS display output (02h)
  virtual bool ConsoleInputReady() = 0;           // 0Bh
  virtual uint8_t ConsoleRead() = 0;              // 08h: waits, idle costs nothing
  virtual void PrinterWrite(uint8_t ch) = 0;      // 05h, handle 4
};

}  // namespace pc
