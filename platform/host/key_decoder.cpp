/*
 * Turns host input into events one byte at a time, so a sequence split over several reads decodes
 * the same. The terminal decoder is a state machine: Feed collects an escape sequence or a UTF-8
 * character, and FinishSequence passes a complete body to the mouse, attributes or key lookup. Its
 * caller must call Timeout when pending() holds and nothing more comes, or a lone Esc would stay
 * held back. The pipe decoder needs just two flags, for a CR and a 00h before the current byte,
 * and AppendPipeBytes writes the form it reads.
 */
#include "platform/host/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host/cp437.h"

namespace pc {

namespace {
constexpr uint8_t kEsc = 0x1B;
// Long enough for a terminal's answer to the attributes request.
constexpr size_t kMaxSequence = 64;

// Scan codes by character for the printable keys, unshifted and shifted.
constexpr const char* kRows[] = {
    "\x02" "1!", "\x03" "2@", "\x04" "3#", "\x05" "4$", "\x06" "5%", "\x07" "6^", "\x08" "7&",
    "\x09" "8*", "\x0A" "9(", "\x0B" "0)", "\x0C" "-_", "\x0D" "=+", "\x10" "qQ", "\x11" "wW",
    "\x12" "eE", "\x13" "rR", "\x14" "tT", "\x15" "yY", "\x16" "uU", "\x17" "iI", "\x18" "oO",
    "\x19" "pP", "\x1A" "[{", "\x1B" "]}", "\x1E" "aA", "\x1F" "sS", "\x20" "dD", "\x21" "fF",
    "\x22" "gG", "\x23" "hH", "\x24" "jJ", "\x25" "kK", "\x26" "lL", "\x27" ";:", "\x28" "'\"",
    "\x29" "`~", "\x2B" "\\|", "\x2C" "zZ", "\x2D" "xX", "\x2E" "cC", "\x2F" "vV", "\x30" "bB",
    "\x31" "nN", "\x32" "mM", "\x33" ",<", "\x34" ".>", "\x35" "/?", "\x39" "  "};

// Built once, on first use. A row holds the scan code, then the plain and the shifted character:
// "\x1E" "aA" sets both 'a' and 'A' to 0x1E. The rows are split literals because a hex escape
// would otherwise swallow a following letter such as 'a'. Characters without a key stay 0.
const std::array<uint8_t, 128>& ScanTable() {
  static const std::array<uint8_t, 128> table = [] {
    std::array<uint8_t, 128> t{};
    for (const char* row : kRows) {
      t[uint8_t(row[1])] = uint8_t(row[0]);
      t[uint8_t(row[2])] = uint8_t(row[0]);
    }
    // Control characters come from Ctrl and the letter's key.
    for (int c = 1; c <= 0x1A; ++c) t[c] = t['a' + c - 1];
    t[0x08] = 0x0E;  // Backspace
    t[0x09] = 0x0F;  // Tab
    t[0x0D] = 0x1C;  // Enter
    t[kEsc] = 0x01;
    t[0x7F] = 0x0E;  // Ctrl-Backspace
    return t;
  }();
  return table;
}

struct SequenceKey {
  const char* name;  // the number before "~", or the final letter
  uint8_t scan;
};
// ESC [ n ~ (and ESC [ n ; m ~ with modifiers).
constexpr SequenceKey kTildeKeys[] = {
    {"1", 0x47}, {"2", 0x52}, {"3", 0x53}, {"4", 0x4F}, {"5", 0x49}, {"6", 0x51}, {"7", 0x47},
    {"8", 0x4F}, {"11", 0x3B}, {"12", 0x3C}, {"13", 0x3D}, {"14", 0x3E}, {"15", 0x3F}, {"17", 0x40},
    {"18", 0x41}, {"19", 0x42}, {"20", 0x43}, {"21", 0x44}, {"23", 0x85}, {"24", 0x86}};
// ESC [ X, ESC O X and ESC [ 1 ; m X.
constexpr SequenceKey kLetterKeys[] = {{"A", 0x48}, {"B", 0x50}, {"C", 0x4D}, {"D", 0x4B}, {"H", 0x47},
                                       {"F", 0x4F}, {"P", 0x3B}, {"Q", 0x3C}, {"R", 0x3D}, {"S", 0x3E}};
// The Linux console's F1-F5: ESC [ [ A .. E.
constexpr SequenceKey kConsoleKeys[] = {{"A", 0x3B}, {"B", 0x3C}, {"C", 0x3D}, {"D", 0x3E}, {"E", 0x3F}};

template <size_t N>
std::optional<KeyEvent> Find(const SequenceKey (&table)[N], std::string_view name) {
  for (const SequenceKey& k : table)
    if (name == k.name) return KeyEvent{0, k.scan};
  return std::nullopt;
}
}  // namespace

// The table has 128 entries, so higher bytes must not reach it.
uint8_t ScanCodeFor(uint8_t ascii) { return ascii < 0x80 ? ScanTable()[ascii] : 0; }

// Splits the body into its final byte and the parameters before it, and looks up the first
// parameter or the final letter. "15;5~" finds "15", scan code 0x3F; "1;5C" has first parameter
// "1" and finds "C", 0x4D. The modifier after ';' is not looked at.
std::optional<KeyEvent> KeyForSequence(char introducer, std::string_view body) {
  if (body.empty()) return std::nullopt;
  const char final_byte = body.back();
  std::string_view params = body.substr(0, body.size() - 1);
  if (introducer == 'O') return params.empty() ? Find(kLetterKeys, body) : std::nullopt;
  // The console form has a second '[' as its whole parameter part: body "[A" is looked up as "A".
  if (!params.empty() && params[0] == '[') return params.size() == 1 ? Find(kConsoleKeys, body.substr(1)) : std::nullopt;
  const std::string_view first = params.substr(0, params.find(';'));
  if (final_byte == '~') return Find(kTildeKeys, first);
  if (params.empty() || first == "1") return Find(kLetterKeys, std::string_view(&body.back(), 1));
  return std::nullopt;
}

void TerminalKeyDecoder::Plain(uint8_t byte, std::vector<HostEvent>& out) {
  switch (byte) {
    case 0x03:
      out.push_back(HostEvent::Of(HostEvent::Kind::kCtrlBreak, 0, true));
      return;
    case 0x7F:  // the terminal's Backspace key
      out.push_back(HostEvent::Key(0x08, 0x0E));
      return;
    case 0x0A:  // Ctrl-J
      out.push_back(HostEvent::Key(0x0A, 0x24));
      return;
    default:
      out.push_back(HostEvent::Key(byte, ScanCodeFor(byte)));
      return;
  }
}

void TerminalKeyDecoder::Feed(uint8_t byte, std::vector<HostEvent>& out) {
  switch (state_) {
    case State::kIdle:
      if (byte == kEsc) {
        state_ = State::kEscape;
      } else if (byte >= 0xC2 && byte <= 0xF4) {
        state_ = State::kUtf8;
        utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        // The mask keeps the payload bits of the lead byte. For C3 A9 one byte is left, the mask
        // is 0x1F and the start value 3; the next byte makes it (3 << 6) | 0x29 = 0xE9.
        code_point_ = byte & (0x3F >> utf8_left_);
      } else if (byte < 0x80) {
        Plain(byte, out);
      }  // stray continuation bytes are dropped
      return;
    case State::kEscape:
      if (byte == '[' || byte == 'O') {
        introducer_ = char(byte);
        body_.clear();
        state_ = State::kSequence;
        return;
      }
      // ESC then something else: the Esc key, then that key on its own.
      out.push_back(HostEvent::Key(kEsc, 0x01, true));
      // Must be idle before the byte is fed again, or the call would recurse without end. The byte
      // may be another ESC: ESC ESC [ A gives Esc, then the up arrow.
      state_ = State::kIdle;
      Feed(byte, out);
      return;
    case State::kSequence:
      body_ += char(byte);
      // The offending byte is dropped together with the sequence.
      if (byte < 0x20 || byte > 0x7E || body_.size() > kMaxSequence) {
        state_ = State::kIdle;  // not a key sequence: dropped
      } else if (byte >= 0x40 && !(introducer_ == '[' && body_ == "[")) {
        // A byte from 0x40 to 0x7E ends the sequence, except a '[' right after ESC [, which opens
        // the console's F1-F5 form.
        FinishSequence(out);
      }
      return;
    case State::kUtf8:
      // The broken character is dropped, but this byte is looked at afresh, as it may be a key or
      // start a sequence.
      if ((byte & 0xC0) != 0x80) {
        state_ = State::kIdle;
        Feed(byte, out);
        return;
      }
      code_point_ = (code_point_ << 6) | (byte & 0x3F);
      if (--utf8_left_ == 0) {
        state_ = State::kIdle;
        if (auto ch = UnicodeToCp437(code_point_)) {
          out.push_back(HostEvent::Key(*ch, 0));
        } else {
          out.push_back(HostEvent::Of(HostEvent::Kind::kRefusedKey));
        }
      }
      return;
  }
}

// Numbers separated by ';', as many as there are (a missing one is 0).
std::vector<int> Parameters(std::string_view text) {
  // Starting with one 0 means that empty text gives {0} and "4;" gives {4, 0}.
  std::vector<int> values(1, 0);
  for (char c : text) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      // The cap keeps the next multiplication far below int's limit, however many digits come.
      values.back() = std::min(values.back() * 10 + (c - '0'), 99999);
    }
  }
  return values;
}

