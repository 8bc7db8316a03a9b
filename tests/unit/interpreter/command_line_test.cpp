// The host-side modes without a virtual PC: the command line, telling a
// listing from a tokenised image, entering a listing, and the round trip of
// --list and --tokenise.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "interpreter/command_line/conversions.h"
#include "interpreter/command_line/options.h"
#include "interpreter/command_line/program_file.h"
#include "interpreter/core/keyword_tables.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/text_listing.h"

namespace lum {
namespace {

// Checks the host-side modes from argument strings to finished bytes. Command line tests go
// through Parse, which builds an argv as main would get it. The Listing tests enter text into a
// 64K memory of their own and compare the stored bytes, while the Conversion tests hand byte spans
// to TokeniseProgram and ListProgram and feed the output of one to the other. TypedLineGenerator
// supplies seeded random lines for that round trip. Bytes only views its string, so the string
// must outlive every use of the span.
std::span<const uint8_t> Bytes(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The name goes in before any pointer is taken, as an insertion moves the strings that argv points
// into. Taking args by value gives the parser writable strings that last for the call.
CommandLineResult Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "lumbasic");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The closing null is not counted: {"--list", "P.LUM"} gives a count of 3 and four pointers.
  argv.push_back(nullptr);
  return ParseCommandLine(int(args.size()), argv.data());
}

TEST(CommandLine, ModesOperandsAndOptions) {
  struct Case {
    std::vector<std::string> args;
    CommandMode mode;
    std::vector<std::string> operands;
    std::string output;
    uint8_t listo;
    bool exit_status;
  };
  // In run mode the first operand ends the options, but --list and --tokenise still take options
  // after theirs, as in "P.LUM --listo 0 -o p.bas". With -h, the unknown option that follows is no
  // longer a problem.
  const Case cases[] = {
      {{}, CommandMode::kRun, {}, "", 1, false},
      {{"GAME"}, CommandMode::kRun, {"GAME"}, "", 1, false},
      // Options stop at the program: the rest is the program's own.
      {{"s.bas", "-x", "--list"}, CommandMode::kRun, {"s.bas", "-x", "--list"}, "", 1, false},
      {{"--exit-status", "--", "-x.bas", "a"}, CommandMode::kRun, {"-x.bas", "a"}, "", 1, true},
      {{"--exit"}, CommandMode::kRun, {}, "", 1, true},  // an abbreviation
      {{"--list", "P.LUM"}, CommandMode::kList, {"P.LUM"}, "", 1, false},
      {{"--list", "--listo=7", "P.LUM"}, CommandMode::kList, {"P.LUM"}, "", 7, false},
      {{"--list", "P.LUM", "--listo", "0", "-o", "p.bas"}, CommandMode::kList, {"P.LUM"}, "p.bas", 0, false},
      {{"--tokenise", "p.bas", "-o", "P.LUM"}, CommandMode::kTokenise, {"p.bas"}, "P.LUM", 1, false},
      {{"--tokenize", "--output=P.LUM", "p.bas"}, CommandMode::kTokenise, {"p.bas"}, "P.LUM", 1, false},
      {{"--tok", "p.bas", "-oP.LUM"}, CommandMode::kTokenise, {"p.bas"}, "P.LUM", 1, false},
      {{"-h", "--frobnicate"}, CommandMode::kHelp, {}, "", 1, false},
      {{"--vers"}, CommandMode::kVersion, {}, "", 1, false},
  };
  for (const Case& c : cases) {
    const CommandLineResult r = Parse(c.args);
    // An ASSERT, because the checks below dereference r.line.
    ASSERT_TRUE(r.line) << testing::PrintToString(c.args) << ": " << r.problem;
    EXPECT_EQ(r.line->mode, c.mode) << testing::PrintToString(c.args);
    EXPECT_EQ(r.line->operands, c.operands) << testing::PrintToString(c.args);
    EXPECT_EQ(r.line->output, c.output) << testing::PrintToString(c.args);
    EXPECT_EQ(r.line->listo, c.listo) << testing::PrintToString(c.args);
    EXPECT_EQ(r.line->exit_status, c.exit_status) << testing::PrintToString(c.args);
  }
}

TEST(CommandLine, ProblemsAreOneLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frobnicate"}, {"-q"}, {"--li"},  // ambiguous: --list or --listo
      {"--list"}, {"--list", "a", "b"}, {"--tokenise"}, {"--listo=16", "--list", "a"}, {"--listo=x", "--list", "a"},
      {"--list", "--tokenise", "a"}, {"-o", "x"}, {"--listo=3"}, {"--tokenise", "a", "--listo=3"},
      {"--tokenise", "a", "-o"}, {"--tokenise", "a", "-o", ""}, {"--list=3", "a"}, {"--exit-status=1"},
      {"--help=x"},
  };
  for (const std::vector<std::string>& args : bad) {
    const CommandLineResult r = Parse(args);
    EXPECT_FALSE(r.line) << testing::PrintToString(args);
    EXPECT_FALSE(r.problem.empty()) << testing::PrintToString(args);
    EXPECT_EQ(r.problem.find('\n'), std::string::npos) << r.problem;
    // Without the cast, a byte of 80h or above would be negative where char is signed, and would
    // fail the comparison.
    for (char c : r.problem) EXPECT_GE(uint8_t(c), 0x20) << testing::PrintToString(args) << ": " << r.problem;
  }
}

