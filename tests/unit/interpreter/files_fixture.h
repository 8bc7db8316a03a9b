#pragma once
// The runtime fixture with the DOS file layer on INT 21h: drive C: is a fresh
// temporary directory and D: another, and the channel block is allocated.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "interpreter/core/errors.h"
#include "platform/dos/file_services.h"
#include "runtime_fixture.h"

namespace lum::testing {

class RecordingDevices : public pc::StandardDevices {
 public:
  void ConsoleWrite(uint8_t ch) override { console += char(ch); }
  bool ConsoleInputReady() override { return false; }
  uint8_t ConsoleRead() override { return '\r'; }
  void PrinterWrite(uint8_t ch) override { printer += char(ch); }
  std::string console, printer;
};

class FilesRuntime : public Runtime {
 protected:
  static constexpr uint16_t kChannelSegment = 0x3000;

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("lumfiles-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "c");
    std::filesystem::create_directories(dir_ / "d");
    files_ = std::make_unique<pc::FileServices>(
        machine.memory(), pc::DriveMap::FromSpec("D=" + (dir_ / "d").string(), (dir_ / "c").string()), devices_);
    machine.SetVector(0x21, machine.AddNativeEntry([this](pc::Registers& r) { files_->Dispatch(r); }));
    in.channel_segment = kChannelSegment;
    in.ws.SetWord(ws::kChannelSegment, kChannelSegment);
  }
  void TearDown() override {
    files_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Files on drive C: by host name.
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / "c" / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream file(dir_ / "c" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir_ / "c" / name); }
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
  std::string ProgramBytes() {
    return std::string(reinterpret_cast<const char*>(in.ws.At(in.ws.page())), in.ws.top() - in.ws.page());
  }

  RecordingDevices devices_;
  std::filesystem::path dir_;
  std::unique_ptr<pc::FileServices> files_;
};

}  // namespace lum::testing