// The '<' and the final letter are cut off before parsing: "<0;10;5M" gives 0, 10, 5, so the left
// button is down at column 9, row 4, counted from 0. A report without exactly three numbers, or
// with a position below 1, is ignored.
void TerminalKeyDecoder::MouseSequence(std::vector<HostEvent>& out) {
  const std::vector<int> p = Parameters(std::string_view(body_).substr(1, body_.size() - 2));
  if (p.size() != 3 || p[1] < 1 || p[2] < 1) return;
  const int code = p[0];
  if (!(code & 64)) {  // the wheel moves nothing here
    // The terminal's left, middle, right as the PC's bits 0, 2, 1.
    static constexpr uint8_t kButtonBits[4] = {1, 4, 2, 0};
    const uint8_t bit = kButtonBits[code & 3];
    // A release ('m') clears its own button, while low bits of 3 mean that none is held and clear
    // them all. Otherwise bit 32 marks a movement, which leaves the buttons as they were.
    if (body_.back() == 'm' || (code & 3) == 3) {
      mouse_buttons_ = (code & 3) == 3 ? 0 : uint8_t(mouse_buttons_ & ~bit);
    } else if (!(code & 32)) {
      mouse_buttons_ |= bit;
    }
  }
  out.push_back(HostEvent::Mouse(MouseReport{p[1] - 1, p[2] - 1, mouse_buttons_}));
}

