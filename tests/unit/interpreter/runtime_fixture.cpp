/*
 * Builds an interpreter in the memory of a scripted virtual PC and drives it with text. The
 * constructor prepares the Workspace, the code image and a separate channel segment, and the
 * helpers then work on that state through `in`. Eval, Run and Store all go through Tokenise, which
 * leaves tokens in the LineBuffer for the next stage to read. Eval and Run turn a BasicError into
 * text, while Store lets it through.
 */
#include "runtime_fixture.h"

#include <cstring>
#include <span>

#include "interpreter/core/code_image.h"
#include "interpreter/core/error_entry.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/eval/number_format.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"

namespace lum::testing {

pc::VirtualPcOptions Runtime::Options() {
  pc::VirtualPcOptions o;
  o.console = pc::VirtualPcOptions::Console::kScripted;
  o.virtual_clock = true;
  o.initial_ticks = 0;
  o.use_host_environment = false;
  o.start_directory = ::testing::TempDir();
  return o;
}

Runtime::Runtime() {
  AttachDisplay(&pc.scripted_output());
  in.ws = Workspace(machine.memory().At(kPsp), kPsp);
  in.code_segment = uint16_t(kPsp + 0x1000);
  InstallCodeImage(in);
  const Workspace& ws = in.ws;
  // Starts at 0x0100 so that the 256-byte PSP at the bottom of the segment survives; code_segment
  // lies 0x1000 paragraphs (64 KB) higher, beyond the cleared range.
  std::memset(ws.At(0x0100), 0, 0x10000 - 0x0100);
  ws.SetWord(ws::kHimem, ws::kDefaultHimem);
  ws.SetWord(ws::kPage, ws::kDefaultPage);
  ws.SetWord(ws::kAtPercent, 0x090A);
  ws.SetByte(ws::kOptions, 0x3F);
  ws.SetWord(ws::kLastMessage, MessageOffset(Msg::Banner));
  pc::Registers resize;
  // DOS counts memory in 16-byte paragraphs. The program's own block is set to 0x154F0 bytes
  // first, leaving memory above it for function 0x48 to allocate.
  resize.ah() = 0x4A;
  resize.es = kPsp;
  resize.bx() = 0x154F;
  machine.Interrupt(0x21, resize);
  EXPECT_FALSE(resize.carry());
  pc::Registers r;
  r.ah() = 0x48;
  r.bx() = 0x100;
  machine.Interrupt(0x21, r);
  EXPECT_FALSE(r.carry());
  in.channel_segment = r.ax();
  ws.SetWord(ws::kChannelSegment, r.ax());
  std::memset(machine.memory().At(r.ax()), 0, 0x1000);
  New(in);
  // kOptions was set directly above, so the funnel has to be told separately.
  in.funnel.OptionsWritten();
  ResetProgramStack(in);
  TakeOutput();
}

void Runtime::Tokenise(std::string_view text, bool statement) {
  const Workspace& ws = in.ws;
  std::memcpy(ws.At(ws::kInputBuffer), text.data(), text.size());
  ws.SetByte(uint16_t(ws::kInputBuffer + text.size()), 0x0D);
  const uint16_t end = lum::Tokenise(ws, ws::kInputBuffer, ws::kLineBuffer, statement);
  in.funnel.LineBufferWritten();
  ws.SetByte(end, 0x0D);
  ws.SetByte(uint16_t(end + 1), 0);
  in.position = ws::kLineBuffer;
}

std::string Runtime::Eval(std::string_view expression) {
  try {
    Tokenise(expression);
    if (EvaluateExpression(in) == ValueType::String) {
      return "\"" + std::string(reinterpret_cast<const char*>(in.ws.At(ws::kStringAccumulator)), in.string_length) + "\"";
    }
    uint8_t text[kFormattedNumberMax];
    const int n = FormatNumber(in.number, in.ws.Dword(ws::kAtPercent), text);
    return std::string(reinterpret_cast<const char*>(text), size_t(n));
  } catch (const BasicError& e) {
    return "Error " + std::to_string(e.number) + ": " + MessageText(e.message);
  }
}

std::string Runtime::Run(std::string_view line) {
  TakeOutput();
  try {
    // An earlier Run on this fixture may have ended in an exception, so its leftover state is
    // reset first.
    ResetProgramStack(in);
    in.factor_depth = 0;
    in.ws.SetWord(ws::kOnErrorPosition, 0);
    Tokenise(line, true);
    ExecuteTopLevel(in, ws::kLineBuffer);
  } catch (const WarmStart&) {
  } catch (const BasicError& e) {
    EnterError(in, e);
  }
  return TakeOutput();
}

void Runtime::Store(std::string_view numbered_line) {
  size_t i = 0;
  uint16_t n = 0;
  while (i < numbered_line.size() && numbered_line[i] >= '0' && numbered_line[i] <= '9') {
    // For "10 PRINT", n goes 0, 1, 10 and i stops at the space; without leading digits n stays 0.
    n = uint16_t(n * 10 + (numbered_line[i++] - '0'));
  }
  while (i < numbered_line.size() && numbered_line[i] == ' ') ++i;
  Tokenise(numbered_line.substr(i), true);
  uint16_t end = ws::kLineBuffer;
  while (in.ws.Byte(end) != 0x0D) ++end;
  // The span excludes the CR that Tokenise wrote.
  StoreLine(in, n, std::span<const uint8_t>(in.ws.At(ws::kLineBuffer), end - ws::kLineBuffer));
}

}  // namespace lum::testing