TEST(ProgramKind, ContentsDecide) {
  // The length is given because the literal holds zero bytes; without it the string would end
  // after two bytes.
  const std::string image("\x0D\x0A\x00\xF1\x20\x22\x48\x22\x0D\x00\xFF\xFF", 12);
  EXPECT_EQ(KindOfProgram(Bytes(image)), ProgramKind::kTokenised);
  EXPECT_EQ(KindOfProgram(Bytes(std::string("\x00\xFF\xFF", 3))), ProgramKind::kTokenised);
  // A damaged image (its line does not end in CR) still holds zero bytes.
  EXPECT_EQ(KindOfProgram(Bytes(std::string("\x0D\x0A\x00\xF1\x20\x22\x48\x22\x0E\x00\xFF\xFF", 12))),
            ProgramKind::kTokenised);
  EXPECT_EQ(KindOfProgram(Bytes("10 PRINT\n")), ProgramKind::kListing);
  EXPECT_EQ(KindOfProgram(Bytes("")), ProgramKind::kListing);
  // A first line whose length byte could be read as a line's: "1" is 49,
  // and byte 48 is a CR, but no zero byte ever ends the walk.
  std::string listing = "1" + std::string(46, 'x') + "\r\n20 PRINT\r\n";
  ASSERT_EQ(listing[48], '\n');
  listing = "1" + std::string(47, 'x') + "\r\n";
  ASSERT_EQ(listing[48], '\r');
  EXPECT_EQ(KindOfProgram(Bytes(listing)), ProgramKind::kListing);
}

std::string Repeated(std::string_view s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

class Listing : public ::testing::Test {
 protected:
  // The memory starts as zeros, so PAGE and HIMEM have to be set before New works on the
  // workspace.
  void SetUp() override {
    ws.SetWord(ws::kPage, ws::kDefaultPage);
    ws.SetWord(ws::kHimem, ws::kDefaultHimem);
    New(ws);
  }
  // The end marker 00 FF FF lies below TOP, so it is part of what the tests compare.
  std::string Program() const { return std::string(mem.begin() + ws.page(), mem.begin() + ws.top()); }

  // Must stay declared before ws, whose initialiser takes mem.data(), and must not be resized
  // afterwards, as that could move the bytes.
  std::vector<uint8_t> mem = std::vector<uint8_t>(0x10000);
  Workspace ws{mem.data()};
};

TEST_F(Listing, EnteredAsTyped) {
  // Out of order, replaced, deleted by a number alone, every line end.
  const auto problems = EnterListing(ws, Bytes("20 PRINT\r\n10 END\r30 X\n  20   STOP\n30\n"), ws::kDefaultHimem);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(Program(), std::string("\x05\x0A\x00\xE0\x0D\x05\x14\x00\xFA\x0D\x00\xFF\xFF", 13));
  EXPECT_EQ(ws.lomem(), ws.top());
}

TEST_F(Listing, ProblemsNameTheirFileLines) {
  // Longer than a typed line may be, but short enough when tokenised: 40 is
  // stored, 30 is not.
  const std::string listing = "#!/usr/bin/env lumbasic\n10 PRINT\n\nREM\n20 \"\x01\"\n0 X\n65536 X\n" +
                              std::string("30 ") + std::string(252, 'A') + "\n40 " + Repeated("P.:", 90) +
                              "\n\n#!not first\n";
  const auto problems = EnterListing(ws, Bytes(listing), ws::kDefaultHimem);
  const std::vector<std::pair<size_t, std::string>> expected = {
      {4, "no line number"},  {5, "control character 01h in the line"}, {6, "line number 0 cannot be stored"},
      {7, "Too big"},         {8, "LINE space"},                         {11, "no line number"},
  };
  ASSERT_EQ(problems.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(problems[i].file_line, expected[i].first);
    EXPECT_EQ(problems[i].text, expected[i].second);
  }
}

TEST_F(Listing, NoRoomBelowTheStack) {
  std::string listing;
  // A stored line takes about 206 bytes, so 400 of them come to over 82,000, more than the whole
  // 64K: the room must run out.
  for (int n = 1; n <= 400; ++n) listing += std::to_string(n) + " REM " + std::string(200, 'x') + "\n";
  const auto problems = EnterListing(ws, Bytes(listing), ws::kDefaultHimem);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems.front().text, "No room");
  EXPECT_LT(ws.top() + 256, ws::kDefaultHimem);
}

