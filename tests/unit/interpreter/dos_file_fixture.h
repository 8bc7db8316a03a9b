#pragma once
// An interpreter on a virtual PC whose INT 21h reaches the DOS file layer,
// with drive C: on a fresh temporary directory. Enough for the channel and
// program-file code, which talk to nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "interpreter/core/errors.h"
#include "interpreter/core/interpreter.h"
#include "platform/dos/file_services.h"
#include "platform/machine/machine.h"

namespace lum::testing {

class RecordingDevices : public pc::StandardDevices {
 public:
  void ConsoleWrite(uint8_t ch) override { console += char(ch); }
  bool ConsoleInputReady() override { return false; }
  uint8_t ConsoleRead() override { return '\r'; }
  void PrinterWrite(uint8_t ch) override { printer += char(ch); }
  std::string console, printer;
};

class DosFileFixture : public ::testing::Test {
 protected:
  static constexpr uint16_t kWorkspaceSegment = 0x1000;
  static constexpr uint16_t kChannelSegment = 0x2000;

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lumfiles-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    files_ = std::make_unique<pc::FileServices>(machine_.memory(), pc::DriveMap::FromSpec("", dir_.string()),
                                                devices_);
    machine_.SetVector(0x21, machine_.AddNativeEntry([this](pc::Registers& r) { files_->Dispatch(r); }));
    in_.ws = Workspace(machine_.memory().At(kWorkspaceSegment), kWorkspaceSegment);
    in_.channel_segment = kChannelSegment;
    in_.ws.SetWord(ws::kChannelSegment, kChannelSegment);
  }
  void TearDown() override {
    files_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The error number a call raises, or -1 when it raises none.
  template <class F>
  int ErrorOf(F&& f) {
    try {
      f();
    } catch (const BasicError& e) {
      return e.number;
    }
    return -1;
  }

  pc::Machine machine_;
  RecordingDevices devices_;
  std::filesystem::path dir_;
  std::unique_ptr<pc::FileServices> files_;
  Interpreter in_{machine_};
};

}  // namespace lum::testing
