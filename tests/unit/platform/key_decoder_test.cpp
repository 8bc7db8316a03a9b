#include "platform/host/key_decoder.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

std::vector<HostEvent> Decode(InputDecoder& d, const std::string& bytes, bool timeout = true) {
  std::vector<HostEvent> out;
  for (char c : bytes) d.Feed(uint8_t(c), out);
  if (timeout && d.pending()) d.Timeout(out);
  return out;
}

HostEvent K(uint8_t ascii, uint8_t scan) { return HostEvent::Key(ascii, scan); }

TEST(TerminalKeys, SequencesAndKeys) {
  struct Case {
    std::string bytes;
    std::vector<HostEvent> keys;
  } cases[] = {
      {"a", {K('a', 0x1E)}},
      {"Z", {K('Z', 0x2C)}},
      {"\r", {K(0x0D, 0x1C)}},
      {"\x7f", {K(0x08, 0x0E)}},  // the terminal's Backspace
      {"\x18", {K(0x18, 0x2D)}},  // Ctrl-X
      {"\x1b[A", {K(0, 0x48)}},
      {"\x1b[B", {K(0, 0x50)}},
      {"\x1bOC", {K(0, 0x4D)}},
      {"\x1b[1;5D", {K(0, 0x4B)}},  // modifiers ignored
      {"\x1bOP", {K(0, 0x3B)}},     // F1
      {"\x1b[11~", {K(0, 0x3B)}},
      {"\x1b[[A", {K(0, 0x3B)}},  // the Linux console's F1
      {"\x1b[21~", {K(0, 0x44)}},  // F10
      {"\x1b[3~", {K(0, 0x53)}},   // Delete
      {"\x1b[H\x1b[4~", {K(0, 0x47), K(0, 0x4F)}},
      {"\x1b", {HostEvent::Key(0x1B, 0x01, true)}},  // a lone ESC, after the timeout
      {"\x1bx", {HostEvent::Key(0x1B, 0x01, true), K('x', 0x2D)}},
      {"\x1b[99~q", {K('q', 0x10)}},      // unknown sequences are dropped
      {"\x1b[200~", {}},
      {"\xc3\xa9", {K(0x82, 0)}},          // e acute is 82h in the PC's set
      {"\xe2\x82\xac", {HostEvent::Of(HostEvent::Kind::kRefusedKey)}},  // the euro sign is not
      {"\xf0\x9f\x98\x80x", {HostEvent::Of(HostEvent::Kind::kRefusedKey), K('x', 0x2D)}},  // nor an emoji
      {"\xe2\x82q", {K('q', 0x10)}},  // a broken character is dropped
      {"\x03", {HostEvent::Of(HostEvent::Kind::kCtrlBreak, 0, true)}},
  };
  for (const Case& c : cases) {
    TerminalKeyDecoder d;
    EXPECT_EQ(Decode(d, c.bytes), c.keys) << c.bytes;
  }
}

TEST(TerminalKeys, MouseReportsAndTheTerminalsAnswer) {
  auto M = [](int column, int row, uint8_t buttons) { return HostEvent::Mouse(MouseReport{column, row, buttons}); };
  const HostEvent sixel = HostEvent::Of(HostEvent::Kind::kTerminalAnswer, 1);
  const HostEvent no_sixel = HostEvent::Of(HostEvent::Kind::kTerminalAnswer, 0);
  struct Case {
    std::string bytes;
    std::vector<HostEvent> events;
  } cases[] = {
      // Left down at column 41, row 13 (counted from 1), moved, up.
      {"[<0;41;13M[<32;42;13M[<0;42;13m", {M(40, 12, 1), M(41, 12, 1), M(41, 12, 0)}},
      // Right and middle are the PC's bits 1 and 2; moves with nothing down.
      {"[<2;1;1M[<1;1;1M[<35;5;6M", {M(0, 0, 2), M(0, 0, 6), M(4, 5, 0)}},
      {"[<2;300;120M[<2;300;120m", {M(299, 119, 2), M(299, 119, 0)}},
      // The wheel moves the pointer only; a broken report is dropped.
      {"[<64;3;3M[<0;0;3M[<0;3M", {M(2, 2, 0)}},
      {"[?62;4;22c", {sixel}},
      {"[?64;1;2;6;9;15;16;17;18;21;22;28c", {no_sixel}},
      {"[?1;2c", {no_sixel}},
      {"[?4c", {no_sixel}},  // the first number is the terminal's class
  };
  for (const Case& c : cases) {
    TerminalKeyDecoder d;
    EXPECT_EQ(Decode(d, c.bytes), c.events) << c.bytes.substr(1);
  }
}

TEST(TerminalKeys, EscapeWaitsForTheRestOfASequence) {
  TerminalKeyDecoder d;
  EXPECT_TRUE(Decode(d, "\x1b", false).empty());
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(Decode(d, "[D", false), (std::vector<HostEvent>{K(0, 0x4B)}));
  EXPECT_FALSE(d.pending());
}

TEST(PipeKeys, LineEndsAreEnterAndEverythingElseIsTyped) {
  PipeKeyDecoder d;
  EXPECT_EQ(Decode(d, "a\nb\r\nc\r\rd\x1b\x7f"),
            (std::vector<HostEvent>{K('a', 0x1E), K(0x0D, 0x1C), K('b', 0x30), K(0x0D, 0x1C), K('c', 0x2E),
                                    K(0x0D, 0x1C), K(0x0D, 0x1C), K('d', 0x20), K(0x1B, 0x01), K(0x7F, 0x0E)}));
}

// As DOS reads redirected input: 00h and the next byte, whatever it is, are
// one extended key (the arrows 48h, 50h, 4Bh, 4Dh move the copy cursor).
TEST(PipeKeys, NulAndTheNextByteAreAnExtendedKey) {
  PipeKeyDecoder d;
  EXPECT_EQ(Decode(d, std::string("1\0M2\0\0\0\r\n\0\xff", 11)),
            (std::vector<HostEvent>{K('1', 0x02), K(0, 0x4D), K('2', 0x03), K(0, 0), K(0, 0x0D), K(0x0D, 0x1C),
                                    K(0, 0xFF)}));
  EXPECT_TRUE(Decode(d, std::string("\0", 1)).empty());  // its scan code may come later
  EXPECT_FALSE(d.pending());                             // and is not timed out
  EXPECT_EQ(Decode(d, "\n"), (std::vector<HostEvent>{K(0, 0x0A)}));
}

}  // namespace
}  // namespace pc