// Typed lines put together from what the tokeniser treats differently:
// keywords whole and abbreviated, conditional ones run into names, names,
// numbers, line numbers, strings, REM, DATA and star text holding any
// character, and characters of 80h and above anywhere.
class TypedLineGenerator {
 public:
  explicit TypedLineGenerator(uint32_t seed) : random_(seed) {}

  std::string Line() {
    // 1 to 65535 are the line numbers that can be stored; 0 and 65536 are refused.
    std::string line = std::to_string(Pick(1, 65535)) + " ";
    const int pieces = Pick(1, 12);
    for (int i = 0; i < pieces; ++i) line += Piece();
    return line;
  }

 private:
  // The same seed gives the same lines again only with the same library, since the standard fixes
  // the numbers of mt19937 but not how the distribution uses them.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  char Printable() { return char(Pick(0x20, 0x7E)); }
  // One character in four is 80h or above. Control characters never come up, so a generated line
  // cannot break in two.
  char Any() { return Pick(0, 3) == 0 ? char(Pick(0x80, 0xFF)) : Printable(); }

  std::string Keyword() {
    const bool extension = Pick(0, 4) == 0;
    const auto table = extension ? ExtensionKeywords() : MainKeywords();
    const std::string name(table[size_t(Pick(0, int(table.size()) - 1))].name);
    // Keeps at least one letter and drops at least one: PRINT becomes anything from "P." to
    // "PRIN.". A name of one letter is left whole, as Pick(1, 0) would be an invalid range.
    if (Pick(0, 3) == 0 && name.size() > 1) return name.substr(0, size_t(Pick(1, int(name.size()) - 1))) + ".";
    return name;
  }

  std::string Text(int longest) {
    std::string s;
    for (int n = Pick(0, longest); n > 0; --n) s += Any();
    return s;
  }

  std::string Piece() {
    switch (Pick(0, 13)) {
      case 0: return Keyword();
      case 1: return Keyword() + " ";
      case 2: return std::string(1, char(Pick('A', 'Z'))) + (Pick(0, 1) ? "%" : "");
      case 3: return "X" + std::to_string(Pick(0, 99)) + "$";
      case 4: return std::to_string(Pick(0, 100000));
      // The 17th character, G, is no hex digit, so now and then the & has no number after it.
      case 5: return "&" + std::string(1, "0123456789ABCDEFG"[Pick(0, 16)]) + "F";
      // Targets run past 65535, and one in four is 0, which the tokeniser drops.
      case 6: return "GOTO " + std::to_string(Pick(0, 3) == 0 ? 0 : Pick(1, 70000)) + (Pick(0, 1) ? "," : " ");
      case 7: {
        std::string s = Text(12);
        // Quotes inside would end the string early. One string in five is left open, so that the
        // pieces after it become part of its text.
        std::erase(s, '"');
        return "\"" + s + (Pick(0, 4) ? "\"" : "");
      }
      case 8: return "REM" + Text(20);
      case 9: return "DATA " + Text(20);
      case 10: return ":*" + Text(20);
      case 11: return std::string(1, char(Pick(0x80, 0xFF)));
      // The upper bound is the last index of the 26 characters and has to change with them.
      case 12: return std::string(1, "+-*/=<>(),;:'#?!$@^~[]{}|\\"[Pick(0, 25)]);
      default: return " ";
    }
  }

