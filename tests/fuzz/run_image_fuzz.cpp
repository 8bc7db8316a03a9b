// Any program file, loaded and run as lumbasic loads and runs one: the
// check of the image, then the statements it holds (until they end or Escape
// stops them once the budget is spent), all ending in one of the ways out the
// interpreter handles itself, with no fault on the way.
//
// The first byte chooses the way in: bit 0 clear, the file is named on the
// command line; set, it is typed: LOAD, LIST (the token printer on whatever
// the file holds), then RUN. The rest is the file.
#include <cstdint>
#include <string>

#include "tests/fuzz/interpreter_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static fuzz::ScratchDrive drive("run-image");
  const std::string& directory = drive.Emptied();
  fuzz::WriteDriveFile(directory + "/P.LUM", data + 1, size - 1);
  const bool typed = data[0] & 1;
  fuzz::RunLumBasic(directory, typed ? "LOAD \"P\"\nLIST\nRUN\n" : "", typed ? "" : " P", 64);
  return 0;
}
