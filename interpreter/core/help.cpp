// HELP: every keyword in ten-column fields, or the help text of one keyword.
// The keyword argument arrives already tokenised, so a word that is no
// keyword shows up as plain characters.
#include "interpreter/core/code_image.h"
#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/token_printer.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/exec/statements.h"

namespace lum {
namespace {

constexpr unsigned kFieldWidth = 10;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kKeywordNotDefined = 255;

// The extension tokens that have keywords: the functions, then the statements.
struct TokenRange {
  uint8_t first, last;
};
constexpr TokenRange kExtensionKeywords[] = {{token::ext::kVarptr, token::ext::kWeek},
                                             {token::ext::kOsint, token::ext::kBye}};

void PrintLineFeedReturn(Interpreter& in) {
  PrintChar(in, kLineFeed);
  PrintChar(in, '\r');
}

void ListKeywords(Interpreter& in) {
  PrintMessage(in, Msg::HelpHeading);
  PrintLineFeedReturn(in);
  PrintLineFeedReturn(in);
  // Each field starts COUNT afresh and is padded by the length of its name,
  // which is what COUNT reaches; a WIDTH of 10 or less, which resets COUNT
  // inside a field, therefore cannot make the padding run on for ever.
  auto field = [&](std::string_view name, auto print) {
    in.ws.SetByte(ws::kCount, 0);
    print();
    for (size_t n = name.size(); n < kFieldWidth; ++n) PrintChar(in, ' ');
  };
  for (unsigned t = 0x80; t <= 0xFE; ++t) {
    if (t == token::kLineNumber) continue;
    field(TokenText(uint8_t(t)), [&] { PrintToken(in, uint8_t(t)); });
  }
  for (const TokenRange range : kExtensionKeywords) {
    for (unsigned x = range.first; x <= range.last; ++x)
      field(ExtensionTokenText(uint8_t(x)), [&] { PrintExtensionToken(in, uint8_t(x)); });
  }
  PrintLineFeedReturn(in);
}

void ShowKeywordHelp(Interpreter& in) {
  const uint8_t b = in.ws.Byte(in.position);
  const uint8_t follower = in.ws.Byte(uint16_t(in.position + 1));
  PrintMessage(in, Msg::HelpOnKeyword);
  uint16_t text;
  if (b == token::kExtension && follower >= 0x80) {
    PrintExtensionToken(in, follower);
    text = HelpTextOffset(follower, true);
    in.position = uint16_t(in.position + 2);
  } else {
    PrintToken(in, b);
    text = HelpTextOffset(b, false);
    ++in.position;
  }
  PrintLineFeedReturn(in);
  PrintMessage(in, text);
  PrintLineFeedReturn(in);
}

}  // namespace

// Only the end of the line (or a line number, which is no keyword) lists
// the keywords: ELSE is a keyword with a help text of its own, and ':' is a
// character like any other that did not tokenise.
void StatementHelp(Interpreter& in) {
  const uint8_t b = in.ws.Byte(in.position);
  if (b == '\r' || b == token::kLineNumber) {
    ListKeywords(in);
    if (b == token::kLineNumber) in.position = uint16_t(in.position + kLineNumberGroupSize);
    return;
  }
  if (b < 0x80) RaiseError(kKeywordNotDefined, Msg::KeywordNotDefined);
  ShowKeywordHelp(in);
}

}  // namespace lum
