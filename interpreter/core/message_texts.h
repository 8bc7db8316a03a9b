#pragma once
// The source form of every message text of the code segment. Braces name
// what is stored as one byte: a MessageFragment ({No such }), a keyword
// ({FOR}) or an extension keyword ({WHILE}); everything else is stored as
// written. EncodeMessage turns this form into the stored bytes.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lum {

// Messages of errors 0-65 in number order.
std::span<const std::string_view> ErrorTableTexts();
// Fixed messages in the order of the Msg enum.
std::span<const std::string_view> FixedMessageTexts();

struct HelpTextSource {
  uint8_t token;
  bool extension;
  std::string_view text;
};
// The HelpTexts of the keywords (help_texts.cpp), in the form of the
// messages; a token that is no keyword has the empty text.
std::span<const HelpTextSource> HelpTextSources();

// The stored bytes of a text in source form, without the closing zero,
// added to the end of `bytes`.
void EncodeMessage(std::string_view source, std::vector<uint8_t>& bytes);

}  // namespace lum
