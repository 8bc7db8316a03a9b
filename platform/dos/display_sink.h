#pragma once
// Where the host takes DOS display output and printer output. A pipe gets
// every display byte exactly as written; a terminal draws the screen from
// video memory instead and only needs to hear the bell.
#include <cstdint>

namespace pc {

class DisplaySink {
 public:
  virtual ~DisplaySink() = default;
  virtual void Display(uint8_t ch) = 0;
  virtual void Flush() {}
};

class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  virtual void Print(uint8_t ch) = 0;
  virtual void Flush() {}
};

}  // namespace pc
