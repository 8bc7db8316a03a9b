// The tokeniser works on one line at a time and carries six flags from
// character to character; a keyword is looked for only where a word begins
// and outside quotes, REM, DATA, star commands and hexadecimal constants.
#include "interpreter/core/tokeniser.h"

#include <vector>

#include "interpreter/core/errors.h"
#include "interpreter/core/keyword_tables.h"
#include "interpreter/core/tokens.h"

namespace lum {

namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kQuote = 0x22;
constexpr uint32_t kLineNumberLimit = 65536;

// What a table entry's next byte means while its name is compared.
enum class Compare { Matched, Failed, Continue };

Compare CompareStep(uint8_t table_byte, uint8_t text_byte) {
  if (table_byte >= 0x80) return Compare::Matched;  // the name is exhausted
  if (table_byte != 0x00 && text_byte == table_byte) return Compare::Continue;
  if (IsNameChar(text_byte)) return Compare::Failed;
  return table_byte == 0x00 ? Compare::Matched : Compare::Failed;  // the conditional marker
}

// Tries the entry whose first name letter is at table[name]; that letter
// already equals text[0].
std::optional<size_t> TryEntry(std::span<const uint8_t> table, size_t name, std::span<const uint8_t> text) {
  for (size_t t = 1, k = name + 1;; ++t, ++k) {
    // The end of the walked part reads as the next entry's token.
    const uint8_t table_byte = k < table.size() ? table[k] : token::kAnd;
    const uint8_t text_byte = t < text.size() ? text[t] : kCarriageReturn;
    if (table_byte < 0x80 && text_byte == '.') return t + 1;  // abbreviation
    switch (CompareStep(table_byte, text_byte)) {
      case Compare::Matched: return t;
      case Compare::Failed: return std::nullopt;
      case Compare::Continue: break;
    }
  }
}

size_t NextEntry(std::span<const uint8_t> table, size_t name) {
  while (name < table.size() && table[name] < 0x80) ++name;
  return name;
}

// Where the walk of a table may begin for a given first character: at the
// first entry whose letter is not below it. The walk from there finds what
// the walk from the table's start finds, without passing the lower letters.
class KeywordIndex {
 public:
  explicit KeywordIndex(std::span<const uint8_t> table) : table_(table) {
    size_t entry = 0;
    for (unsigned c = 0; c < starts_.size(); ++c) {
      while (entry + 1 < table.size() && table[entry + 1] < c) entry = NextEntry(table, entry + 1);
      starts_[c] = entry;
    }
  }
  std::optional<KeywordMatch> Match(std::span<const uint8_t> text) const {
    if (text.empty()) return std::nullopt;
    return MatchKeywordFrom(table_, starts_[text[0] & 0x7F], text);
  }

 private:
  std::span<const uint8_t> table_;
  std::array<size_t, 0x80> starts_{};
};

const KeywordIndex& MainIndex() {
  static const KeywordIndex index(MatchableKeywordBytes());
  return index;
}

const KeywordIndex& ExtensionIndex() {
  static const KeywordIndex index(ExtensionKeywordTableBytes());
  return index;
}

struct TokeniserState {
  bool statement_start = false;
  bool hex_number = false;
  bool line_number_expected = false;
  bool in_name = false;
  bool literal_rest = false;
  bool in_quotes = false;
};

bool SetsLineNumberExpected(uint8_t t) {
  using namespace token;
  return t == kGoto || t == kGosub || t == kRestore || t == kTrace || t == kThen || t == kElse;
}

bool SetsStatementStart(uint8_t t) {
  using namespace token;
  return t == kThen || t == kElse || t == kRepeat || t == kError || t == ':';
}

// Step 10: what a written token (or copied character) means for what follows.
void AfterToken(TokeniserState& s, uint8_t t) {
  if (t == token::kRem || t == token::kData) s.literal_rest = true;
  if (t == token::kFn || t == token::kProc) s.in_name = true;
  if (t == '&') s.hex_number = true;
  if (SetsLineNumberExpected(t)) s.line_number_expected = true;
  if (SetsStatementStart(t)) s.statement_start = true;
}

class LineTokeniser {
 public:
  LineTokeniser(std::span<const uint8_t> source, uint8_t page_offset, bool statement_start,
                std::span<uint8_t, 256> out)
      : source_(source), page_offset_(page_offset), out_(out) {
    state_.statement_start = statement_start;
  }

  size_t Run() {
    for (;;) {
      // The room check comes first, for the closing carriage return too, so
      // that a line never holds more than 251 bytes.
      if (page_offset_ + written_ >= kLineSpaceLimit) RaiseError(err::kNoRoom, Msg::LineSpace);
      const uint8_t ch = At(pos_);
      if (ch == kCarriageReturn) return written_;
      Step(ch);
    }
  }

 private:
  uint8_t At(size_t i) const { return i < source_.size() ? source_[i] : kCarriageReturn; }
  void Write(uint8_t b) { out_[written_++] = b; }
  void Copy(uint8_t ch) {
    Write(ch);
    ++pos_;
  }

