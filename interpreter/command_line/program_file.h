#pragma once
// The program file named on the command line. It is a host path, as a
// shell user types it (absolute, or relative to the current directory);
// DOS's habits still find it: a name without an extension is also tried
// with ".LUM", and a name that matches no file exactly is looked for whatever
// its case. Its contents decide how it is read, never its name.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lum {

enum class ProgramKind : uint8_t {
  kTokenised,  // an image of program memory, as SAVE writes it
  kListing,    // text, as LIST prints it
};

// A tokenised image is whole lines, each ending in CR, up to the end
// marker's zero byte. Anything else that holds no zero byte is text; the
// rest (a damaged image, most likely) is taken as tokenised, so that its
// load says "Bad program".
ProgramKind KindOfProgram(std::span<const uint8_t> bytes);

// No program and no listing is this long; reading stops here.
constexpr size_t kLongestProgramFile = 16u << 20;

struct ProgramFile {
  std::string path;  // the host file that was found and read
  std::vector<uint8_t> bytes;
  bool cut_short = false;  // longer than kLongestProgramFile
};

// The host file for `name`, read; nothing when there is no such file or it
// cannot be read (`problem` then says why, as strerror does).
std::optional<ProgramFile> ReadProgramFile(const std::string& name, std::string& problem);

}  // namespace lum
