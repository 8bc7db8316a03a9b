// Random programs built from the control-flow, procedure and DATA keywords,
// some with bytes poked over them as ? would: every run ends in an error, an
// END or an Escape from the watchdog, never in a crash or a hang.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "interpreter/core/errors.h"
#include "interpreter/core/large_stack.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/tokens.h"
#include "interpreter/core/warm_start.h"
#include "platform/dos/process_exit.h"
#include "runtime_fixture.h"

namespace lum::testing {
namespace {

class FlowFuzz : public Runtime {};

// Statement and expression bytes of the Parts under test, the DATA text
// kinds, and a few that glue them together.
constexpr uint8_t kPieces[] = {
    token::kIf, token::kThen, token::kElse, token::kOn, token::kError, token::kOff, token::kGoto,
    token::kGosub, 0xF8 /* RETURN */, token::kFor, token::kTo, token::kStep, token::kNext,
    token::kRepeat, token::kUntil, token::kProc, token::kFn, token::kDef, 0xEA /* LOCAL */,
    token::kEndproc, token::kData, 0xF3 /* READ */, token::kRestore, token::kPrint, token::kTab,
    token::kSpc, 0xFF, 0xC3, 0xC4, '=', ':', ',', ';', '\'', '~', '"', '(', ')', '+', '-', '*', '<',
    '1', '2', '0', '.', 'A', 'B', 'x', '$', '%', '?', '!', ' ', ' '};

// A line-number group for one of the program's own lines, or another.
void AppendLineNumber(std::mt19937& random, std::vector<uint8_t>& text) {
  const auto group = EncodeLineNumber(uint16_t((random() % 8) * 10));
  text.insert(text.end(), group.begin(), group.end());
}

// Lines mostly start with a statement, so that most runs get past the first.
constexpr uint8_t kStatements[] = {token::kIf, token::kOn, token::kGoto, token::kGosub, 0xF8, token::kFor,
                                   token::kNext, token::kRepeat, token::kUntil, token::kProc, token::kDef,
                                   0xEA, token::kEndproc, token::kData, 0xF3, token::kRestore, token::kPrint};

std::vector<uint8_t> RandomText(std::mt19937& random) {
  std::vector<uint8_t> text;
  if (random() % 4 != 0) text.push_back(kStatements[random() % sizeof kStatements]);
  const int length = int(random() % 30);
  for (int i = 0; i < length; ++i) {
    const unsigned pick = random() % 16;
    if (pick == 0) {
      AppendLineNumber(random, text);
    } else if (pick == 1) {
      const uint8_t b = uint8_t(random());
      if (b != 0x0D) text.push_back(b);
    } else {
      text.push_back(kPieces[random() % sizeof kPieces]);
    }
  }
  return text;
}

TEST_F(FlowFuzz, RandomProgramsEndInAnErrorOrAnEnd) {
  std::mt19937 random(61221);
  for (int round = 0; round < 3000; ++round) {
    Run("NEW");
    for (uint16_t line = 10; line <= 70; line = uint16_t(line + 10)) {
      const std::vector<uint8_t> text = RandomText(random);
      StoreLine(in, line, text);
    }
    // Now and then a byte of the stored program is changed behind the store's back.
    if (random() % 3 == 0) {
      const uint16_t page = in.ws.page();
      in.ws.SetByte(uint16_t(page + random() % (in.ws.top() - page)), uint8_t(random()));
    }
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      for (int waited = 0; waited < 50 && !done; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      in.escape_flag = 0xFF;
    });
    try {
      RunWithLargeStack([&] { Run("RUN"); });
    } catch (const WarmStart&) {
    } catch (const pc::ProcessExit&) {
    } catch (const InputExhausted&) {
    }
    done = true;
    watchdog.join();
    in.escape_flag = 0;
  }
}

}  // namespace
}  // namespace lum::testing
