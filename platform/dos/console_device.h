#pragma once
// The DOS console device behind display output (INT 21h 02h and handles 1
// and 2): it draws on the text screen at the cursor, carries out BEL, BS, TAB,
// CR and LF, scrolls at the bottom, and interprets the ANSI sequences that
// the screen keywords write (ESC [ ... m colours, and cursor movement and
// erasing), in the current attribute. Every byte also goes to the host sink.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/bios/text_screen.h"
#include "platform/dos/display_sink.h"
#include "platform/dos/graphics_commands.h"

namespace pc {

class ConsoleDevice {
 public:
  ConsoleDevice(TextScreen& screen, DisplaySink& sink) : screen_(screen), sink_(sink) {}

  void Write(uint8_t ch);
  // BEL: the host sounds it (the BIOS beep).
  void SetBell(std::function<void()> bell) { bell_ = std::move(bell); }
  // From then on, graphics modes carry out the drawing sequences.
  void AttachGraphics(GraphicsScreen& graphics) { graphics_ = std::make_unique<GraphicsCommands>(graphics); }
  uint8_t attribute() const { return attribute_; }

 private:
  enum class State : uint8_t { kText, kEscape, kSequence };

  void Draw(uint8_t ch);
  void Sequence(uint8_t final_byte);
  void SelectGraphicRendition();
  int Param(size_t i, int fallback) const;

  TextScreen& screen_;
  DisplaySink& sink_;
  uint8_t attribute_ = TextScreen::kDefaultAttribute;
  State state_ = State::kText;
  std::vector<int> params_;
  CursorPosition saved_cursor_;
  std::unique_ptr<GraphicsCommands> graphics_;
  std::function<void()> bell_;
};

}  // namespace pc
