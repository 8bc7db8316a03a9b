/*
 * Turns name text into the eleven-byte fields and compares them. Parsing a pattern is forgiving: a
 * part that is too long is cut and a star becomes question marks. Converting a host name is strict
 * and refuses whatever would need cutting. Both kinds of result share one layout, so a pattern and
 * a name can be compared byte by byte; the remaining helpers work on text alone.
 */
#include "platform/dos/fcb_name.h"

#include <cstring>

namespace pc {
namespace {

constexpr std::string_view kTerminators = ".\"/\\[]:|<>+=;,";
constexpr std::string_view kSeparators = ":;.,=+";

// Zero, control characters and the space all fall under the first test, so padding after a name
// ends it too. Bytes from 80h up are unsigned here and stay part of a name.
bool IsTerminator(uint8_t c) { return c <= ' ' || kTerminators.find(char(c)) != std::string_view::npos; }
uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Fills one field from text at i; returns true when any character was taken.
bool ParseField(std::string_view text, size_t& i, uint8_t* field, size_t width) {
  size_t start = i, stored = 0;
  while (i < text.size() && !IsTerminator(uint8_t(text[i]))) {
    uint8_t c = uint8_t(text[i++]);
    if (c == '*') {
      while (stored < width) field[stored++] = '?';
    } else if (stored < width) {
      // Characters beyond the width are used up but not stored, so "LONGFILENAME.TXT" gives
      // LONGFILE and i still arrives at the dot.
      field[stored++] = Upper(c);
    }
  }
  return i > start;
}

}  // namespace

FcbParse ParseFcbName(std::string_view text, bool skip_separator) {
  FcbParse p;
  p.fields.fill(' ');
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (skip_separator && i < text.size() && kSeparators.find(text[i]) != std::string_view::npos) {
    ++i;
    while (i < text.size() && IsBlank(text[i])) ++i;
  }
  // "C:GAME" gives drive 2 and moves on to the G. Without a letter before the colon nothing is
  // skipped, and the colon then ends the name field.
  if (i + 1 < text.size() && text[i + 1] == ':') {
    uint8_t letter = Upper(uint8_t(text[i]));
    if (letter >= 'A' && letter <= 'Z') {
      p.drive = letter - 'A';
      i += 2;
    }
  }
  p.has_name = ParseField(text, i, p.fields.data(), 8);
  // The dot is used up even when no extension follows, so "GAME." consumes five characters and
  // leaves has_extension false.
  if (i < text.size() && text[i] == '.') {
    ++i;
    p.has_extension = ParseField(text, i, p.fields.data() + 8, 3);
  }
  p.consumed = i;
  for (uint8_t c : p.fields) p.wildcards |= c == '?';
  return p;
}

std::optional<FcbName> FcbNameOf(std::string_view host_name) {
  FcbName fields;
  fields.fill(' ');
  if (host_name == "." || host_name == "..") {
    std::memcpy(fields.data(), host_name.data(), host_name.size());
    return fields;
  }
  size_t dot = host_name.find('.');
  std::string_view base = host_name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : host_name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return std::nullopt;
  // A trailing dot, as in "GAME.", has no place in the fields and would otherwise look the same as
  // "GAME".
  if (dot != std::string_view::npos && ext.empty()) return std::nullopt;
  // The dot is itself a terminator, so a second one, left inside ext by the split at the first, is
  // refused here.
  for (std::string_view part : {base, ext})
    for (char c : part)
      if (IsTerminator(uint8_t(c)) || c == '*' || c == '?') return std::nullopt;
  for (size_t i = 0; i < base.size(); ++i) fields[i] = Upper(uint8_t(base[i]));
  for (size_t i = 0; i < ext.size(); ++i) fields[8 + i] = Upper(uint8_t(ext[i]));
  return fields;
}

bool MatchesPattern(const FcbName& pattern, const FcbName& name) {
  for (size_t i = 0; i < pattern.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::string ShortNameOf(std::string_view name) {
  const size_t dot = name.find('.');
  // With nothing before the first dot there is no base to cut, so the name comes back unchanged.
  if (dot == 0) return std::string(name);
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  extension = extension.substr(0, extension.find('.'));
  std::string cut(base.substr(0, 8));
  if (!extension.empty()) cut += "." + std::string(extension.substr(0, 3));
  return cut;
}

bool IsValidNewName(std::string_view name) {
  // No DOS name starts with a dot; on the host such a file would be hidden.
  if (name.empty() || name[0] == '.') return false;
  for (char c : name)
    if (uint8_t(c) < ' ' || std::string_view("\"*+,/:;<=>?[\\]|").find(c) != std::string_view::npos) return false;
  return true;
}

}  // namespace pc