void TerminalKeyDecoder::AttributesAnswer(std::vector<HostEvent>& out) {
  const std::vector<int> p = Parameters(std::string_view(body_).substr(1, body_.size() - 2));
  bool sixel = false;
  // Starts at 1 because the first number is the terminal's class, not a feature: "?62;4c" reports
  // sixel, "?4c" does not.
  for (size_t i = 1; i < p.size(); ++i) sixel = sixel || p[i] == 4;
  out.push_back(HostEvent::Of(HostEvent::Kind::kTerminalAnswer, sixel ? 1 : 0));
}

void TerminalKeyDecoder::FinishSequence(std::vector<HostEvent>& out) {
  // Set first, so that each way out below leaves the decoder idle.
  state_ = State::kIdle;
  // Two characters at least, or the size() - 2 in the two report parsers would wrap round.
  if (introducer_ == '[' && body_.size() >= 2) {
    if (body_[0] == '<' && (body_.back() == 'M' || body_.back() == 'm')) return MouseSequence(out);
    if (body_[0] == '?' && body_.back() == 'c') return AttributesAnswer(out);
  }
  if (auto key = KeyForSequence(introducer_, body_)) out.push_back(HostEvent::Key(key->ascii, key->scan));
}

void TerminalKeyDecoder::Timeout(std::vector<HostEvent>& out) {
  if (state_ == State::kEscape) out.push_back(HostEvent::Key(kEsc, 0x01, true));
  state_ = State::kIdle;  // a sequence cut short, or a broken character, is dropped
}

void AppendPipeBytes(KeyEvent key, bool ctrl_break, std::string& bytes) {
  if (ctrl_break) {
    bytes += '\x03';
  } else if (key.ascii == 0x0D && key.scan == 0x1C) {
    // LF stands for Enter; PipeKeyDecoder turns it back into 0Dh with scan code 1Ch.
    bytes += '\n';
  } else if (key.ascii == 0) {
    // The 00h announces the scan code: the up arrow becomes 00 48.
    bytes += '\0';
    bytes += char(key.scan);
  } else {
    bytes += char(key.ascii);
  }
}

void PipeKeyDecoder::Feed(uint8_t byte, std::vector<HostEvent>& out) {
  // Tested before anything else, since the byte after 00h is a scan code whatever its value: 00 0D
  // is no Enter, and 00 00 is one complete pair.
  if (after_nul_) {
    after_nul_ = after_cr_ = false;
    out.push_back(HostEvent::Key(0x00, byte));
    return;
  }
  if (byte == 0x00) {
    after_nul_ = true;
    return;
  }
  // Taken before after_cr_ is overwritten. CR LF gives one Enter, while CR CR and LF LF give two
  // each.
  const bool lf_after_cr = byte == 0x0A && after_cr_;
  after_cr_ = byte == 0x0D;
  if (lf_after_cr) return;
  if (byte == 0x0A || byte == 0x0D) {
    out.push_back(HostEvent::Key(0x0D, 0x1C));
  } else if (byte == 0x03) {
    out.push_back(HostEvent::Of(HostEvent::Kind::kCtrlBreak));
  } else {
    out.push_back(HostEvent::Key(byte, ScanCodeFor(byte)));
  }
}

}  // namespace pc