  void Step(uint8_t ch) {
    TokeniserState& s = state_;
    if (!IsNameChar(ch)) s.in_name = s.hex_number = false;
    if (ch == ' ' || ch == ',') return Copy(ch);
    if (ch >= 'G') s.hex_number = false;
    if (s.line_number_expected) {
      s.line_number_expected = false;
      if (ReadLineNumber()) return;
    }
    if (ch == kQuote) s.in_quotes = !s.in_quotes;
    if (s.hex_number || s.in_name || s.literal_rest || s.in_quotes) return Copy(ch);
    const bool statement_position = s.statement_start;
    s.statement_start = false;
    if (statement_position && ch == '*') {
      s.literal_rest = true;
      return Copy(ch);
    }
    WordAt(ch, statement_position);
  }

  // Step 5: digits here are a line number. False when there are none.
  bool ReadLineNumber() {
    size_t i = pos_;
    while (At(i) == ' ') ++i;
    if (At(i) < '0' || At(i) > '9') return false;
    uint32_t n = 0;
    for (; At(i) >= '0' && At(i) <= '9'; ++i) {
      n = n * 10 + (At(i) - '0');
      if (n >= kLineNumberLimit) RaiseErrorNumber(err::kTooBig);
    }
    pos_ = i;
    if (n != 0) {
      for (uint8_t b : EncodeLineNumber(uint16_t(n))) Write(b);
      state_.line_number_expected = true;
    }
    return true;
  }

  // Steps 8 to 10: a token, a keyword or a plain character.
  void WordAt(uint8_t ch, bool statement_position) {
    uint8_t t = ch;
    size_t length = 1;
    if (ch < 0x80) {
      const std::span<const uint8_t> text = source_.subspan(pos_);
      if (auto m = MainIndex().Match(text)) {
        t = m->token;
        length = m->length;
        if (statement_position && t >= token::kFirstPseudoVariable && t <= token::kLastPseudoVariable)
          t += token::kStatementFormOffset;
      } else if (auto x = ExtensionIndex().Match(text)) {
        Write(token::kExtension);
        Write(x->token);
        pos_ += x->length;
        return;
      } else if (IsNameLetter(ch)) {
        state_.in_name = true;
      }
    }
    AfterToken(state_, t);
    Write(t);
    pos_ += length;
  }

  std::span<const uint8_t> source_;
  uint8_t page_offset_;
  std::span<uint8_t, 256> out_;
  TokeniserState state_;
  size_t pos_ = 0;
  size_t written_ = 0;
};

}  // namespace

std::optional<KeywordMatch> MatchKeyword(std::span<const uint8_t> table, std::span<const uint8_t> text) {
  return MatchKeywordFrom(table, 0, text);
}

std::optional<KeywordMatch> MatchKeywordFrom(std::span<const uint8_t> table, size_t start,
                                             std::span<const uint8_t> text) {
  if (text.empty()) return std::nullopt;
  const uint8_t first = text[0];
  for (size_t entry = start; entry + 1 < table.size(); entry = NextEntry(table, entry + 1)) {
    const uint8_t letter = table[entry + 1];
    if (first < letter) return std::nullopt;  // first letters ascend; 0xFF 0xFF ends the table
    if (first > letter) continue;
    if (auto length = TryEntry(table, entry + 1, text)) return KeywordMatch{table[entry], *length};
  }
  return std::nullopt;
}

std::array<uint8_t, kLineNumberGroupSize> EncodeLineNumber(uint16_t n) {
  const uint8_t low = uint8_t(n), high = uint8_t(n >> 8);
  return {token::kLineNumber, uint8_t((((low & 0xC0) >> 2) | ((high & 0xC0) >> 4)) ^ 0x54),
          uint8_t((low & 0x3F) | 0x40), uint8_t((high & 0x3F) | 0x40)};
}

void EncodeLineNumber(const Workspace& ws, uint16_t n, uint16_t destination) {
  for (uint8_t b : EncodeLineNumber(n)) ws.SetByte(destination++, b);
}

uint16_t DecodeLineNumber(const Workspace& ws, uint16_t after_token) {
  const uint8_t bytes[3] = {ws.Byte(after_token), ws.Byte(uint16_t(after_token + 1)),
                            ws.Byte(uint16_t(after_token + 2))};
  return DecodeLineNumber(bytes);
}

size_t TokeniseText(std::span<const uint8_t> source, uint8_t page_offset, bool statement_start,
                    std::span<uint8_t, 256> out) {
  return LineTokeniser(source, page_offset, statement_start, out).Run();
}

uint16_t Tokenise(const Workspace& ws, uint16_t source, uint16_t destination, bool statement_start) {
  // The source is read into a copy first, so that tokenising in place (EVAL)
  // can never overwrite text that is still to be read.
  std::array<uint8_t, 256> line;
  std::vector<uint8_t> long_line;  // a source with no carriage return nearby
  std::span<const uint8_t> text;
  size_t length = 0;
  while (length < line.size() && (line[length] = ws.Byte(uint16_t(source + length))) != kCarriageReturn)
    ++length;
  if (length < line.size()) {
    text = std::span<const uint8_t>(line).first(length);
  } else {
    long_line.assign(line.begin(), line.end());
    for (uint32_t i = length; i < 0x10000; ++i) {
      const uint8_t b = ws.Byte(uint16_t(source + i));
      if (b == kCarriageReturn) break;
      long_line.push_back(b);
    }
    text = long_line;
  }
  std::array<uint8_t, 256> out;
  const size_t written = TokeniseText(text, uint8_t(destination), statement_start, out);
  for (size_t i = 0; i < written; ++i) ws.SetByte(uint16_t(destination + i), out[i]);
  return uint16_t(destination + written);
}

}  // namespace lum
