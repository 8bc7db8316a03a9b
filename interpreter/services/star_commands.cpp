// The star-command interpreter and the handlers of the short commands; the
// catalogue and the memory commands have files of their own.
#include "interpreter/services/star_commands.h"

#include <iterator>

#include "interpreter/core/console.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/exit_to_dos.h"
#include "interpreter/core/workspace.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/services/channels.h"
#include "interpreter/services/dos_calls.h"
#include "interpreter/services/file_names.h"
#include "interpreter/services/program_files.h"

namespace lum {
namespace {

constexpr uint8_t kErrorEof = 254;

void Leave(Interpreter& in, CommandText&) { ExitInterpreter(in); }

// DOS failures are ignored, so deleting a missing file is silent.
void Delete(Interpreter& in, CommandText& text) { dos::Delete(in, ParseFileName(text)); }

void ResetDisks(Interpreter& in, CommandText&) { dos::ResetDisks(in); }

void SelectDrive(Interpreter& in, CommandText& text) {
  const uint8_t c = text.SkipSpaces();
  int drive;
  if (c >= '0' && c <= '8') {
    drive = c - '0';
  } else {
    drive = (c & 0xDF) - 'A';
    if (drive < 0) RaiseBadCommand();
  }
  dos::SelectDrive(in, uint8_t(drive));
}

void Exec(Interpreter& in, CommandText& text) {
  if (text.SkipSpaces() == CommandText::kEnd) {
    in.ws.SetWord(ws::kExecChannel, 0);
    return;
  }
  in.ws.SetWord(ws::kExecChannel, OpenChannelOrRaise(in, ParseFileName(text), OpenMode::Input));
  in.exec_after_carriage_return = false;
}

void Spool(Interpreter& in, CommandText& text) {
  if (text.SkipSpaces() == CommandText::kEnd) {
    const uint16_t channel = in.ws.Word(ws::kSpoolChannel);
    in.ws.SetWord(ws::kSpoolChannel, 0);
    if (channel != 0) CloseChannel(in, channel);
    return;
  }
  in.ws.SetWord(ws::kSpoolChannel, OpenChannelOrRaise(in, ParseFileName(text), OpenMode::Output));
}

void Nothing(Interpreter&, CommandText&) {}

void Opt(Interpreter&, CommandText& text) { ParseFileName(text); }

// One name alone is refused: there is nothing to rename it to.
void Rename(Interpreter& in, CommandText& text) {
  const std::string from = ParseFileName(text);
  if (text.AtEnd()) RaiseBadCommand();
  text.Advance();
  if (text.SkipSpaces() == CommandText::kEnd) RaiseBadCommand();
  const std::string to = ParseFileName(text);
  dos::Require(dos::Rename(in, from, to));
}

void Type(Interpreter& in, CommandText& text) {
  const uint16_t channel = OpenChannelOrRaise(in, ParseFileName(text), OpenMode::Input);
  if (ChannelAtEnd(in, channel)) {
    // The first read would say "EOF"; the channel is not left open behind it.
    CloseChannel(in, channel);
    RaiseError(kErrorEof, Msg::Eof);
  }
  do {
    OutputChar(in, ChannelReadByte(in, channel));
    PollEscape(in);
  } while (!ChannelAtEnd(in, channel));
  CloseChannel(in, channel);
}

// The handler of each action, in the order of StarAction.
constexpr StarHandler kHandlers[] = {Leave,  Delete, StarCatalogue, ResetDisks, SelectDrive, Exec, Nothing,
                                     StarLoad, Opt,  Rename,        StarSave,   Spool,       Type};
static_assert(std::size(kHandlers) == size_t(StarAction::kCount));

}  // namespace

void ExecuteOsCommand(Interpreter& in, uint16_t at) {
  CommandText text = CommandText::FromWorkspace(in.ws, at);
  if (text.SkipSpaces() == '.') {
    text.Advance();
    StarCatalogue(in, text);
    return;
  }
  kHandlers[size_t(LookUpStarCommand(text).action)](in, text);
}

}  // namespace lum
