#pragma once
// How the screen is shown, from LUMBASIC_DISPLAY and the terminal's own
// settings: "blocks" (half blocks in 24-bit colour), "sixel" (true pixels
// on a terminal that draws sixel images), "window" (a window of its own),
// "none" (graphics modes are not drawn; the terminal keeps the text screen);
// unset, the terminal's graphics are sixel when the terminal says it can
// draw them, else blocks. A terminal without colour gets no colour: blocks
// in one colour under NO_COLOR, and no graphics at all on TERM=dumb.
#include <cstdint>
#include <string>

namespace pc {

struct DisplayChoice {
  enum class Kind : uint8_t { kAuto, kBlocks, kSixel, kWindow, kNone };
  Kind kind = Kind::kAuto;
  bool colour = true;
  std::string problem;  // a setting that was not understood, for standard error

  // setting, term and no_color may be nullptr (unset).
  static DisplayChoice From(const char* setting, const char* term, const char* no_color);
};

}  // namespace pc
