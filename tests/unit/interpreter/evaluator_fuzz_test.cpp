// Random tokenised text through the evaluator: every outcome is a result or
// a BasicError, and nothing outside the Workspace changes but what machine
// code (a USR of some address) wrote itself.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "interpreter/core/code_image.h"
#include "interpreter/core/errors.h"
#include "interpreter/core/messages.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/eval/evaluator.h"
#include "interpreter/exec/program_stack.h"
#include "platform/dos/process_exit.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class EvaluatorFuzz : public Runtime {};

// Bytes that make up expressions, weighted towards the interesting ones.
constexpr uint8_t kPieces[] = {'0', '1', '9', '.', 'E', '&', 'F', 'A', 'a', '%', '$', '(', ')', ',', '"',
                               '+', '-', '*', '/', '^', '<', '=', '>', '?', '!', ' ', ':', '@', '_', 'P',
                               0x80, 0x81, 0x82, 0x83, 0x84, 0x8D, 0x40, 0x94, 0xA4, 0xAC, 0xB3, 0xBB,
                               0xB8, 0xC6, 0xF1, 0xFF, 0xA0};

TEST_F(EvaluatorFuzz, RandomTextEndsInAValueOrAnError) {
  std::mt19937 random(20261221);
  const uint32_t workspace_start = uint32_t(kPsp) * 16;
  std::vector<uint8_t> before(machine.memory().At(0), machine.memory().At(0) + 0x100000);
  std::vector<bool> written_by_code(0x100000);
  machine.processor().SetWriteObserver([&](uint32_t linear, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i) written_by_code[(linear + i) & 0xFFFFF] = true;
  });
  // A fault's message is written into its place in the code segment.
  const uint32_t fault_text = uint32_t(in.code_segment) * 16 + MessageOffset(Msg::MachineCodeFault);
  Run("A=1:B$=\"x\":DIM C(3):D%=&600");
  int errors = 0;
  for (int round = 0; round < 20000; ++round) {
    const int length = int(random() % 40);
    uint16_t p = ws::kLineBuffer;
    for (int i = 0; i < length; ++i) {
      const bool raw = random() % 4 == 0;
      in.ws.SetByte(p++, raw ? uint8_t(random()) : kPieces[random() % sizeof kPieces]);
    }
    in.ws.SetByte(p++, 0x0D);
    in.ws.SetByte(p, 0);
    in.funnel.LineBufferWritten();
    ResetProgramStack(in);
    in.position = ws::kLineBuffer;
    try {
      EvaluateExpression(in);
    } catch (const BasicError&) {
      ++errors;
    } catch (const InputExhausted&) {
      // GET met the test keyboard's empty queue.
    } catch (const WarmStart&) {
      // USR of the cold- or warm-start entry.
    } catch (const pc::ProcessExit&) {
      // USR of the exit entry.
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " round " << round;
      throw;
    } catch (...) {
      std::string bytes;
      for (uint16_t a = ws::kLineBuffer; a < p; ++a) bytes += std::to_string(in.ws.Byte(a)) + " ";
      ADD_FAILURE() << "round " << round << ": " << bytes;
      throw;
    }
  }
  EXPECT_GT(errors, 0);
  const uint8_t* now = machine.memory().At(0);
  for (uint32_t a = 0; a < 0x100000; ++a) {
    if (a >= workspace_start && a < workspace_start + 0x10000) continue;
    if (a >= 0x0400 && a < 0x0500) continue;  // the BIOS data area (clock)
    if (written_by_code[a] || (a >= fault_text && a <= fault_text + kMachineCodeFaultTextMax)) continue;
    ASSERT_EQ(now[a], before[a]) << "changed outside the Workspace at " << a;
  }
}

}  // namespace
}  // namespace lum::testing
