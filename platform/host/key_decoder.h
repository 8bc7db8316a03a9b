#pragma once
// Host input bytes into PC key events (character code and scan code, as the
// BIOS stores them). A terminal sends escape sequences for its special keys:
// arrows, Home/End/Insert/Delete/PgUp/PgDn and F1-F12 become 00h plus their
// scan code; a lone ESC, told apart from a sequence by a short timeout, is
// the Esc key; Backspace (7Fh) is the PC's Backspace; Ctrl-C is Ctrl-Break;
// UTF-8 characters come back in the PC's character set; one the set lacks
// is refused (the bell rings). Unknown sequences are dropped. A pipe is typed
// text: LF and CR LF are Enter, and 00h with the byte after it is an
// extended key with that scan code, as DOS reads redirected input.
// The terminal's own reports come back as events too: mouse reports in the
// SGR form (ESC [ < b ; x ; y M or m) and its answer to the request for its
// attributes (ESC [ ? ... c).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_event_queue.h"

namespace pc {

// The scan code of the key that types this character on a US keyboard.
uint8_t ScanCodeFor(uint8_t ascii);
// The PC key for the CSI/SS3 sequence ESC <introducer> <body> (body includes
// the final byte), modifiers ignored; nullopt for a sequence we do not know.
std::optional<KeyEvent> KeyForSequence(char introducer, std::string_view body);

class InputDecoder {
 public:
  virtual ~InputDecoder() = default;
  virtual void Feed(uint8_t byte, std::vector<HostEvent>& out) = 0;
  // True while bytes are held back waiting for the rest of a sequence.
  virtual bool pending() const { return false; }
  // Nothing more came within the timeout.
  virtual void Timeout(std::vector<HostEvent>&) {}
};

class TerminalKeyDecoder final : public InputDecoder {
 public:
  static constexpr int kEscapeTimeoutMs = 40;

  void Feed(uint8_t byte, std::vector<HostEvent>& out) override;
  bool pending() const override { return state_ != State::kIdle; }
  void Timeout(std::vector<HostEvent>& out) override;

 private:
  enum class State : uint8_t { kIdle, kEscape, kSequence, kUtf8 };
  void Plain(uint8_t byte, std::vector<HostEvent>& out);
  void FinishSequence(std::vector<HostEvent>& out);

  void MouseSequence(std::vector<HostEvent>& out);
  void AttributesAnswer(std::vector<HostEvent>& out);

  State state_ = State::kIdle;
  uint8_t mouse_buttons_ = 0;
  char introducer_ = 0;
  std::string body_;
  char32_t code_point_ = 0;
  int utf8_left_ = 0;
};

// What a pipe carries to type `key` again, as PipeKeyDecoder reads it back:
// Enter as LF, an extended key as 00h and its scan code, Ctrl-Break as 03h.
void AppendPipeBytes(KeyEvent key, bool ctrl_break, std::string& bytes);

// A 00h at the very end of the input, with no scan code after it, is
// dropped. Unlike a terminal's 00h (Ctrl-@, a key of its own), a piped one
// waits however long its scan code takes to come.
class PipeKeyDecoder final : public InputDecoder {
 public:
  void Feed(uint8_t byte, std::vector<HostEvent>& out) override;

 private:
  bool after_cr_ = false;
  bool after_nul_ = false;
};

}  // namespace pc
