// Any file named on the command line or given to --list and --tokenise: the
// conversions end without a fault, and a listing that tokenises lists back
// as text that tokenises to the same bytes, with no line left unfaithful.
//
// Byte 0: the LISTO bits of the listing (low nibble). The rest is the file.
#include <cstdlib>
#include <span>

#include "interpreter/command_line/conversions.h"
#include "interpreter/command_line/program_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t listo = uint8_t((data[0] & 0x0F) | 0x01);  // the blank after the number keeps digits apart
  const std::span<const uint8_t> file(data + 1, size - 1);
  const lum::Conversion image = lum::TokeniseProgram(file);
  const lum::Conversion listing = lum::ListProgram(file, listo);
  if (image.problems.empty() != listing.problems.empty()) abort();
  if (!image.problems.empty() || lum::KindOfProgram(file) != lum::ProgramKind::kListing) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(image.output.data());
  const lum::Conversion relisted = lum::ListProgram(std::span<const uint8_t>(bytes, image.output.size()), listo);
  if (!relisted.problems.empty() || !relisted.warnings.empty()) abort();
  const auto* text = reinterpret_cast<const uint8_t*>(relisted.output.data());
  const lum::Conversion again = lum::TokeniseProgram(std::span<const uint8_t>(text, relisted.output.size()));
  if (!again.problems.empty() || again.output != image.output) abort();
  return 0;
}
