// Any small program, run as lumbasic runs it: it ends (or is stopped by
// Escape once its budget is spent) in one of the ways out the interpreter
// handles itself, with no fault on the way. Statements may write into the
// running text (? ! $ at PAGE), move PAGE, LOMEM and HIMEM, and use files
// on a drive of the target's own.
//
// The first byte chooses the form:
//   bit 0 clear: the rest is typed at the prompt, lines ended by LF (lines
//     with a number are stored, the others run at once), then RUN;
//   bit 0 set: the rest is the text of program lines as bytes no tokeniser
//     need have written, one line per CR-ended piece (numbered 10, 20, ...),
//     saved as a program file and run from the command line.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/interpreter_harness.h"

namespace {

constexpr size_t kLongestLineText = 251;  // a line's length byte counts its 4 bytes of frame

// The program file: every piece a line with its length byte, its number
// (low byte first) and its CR, then the end marker.
std::vector<uint8_t> ProgramImage(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image;
  uint16_t number = 10;
  size_t start = 0;
  for (size_t i = 0; i <= size && number <= 32000; ++i) {
    if (i < size && data[i] != 0x0D) continue;
    const size_t length = std::min(i - start, kLongestLineText);
    image.push_back(uint8_t(length + 4));
    image.push_back(uint8_t(number));
    image.push_back(uint8_t(number >> 8));
    image.insert(image.end(), data + start, data + start + length);
    image.push_back(0x0D);
    number = uint16_t(number + 10);
    start = i + 1;
  }
  image.insert(image.end(), {0x00, 0xFF, 0xFF});
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static fuzz::ScratchDrive drive("execute");
  const std::string& directory = drive.Emptied();
  if (data[0] & 1) {
    const std::vector<uint8_t> image = ProgramImage(data + 1, size - 1);
    fuzz::WriteDriveFile(directory + "/P.LUM", image.data(), image.size());
    fuzz::RunLumBasic(directory, "", " P", 64);
  } else {
    fuzz::RunLumBasic(directory, std::string(reinterpret_cast<const char*>(data + 1), size - 1) + "\nRUN\n", "", 64);
  }
  return 0;
}
