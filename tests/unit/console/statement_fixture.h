#pragma once
// Immediate lines run on a whole virtual PC with the real console: what a
// statement writes goes through DOS display output, the printer and *SPOOL
// exactly as at the prompt. Drive C: is a fresh temporary directory.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console_fixture.h"
#include "interpreter/core/code_image.h"
#include "interpreter/core/error_entry.h"
#include "interpreter/core/program_store.h"
#include "interpreter/core/tokeniser.h"
#include "interpreter/core/warm_start.h"
#include "interpreter/exec/execution_loop.h"
#include "interpreter/exec/program_stack.h"

namespace lum::testing {

class StatementTest : public ConsoleTest {
 protected:
  void SetUp() override {
    // A parameterised test's name holds a "/": one directory, not two.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    drive_ = std::filesystem::path(::testing::TempDir()) / ("lumscreen-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(drive_);
    std::filesystem::create_directories(drive_);
    pc::VirtualPcOptions o = ScriptedOptions("");
    o.start_directory = drive_.string();
    Configure(o);
    in_.reset();  // the old interpreter first: it leaves its machine's memory as it goes
    pc_ = std::make_unique<pc::VirtualPc>(o);
    in_ = std::make_unique<Interpreter>(pc_->machine());
    Interpreter& in = *in_;
    const uint16_t psp = pc_->psp_segment();
    in.ws = Workspace(pc_->machine().memory().At(psp), psp);
    in.code_segment = uint16_t(psp + 0x1000);
    InstallCodeImage(in);
    std::memset(in.ws.At(0x0100), 0, 0x10000 - 0x0100);
    in.ws.SetWord(ws::kHimem, ws::kDefaultHimem);
    in.ws.SetWord(ws::kPage, ws::kDefaultPage);
    in.ws.SetWord(ws::kAtPercent, 0x090A);
    in.ws.SetWord(ws::kMouseAbsent, 0xFFFF);
    pc::Registers resize;
    resize.ah() = 0x4A;
    resize.es = psp;
    resize.bx() = 0x154F;
    pc_->machine().Interrupt(0x21, resize);
    pc::Registers r;
    r.ah() = 0x48;
    r.bx() = 0x100;
    pc_->machine().Interrupt(0x21, r);
    in.channel_segment = r.ax();
    in.ws.SetWord(ws::kChannelSegment, r.ax());
    std::memset(pc_->machine().memory().At(r.ax()), 0, 0x1000);
    New(in.ws);
    ResetProgramStack(in);
    HookConsoleInterrupts(in);
  }
  virtual void Configure(pc::VirtualPcOptions&) {}
  void TearDown() override {
    in_.reset();
    pc_.reset();
    std::filesystem::remove_all(drive_);
  }

  // Runs an immediate line; returns the display bytes it wrote, an error's
  // report included.
  std::string Run(std::string_view line) {
    TakeOutput();
    Interpreter& in = *in_;
    try {
      ResetProgramStack(in);
      std::memcpy(in.ws.At(ws::kInputBuffer), line.data(), line.size());
      in.ws.SetByte(uint16_t(ws::kInputBuffer + line.size()), 0x0D);
      const uint16_t end = Tokenise(in.ws, ws::kInputBuffer, ws::kLineBuffer, true);
      in.funnel.LineBufferWritten();
      in.ws.SetByte(end, 0x0D);
      in.ws.SetByte(uint16_t(end + 1), 0);
      ExecuteTopLevel(in, ws::kLineBuffer);
    } catch (const WarmStart&) {
    } catch (const BasicError& e) {
      EnterError(in, e);
    }
    return TakeOutput();
  }
  // What PRINT shows for the expression, without the newline.
  std::string Value(std::string_view expression) {
    std::string out = Run("PRINT " + std::string(expression));
    if (out.size() >= 2 && out.substr(out.size() - 2) == "\r\n") out.resize(out.size() - 2);
    const size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? out : out.substr(first);
  }
  std::string File(const std::string& name) {
    std::ifstream file(drive_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
  }

  std::filesystem::path drive_;
};

}  // namespace lum::testing
