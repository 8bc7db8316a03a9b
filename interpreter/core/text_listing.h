#pragma once
// A program kept as text, as LIST prints it and as editors and version
// control keep it: one line number and its text a line, ended by LF, CR LF
// or CR. A first line starting "#!" (a script's interpreter line) and blank
// lines are skipped; every other line is entered into the program store as
// if it had been typed at the prompt. A line that could not be typed or
// stored is reported with its line number in the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "interpreter/core/workspace.h"

namespace lum {

struct ListingProblem {
  size_t file_line;  // counted from 1, the "#!" line and blank lines included
  std::string text;
};

// A typed line as line entry makes it: its number, and its text tokenised
// in the LineBuffer.
struct TypedLine {
  uint16_t number = 0;
  std::array<uint8_t, 256> bytes{};
  size_t length = 0;
  std::span<const uint8_t> text() const { return std::span<const uint8_t>(bytes.data(), length); }
};

// Reads one line of a listing (its ending removed) as the immediate loop
// reads a typed one; what keeps it from being stored, otherwise. It must
// have a line number (1-65535). It may be longer than the 255 characters a
// line typed at the keyboard holds: its tokenised text must fit (LINE
// space), as a listing of abbreviated keywords needs.
std::variant<TypedLine, std::string> ReadTypedLine(std::span<const uint8_t> line);

// Enters every line of `listing` into the program at PAGE, in file order (a
// later line replaces an earlier one of the same number, a number alone
// deletes it), with room checked against `stack_position` as line entry
// does; then seals the end marker and clears the variables. The problems
// found, in file order; the program is to be used only when there are none.
std::vector<ListingProblem> EnterListing(const Workspace& ws, std::span<const uint8_t> listing,
                                         uint16_t stack_position);

// Splits text into its lines as a listing and piped input do: LF, CR LF and
// CR each end one line; a last line without an ending counts too.
std::vector<std::span<const uint8_t>> SplitLines(std::span<const uint8_t> text);

}  // namespace lum
