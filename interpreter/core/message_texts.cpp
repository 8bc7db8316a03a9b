// Every text the interpreter prints as a message. Keywords and frequent
// phrases are stored as single bytes, which is why they are written in braces.
#include "interpreter/core/message_texts.h"

#include <array>
#include <stdexcept>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/core/keyword_tables.h"
#include "interpreter/core/tokens.h"

namespace lum {

namespace {

// A text's index is its error number, so an empty entry has to stay: without entries 2 and 3,
// "Mistake" would answer to error 2 instead of 4. Braces mark a name that EncodeName replaces by
// its stored bytes, and blanks inside them belong to the name, as in {No } and { space}. Text
// outside braces is copied byte for byte, like the blank in "{FOR} {variable}". Two numbers may
// share one text, as 54 and 56 do.
constexpr std::string_view kErrorTable[] = {
    "{No }room",                         // 0
    "{Out of}{ range}",                  // 1
    "",                                  // 2
    "",                                  // 3
    "Mistake",                           // 4
    "{Missing },",                       // 5
    "Type mismatch",                     // 6
    "{No }{FN}",                         // 7
    "",                                  // 8
    "{Missing }\"",                      // 9
    "{Bad }{DIM}",                       // 10
    "{DIM}{ space}",                     // 11
    "Not {LOCAL}",                       // 12
    "{No }{PROC}",                       // 13
    "Array",                             // 14
    "Subscript",                         // 15
    "Syntax error",                      // 16
    "Escape",                            // 17
    "Division by zero",                  // 18
    "String too long",                   // 19
    "Too big",                           // 20
    "-ve root",                          // 21
    "Log{ range}",                       // 22
    "Accuracy lost",                     // 23
    "Exp{ range}",                       // 24
    "",                                  // 25
    "{No such }{variable}",              // 26
    "{Missing })",                       // 27
    "{Bad }HEX",                         // 28
    "{No such }{FN}/{PROC}",             // 29
    "{Bad }call",                        // 30
    "Arguments",                         // 31
    "{No }{FOR}",                        // 32
    "Can't match {FOR}",                 // 33
    "{FOR} {variable}",                  // 34
    "",                                  // 35
    "{No }{TO}",                         // 36
    "",                                  // 37
    "{No }{GOSUB}",                      // 38
    "{ON} syntax",                       // 39
    "{ON}{ range}",                      // 40
    "{No such }line",                    // 41
    "{Out of} {DATA}",                   // 42
    "{No }{REPEAT}",                     // 43
    "",                                  // 44
    "{Missing }#",                       // 45
    "{No }{WHILE}",                      // 46
    "{No }{ENDWHILE}",                   // 47
    "Invalid function",                  // 48
    "File not found",                    // 49
    "Path not found",                    // 50
    "Too many open files",               // 51
    "Access denied",                     // 52
    "Channel",                           // 53
    "Memory corrupt",                    // 54
    "{Out of} memory",                   // 55
    "Memory corrupt",                    // 56
    "{Bad }environment",                 // 57
    "{Bad }format",                      // 58
    "{Bad }access code",                 // 59
    "{Bad }data",                        // 60
    "{Bad }Reserved",                    // 61
    "{Bad }disc drive",                  // 62
    "Cannot remove current directory",   // 63
    "Not same device",                   // 64
    "{No }more files",                   // 65
};

// In the order of the Msg enum, one text for each.
constexpr std::string_view kFixed[] = {
    "MS-DOS LUM BASIC    Version 3.06\r\nRunning on a virtual PC\r\n",  // Banner
    "{LINE}{ space}",                                                   // LineSpace
    "Silly",                                                            // Silly
    "{RENUMBER}{ space}",                                               // RenumberSpace
    "-ve {PTR}",                                                        // NegativePtr
    "Channel",                                                          // Channel
    "{Bad }string",                                                     // BadString
    "{EOF}",                                                            // Eof
    "{Bad }command",                                                    // BadCommand
    "Disk full",                                                        // DiskFull
    "Keyword not defined",                                              // KeywordNotDefined
    "{No }COMSPEC {variable} in Environment",                           // NoComspec
    "{SHELL} failed",                                                   // ShellFailed
    " at line ",                                                        // AtLine
    "Failed at ",                                                       // FailedAt
    "{Bad }program",                                                    // BadProgram
    "DOS error",                                                        // UnknownError
    "Not available",                                                    // NotAvailable
    "Machine code fault",                                               // MachineCodeFault
    "Help is available for keywords :",                                 // HelpHeading
    "Displaying help on keyword ",                                      // HelpOnKeyword
};

// The array takes its size from the texts listed, so a dropped or added entry stops the build
// here. Two swapped entries still pass, so a moved text has to be checked against its number.
static_assert(std::size(kErrorTable) == 66, "one message for each of errors 0-65");
// Compares counts alone: a new enumerator needs its text at the same place in kFixed, or the
// messages after it shift.
static_assert(std::size(kFixed) == size_t(Msg::kCount), "one text for each fixed message");

// The stored bytes of one braced name, added to `bytes`: a fragment marker,
// a token, or 0xFF and an extension token; the first entry of that name wins.
void EncodeName(std::string_view name, std::vector<uint8_t>& bytes) {
  // Fragments are searched first, then main keywords, then extension keywords, so a name present
  // in two lists takes the bytes of the earlier one. The comparison is exact, in case and in
  // blanks.
  const auto fragments = MessageFragments();
  for (size_t i = 0; i < fragments.size(); ++i) {
    if (fragments[i] == name) {
      // The marker carries the fragment's index, so reordering the fragments changes the stored
      // bytes, and whatever expands them has to count in the same order.
      bytes.push_back(uint8_t(kFirstFragmentMarker + i));
      return;
    }
  }
  for (const KeywordEntry& e : MainKeywords()) {
    if (e.name == name) {
      bytes.push_back(e.token);
      return;
    }
  }
  for (const KeywordEntry& e : ExtensionKeywords()) {
    if (e.name == name) {
      // The prefix byte has to come first: it tells a reader that the byte after it is an
      // extension token and not a main one.
      bytes.insert(bytes.end(), {token::kExtension, e.token});
      return;
    }
  }
  // Reached when all three searches fail, so a misspelt name or a forgotten blank in the tables
  // above is reported by name instead of being stored as plain text.
  throw std::logic_error("message names no keyword or fragment: " + std::string(name));
}

}  // namespace

std::span<const std::string_view> ErrorTableTexts() { return kErrorTable; }
std::span<const std::string_view> FixedMessageTexts() { return kFixed; }

// Appends to `bytes` without clearing it and adds no terminator, so an end mark is left to the
// caller; an empty source adds nothing. With "{No }room" the first pass copies no plain text,
// encodes the name "No " and drops 5 characters; the second finds no brace, copies the 4 of "room"
// and leaves the loop.
void EncodeMessage(std::string_view source, std::vector<uint8_t>& bytes) {
  while (!source.empty()) {
    const size_t open = source.find('{');
    // With no brace left, `open` is npos, and std::min brings it down to the remaining length so
    // that the whole rest is copied.
    bytes.insert(bytes.end(), source.begin(), source.begin() + std::min(open, source.size()));
    if (open == std::string_view::npos) break;
    const size_t close = source.find('}', open);
    // Left unchecked, npos + 1 would wrap to 0 below, and remove_prefix would take nothing off the
    // source.
    if (close == std::string_view::npos) throw std::logic_error("unclosed brace in a message");
    EncodeName(source.substr(open + 1, close - open - 1), bytes);
    source.remove_prefix(close + 1);
  }
}

}  // namespace lum
