/*
 * Puts the program named at the start into the interpreter, from bytes already read or, when there
 * are none, through the DOS file layer. On either path the contents decide between entering a
 * listing and accepting a tokenised image. A listing always turns on the script settings; an image
 * does so only when exit_status asks for it.
 */
#include "interpreter/command_line/named_program.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "interpreter/command_line/program_file.h"
#include "interpreter/core/exit_to_dos.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/script_mode.h"
#include "interpreter/core/text_listing.h"
#include "interpreter/services/command_text.h"
#include "interpreter/services/file_names.h"
#include "interpreter/services/program_files.h"

namespace lum {
namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr size_t kLongestDosName = 255;

void BecomeScript(Interpreter& in, const NamedProgram& program) {
  in.script.exit_codes = true;
  in.script.end_with_program = true;
  in.script.quiet_echo = program.input_piped;
}

// The funnel is told of the change before the problems are looked at, because entering the listing
// has touched the program either way. On failure every problem is noted first, then the partly
// entered program is cleared and the interpreter is told to exit.
void EnterListingOrEnd(Interpreter& in, const NamedProgram& program, std::span<const uint8_t> listing) {
  BecomeScript(in, program);
  const std::vector<ListingProblem> problems = EnterListing(in.ws, listing, in.stack_top);
  in.funnel.ProgramChanged();
  in.funnel.VariablesCleared();
  if (problems.empty()) return;
  for (const ListingProblem& problem : problems) NoteListingProblem(in, problem.file_line, problem.text);
  New(in);
  ExitInterpreter(in);
}

// The name as CHAIN would read it from the name buffer.
std::string DosName(Interpreter& in, const std::string& name) {
  // A name of 300 characters is cut to 255, filling offsets 0 to 254 of the input buffer, and the
  // carriage return goes in at 255. Whatever the buffer held before is overwritten.
  const size_t length = std::min(name.size(), kLongestDosName);
  std::memcpy(in.ws.At(ws::kInputBuffer), name.data(), length);
  in.ws.SetByte(uint16_t(ws::kInputBuffer + length), kCarriageReturn);
  CommandText text = CommandText::FromWorkspace(in.ws, ws::kInputBuffer);
  return ParseFileName(text);
}

// The file that DOS finds is judged as a host file is; a listing longer
// than a load may read cannot be told from a damaged image, and is loaded
// as one.
void LoadDosProgram(Interpreter& in, const NamedProgram& program) {
  const uint16_t count = ReadProgramBytes(in, DosName(in, program.name));
  const std::span<const uint8_t> bytes(in.ws.At(in.ws.page()), count);
  if (count < LoadRoom(in) && KindOfProgram(bytes) == ProgramKind::kListing) {
    // bytes is a view of the workspace at PAGE, the very place where New and the entered lines
    // write, so the listing is copied out before either of them runs.
    const std::vector<uint8_t> listing(bytes.begin(), bytes.end());
    New(in);
    EnterListingOrEnd(in, program, listing);
    return;
  }
  // The image already lies at PAGE, where it was read, so it only has to be accepted with its byte
  // count.
  AcceptLoadedProgram(in, count);
}

}  // namespace

void LoadNamedProgram(Interpreter& in, const NamedProgram& program) {
  in.script.program_name = program.name;
  if (program.exit_status) BecomeScript(in, program);
  if (!program.bytes) {
    LoadDosProgram(in, program);
  } else if (KindOfProgram(*program.bytes) == ProgramKind::kListing) {
    EnterListingOrEnd(in, program, *program.bytes);
  } else {
    LoadProgramImage(in, *program.bytes);
  }
}

}  // namespace lum