  std::mt19937 random_;
};

TEST(Conversion, ListThenTokeniseGivesTheSameBytes) {
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    TypedLineGenerator generate(seed);
    std::string typed;
    for (int i = 0; i < 30; ++i) {
      const std::string line = generate.Line();
      // Lines the reader refuses are left out here, so any problem reported below comes from the
      // conversions.
      if (std::holds_alternative<TypedLine>(ReadTypedLine(Bytes(line)))) typed += line + "\n";
    }
    const Conversion image = TokeniseProgram(Bytes(typed));
    // The message is built only when the check fails, so front() is not called on an empty list.
    ASSERT_TRUE(image.problems.empty()) << seed << ": " << image.problems.front().text;
    for (uint8_t listo : {1, 3, 7, 15}) {
      const Conversion listing = ListProgram(Bytes(image.output), listo);
      ASSERT_TRUE(listing.problems.empty());
      EXPECT_TRUE(listing.warnings.empty()) << "seed " << seed << ", typed:\n" << typed;
      const Conversion again = TokeniseProgram(Bytes(listing.output));
      ASSERT_TRUE(again.problems.empty()) << seed << ":" << again.problems.front().file_line << ": "
                                          << again.problems.front().text;
      // Compares images, not texts: whatever spacing a LISTO value adds must disappear again when
      // the listing is tokenised.
      ASSERT_EQ(again.output, image.output) << "seed " << seed << " LISTO " << int(listo) << "\n" << listing.output;
    }
  }
}

TEST(Conversion, ListingIsWhatListPrints) {
  const std::string typed =
      "10 FOR I=1 TO 3\n20 REPEAT:P.I\n30 UNTIL TRUE\n40 NEXT\n50 GOTO 10\n60 REM caf\x82 \x8D\n";
  const Conversion image = TokeniseProgram(Bytes(typed));
  ASSERT_TRUE(image.problems.empty());
  EXPECT_EQ(ListProgram(Bytes(image.output), 1).output,
            "   10 FOR I=1 TO 3\n   20 REPEAT:PRINTI\n   30 UNTIL TRUE\n   40 NEXT\n   50 GOTO 10\n"
            "   60 REM caf\x82 \x8D\n");
  EXPECT_EQ(ListProgram(Bytes(image.output), 15).output,
            "   10 FOR I=1 TO 3\n   20   REPEAT:PRINTI\n   30   UNTIL TRUE\n   40 NEXT\n   50 GOTO 10\n"
            "   60 REM caf\x82 \x8D\n");
  // The listing of a listing is the listing: --list also tidies text.
  EXPECT_EQ(ListProgram(Bytes("20 P.\n10   END\n"), 1).output, "   10 END\n   20 PRINT\n");
}

// A line number 0 after GOTO and its kin is read and dropped, and digits
// after it stay digits: the listing puts a 0 back where it changes nothing
// else.
TEST(Conversion, PutsBackALineNumberZeroTheTokeniserDropped) {
  const Conversion image = TokeniseProgram(Bytes("10 GOTO0 10\n20 ON X GOTO 10,0, 20\n30 RESTORE 0 30\n"));
  ASSERT_TRUE(image.problems.empty());
  const Conversion listing = ListProgram(Bytes(image.output), 1);
  EXPECT_TRUE(listing.warnings.empty());
  EXPECT_EQ(listing.output, "   10 GOTO0 10\n   20 ON X GOTO 10,,0 20\n   30 RESTORE 0 30\n");
  EXPECT_EQ(TokeniseProgram(Bytes(listing.output)).output, image.output);
}

TEST(Conversion, ProblemsOfTheInput) {
  EXPECT_EQ(ListProgram(Bytes(std::string("\x0D\x0A\x00\xF1\x0E\x00\xFF\xFF", 8)), 1).problems.front().text,
            "Bad program");
  const Conversion bad = TokeniseProgram(Bytes("10 PRINT\nX\n"));
  ASSERT_EQ(bad.problems.size(), 1u);
  EXPECT_EQ(bad.problems.front().file_line, 2u);
  EXPECT_TRUE(bad.output.empty());
}

}  // namespace
}  // namespace lum
