#pragma once
// --list and --tokenise: a program file (tokenised or a listing, told apart
// by its contents) turned into the other form without starting the
// interpreter. The program is built in a Workspace of its own, laid out as
// the cold start lays one out, so that what fits here fits in a run.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "interpreter/core/text_listing.h"

namespace lum {

struct Conversion {
  std::string output;                    // the listing (LF line ends), or the image's bytes
  std::vector<ListingProblem> problems;  // nothing to write when any; file_line 0: the file as a whole
  std::vector<ListingProblem> warnings;  // written, but worth knowing (file_line: the program's line number)
};

// The listing as LIST prints it with LISTO `listo`, one LF after each line.
// Where a line's listing would not tokenise back to its bytes (a character
// of 80h or above where the tokeniser copies text as it is, in a REM, a DATA
// or a star command), those bytes are written as they are; a line that
// cannot be listed faithfully at all is a warning.
Conversion ListProgram(std::span<const uint8_t> file, uint8_t listo);

// The image SAVE would write of the program.
Conversion TokeniseProgram(std::span<const uint8_t> file);

}  // namespace lum
