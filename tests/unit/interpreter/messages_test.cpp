/*
 * Checks the texts the interpreter prints and the code image that holds them. A message takes two
 * steps: an error number, a Msg or a keyword token becomes an offset into the image, and
 * MessageText expands the bytes found there into printable text. The expected texts are spelled
 * out in full, while some tests walk the raw bytes to pin down the stored form and its layout. The
 * last ones check the fixed entry points and run ExpandMessage on a small segment of their own.
 */
#include "interpreter/core/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "interpreter/core/code_image.h"
#include "interpreter/core/keyword_tables.h"

namespace lum {
namespace {

// Written out as the messages print, independently of how they are stored.
const char* const kPrinted[66] = {
    "No room", "Out of range", "", "", "Mistake", "Missing ,", "Type mismatch", "No FN", "",
    "Missing \"", "Bad DIM", "DIM space", "Not LOCAL", "No PROC", "Array", "Subscript", "Syntax error",
    "Escape", "Division by zero", "String too long", "Too big", "-ve root", "Log range", "Accuracy lost",
    "Exp range", "", "No such variable", "Missing )", "Bad HEX", "No such FN/PROC", "Bad call", "Arguments",
    "No FOR", "Can't match FOR", "FOR variable", "", "No TO", "", "No GOSUB", "ON syntax", "ON range",
    "No such line", "Out of DATA", "No REPEAT", "", "Missing #", "No WHILE", "No ENDWHILE",
    "Invalid function", "File not found", "Path not found", "Too many open files", "Access denied",
    "Channel", "Memory corrupt", "Out of memory", "Memory corrupt", "Bad environment", "Bad format",
    "Bad access code", "Bad data", "Bad Reserved", "Bad disc drive", "Cannot remove current directory",
    "Not same device", "No more files",
};

TEST(ErrorTable, EveryMessagePrintsAsWritten) {
  // The bound also indexes kPrinted, so a table that grows needs a new entry there, an empty
  // string where a number has no message.
  for (int n = 0; n <= kLastTableError; ++n)
    EXPECT_EQ(MessageText(ErrorMessageOffset(uint8_t(n))), kPrinted[n]) << "error " << n;
}

// Messages have no index: number n is reached by passing n zeros from the start of the table. An
// unused number must therefore keep its lone zero, or each message after it would move down by
// one.
TEST(ErrorTable, MessageNFollowsTheNthZero) {
  const std::span<const uint8_t> image = CodeImage();
  uint16_t at = ErrorTableOffset();
  for (int n = 0; n <= kLastTableError; ++n) {
    EXPECT_EQ(ErrorMessageOffset(uint8_t(n)), at) << n;
    while (image[at] != 0) ++at;
    ++at;
  }
}

// Pins the packed form by comparing raw bytes with the printed text. Error 29 prints "No such
// FN/PROC" from four bytes: 0x02 for "No such ", the token 0xA4 for FN, a plain slash and the
// token 0xF2 for PROC.
TEST(ErrorTable, KeywordsAndPhrasesAreStoredAsSingleBytes) {
  auto stored = [](uint8_t n) {
    const std::span<const uint8_t> image = CodeImage();
    std::vector<uint8_t> bytes;
    for (uint16_t a = ErrorMessageOffset(n); image[a] != 0; ++a) bytes.push_back(image[a]);
    return bytes;
  };
  EXPECT_EQ(stored(29), (std::vector<uint8_t>{0x02, 0xA4, '/', 0xF2}));
  EXPECT_EQ(stored(9), (std::vector<uint8_t>{0x01, '"'}));
  EXPECT_EQ(stored(1), (std::vector<uint8_t>{0x06, 0x04}));
  // "No ENDWHILE": an extension keyword takes two bytes, 0xFF and then its own token.
  EXPECT_EQ(stored(47), (std::vector<uint8_t>{0x07, 0xFF, 0xC4}));
  EXPECT_TRUE(stored(2).empty());
}

TEST(FixedMessages, PrintAsTheyShould) {
  const std::pair<Msg, const char*> cases[] = {
      {Msg::LineSpace, "LINE space"},
      {Msg::Silly, "Silly"},
      {Msg::RenumberSpace, "RENUMBER space"},
      {Msg::NegativePtr, "-ve PTR"},
      {Msg::Channel, "Channel"},
      {Msg::BadString, "Bad string"},
      {Msg::Eof, "EOF"},
      {Msg::BadCommand, "Bad command"},
      {Msg::DiskFull, "Disk full"},
      {Msg::KeywordNotDefined, "Keyword not defined"},
      {Msg::NoComspec, "No COMSPEC variable in Environment"},
      {Msg::ShellFailed, "SHELL failed"},
      {Msg::AtLine, " at line "},
      {Msg::FailedAt, "Failed at "},
      {Msg::BadProgram, "Bad program"},
      {Msg::UnknownError, "DOS error"},
      {Msg::NotAvailable, "Not available"},
      {Msg::HelpHeading, "Help is available for keywords :"},
      {Msg::HelpOnKeyword, "Displaying help on keyword "},
  };
  for (auto [m, text] : cases) EXPECT_EQ(MessageText(MessageOffset(m)), text) << int(m);
  const std::string banner = MessageText(MessageOffset(Msg::Banner));
  EXPECT_EQ(banner.substr(0, 34), "MS-DOS LUM BASIC    Version 3.06\r\n");
  EXPECT_EQ(banner.substr(banner.size() - 2), "\r\n");
  // Two newlines, one of them closing the first line and one at the very end, so the banner is
  // exactly two lines.
  EXPECT_EQ(std::count(banner.begin(), banner.end(), '\n'), 2);
}

TEST(Raising, CarriesTheNumberAndItsMessage) {
  try {
    RaiseErrorNumber(err::kDivisionByZero);
  } catch (const BasicError& e) {
    // The number is also the index into the table, where entry 18 is "Division by zero".
    EXPECT_EQ(e.number, 18);
    EXPECT_EQ(MessageText(e.message), "Division by zero");
  }
  try {
    // Number and message are given separately here. Looked up by number alone, 255 would print
    // "DOS error", so the handler must print from e.message and not from e.number.
    RaiseError(255, Msg::KeywordNotDefined);
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, 255);
    EXPECT_EQ(MessageText(e.message), "Keyword not defined");
  }
  // DOS error codes above 18 have no table message of their own.
  EXPECT_EQ(MessageText(ErrorMessageOffset(66)), "DOS error");
  EXPECT_EQ(MessageText(ErrorMessageOffset(255)), "DOS error");
}

TEST(HelpTexts, EveryKeywordHelpListsHasOne) {
  // The three of the original stay as they were.
  EXPECT_EQ(MessageText(HelpTextOffset(0x80, false)),
            "Operator giving logical or bitwise AND\n\rSyntax : <relational> AND <relational>");
  EXPECT_EQ(MessageText(HelpTextOffset(0x81, false)),
            "Operator giving result of integer division\n\rSyntax : <relational> DIV <relational>");
  EXPECT_EQ(MessageText(HelpTextOffset(0xC1, true)),
            "Gives list of keywords or help on a keyword\n\rSyntax : HELP or HELP <keyword>");
  // What HELP lists: the main tokens but the line-number token, and the two
  // runs of extension keywords. Each text is what it does, then its syntax,
  // each line short enough for a row of the screen.
  auto listed = [](unsigned t, bool ext) {
    // The same byte can name two keywords, one in each set, so the ext flag has to go along with
    // the token.
    return ext ? (t <= 0x89 || (t >= 0xC0 && t <= 0xD4)) : (t != 0x8D && t != 0xFF);
  };
  int with_text = 0;
  for (unsigned t = 0x80; t <= 0xFF; ++t) {
    for (bool ext : {false, true}) {
      const std::string text = MessageText(HelpTextOffset(uint8_t(t), ext));
      // A token that is not listed must still give an offset, one that leads to an empty text.
      if (!listed(t, ext)) {
        EXPECT_EQ(text, "") << std::hex << t << " " << ext;
        continue;
      }
      ++with_text;
      const size_t parting = text.find("\n\r");
      // Must stop the test here: the substr calls below would cut at meaningless places if the
      // parting were missing.
      ASSERT_NE(parting, std::string::npos) << std::hex << t << " " << ext << ": " << text;
      const std::string what = text.substr(0, parting), syntax = text.substr(parting + 2);
      EXPECT_FALSE(what.empty()) << text;
      EXPECT_EQ(syntax.rfind("Syntax : ", 0), 0u) << text;
      // With no further line break, the text is exactly two lines.
      EXPECT_EQ(syntax.find_first_of("\n\r"), std::string::npos) << text;
      EXPECT_LT(what.size(), 80u) << text;
      // The limit of 79 characters includes the nine of "Syntax : ".
      EXPECT_LT(syntax.size(), 80u) << text;
    }
  }
  // 128 main tokens less 0x8D and 0xFF make 126; the extension runs 0x80 to 0x89 and 0xC0 to 0xD4
  // add 10 and 21.
  EXPECT_EQ(with_text, 157);
  EXPECT_LE(CodeImage().size(), code::kRoomBytes);
}

TEST(CodeImage, EntryTablesSitAtTheirFixedOffsets) {
  const std::span<const uint8_t> image = CodeImage();
  // Each service entry jumps to PUSHF; CALL FAR (filled in when attached); RET.
  for (uint16_t at : {code::kProcessEntry, code::kExitToDos, code::kColdStart, code::kChannelClose}) {
    ASSERT_EQ(image[at], 0xE9) << at;
    // 0xE9 is a near jump whose 16-bit displacement counts from the next instruction, three bytes
    // on. An entry at 0x0100 with displacement 0x0020 leads to 0x0123; the cast wraps within the
    // segment as the processor does.
    const auto stub = uint16_t(at + 3 + (image[at + 1] | image[at + 2] << 8));
    EXPECT_LT(stub, code::kCodeSegmentWord) << at;
    EXPECT_EQ(image[stub], 0x9C) << at;
    EXPECT_EQ(image[stub + 1], 0x9A) << at;
    // CALL FAR is one opcode byte and four of address, so RET lies at 1 + 5. The address bytes are
    // not checked, as they depend on attaching.
    EXPECT_EQ(image[stub + 6], 0xC3) << at;
  }
  EXPECT_EQ(image[code::kReturnA], 0xC3);
  EXPECT_EQ(image[code::kReturnB], 0xC3);
  EXPECT_EQ(image[code::kMachineCodeReturn], 0xF1);
  EXPECT_LE(image.size(), code::kFreeCodeStart);
  EXPECT_EQ(image[code::kCodeSegmentWord], 0);
  const std::span<const uint8_t> keywords = KeywordTableBytes();
  EXPECT_TRUE(std::equal(keywords.begin(), keywords.end(), image.begin() + KeywordTableOffset()));
  const std::span<const uint8_t> ext = ExtensionKeywordTableBytes();
  EXPECT_TRUE(std::equal(ext.begin(), ext.end(), image.begin() + ExtensionKeywordTableOffset()));
  // The jump at kChannelClose fills three bytes, up to kChannelClose + 2; the keyword table must
  // not overlap it.
  EXPECT_GT(KeywordTableOffset(), code::kChannelClose + 2);
}

// The five bytes expand as A, BYE (0xFF 0xD4), PRINT (0xF1) and "Bad " (0x03). Reading on past the
// last one would leave the span.
TEST(ExpandMessage, EndsAtTheSegmentsEnd) {
  std::vector<uint8_t> segment{'A', 0xFF, 0xD4, 0xF1, 0x03};  // no zero: the span's end ends it
  std::string text;
  ExpandMessage(segment, 0, [&](uint8_t c) { text.push_back(char(c)); });
  EXPECT_EQ(text, "ABYEPRINTBad ");
}

}  // namespace
}  // namespace lum
