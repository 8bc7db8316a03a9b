#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/bios/keyboard_services.h"
#include "platform/dos/process_exit.h"
#include "platform/virtual_pc.h"

namespace pc {
namespace {

// A real pipe on both sides, on the host clock, with the reader thread.
TEST(PipeConsole, ReadsThePipeThenEndsAndWritesExactlyTheDisplayBytes) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(write(in[1], "A\r\nB", 4), 4);
  close(in[1]);
  {
    VirtualPcOptions o;
    o.console = VirtualPcOptions::Console::kPipe;
    o.input_fd = in[0];
    o.output_fd = out[1];
    o.use_host_environment = false;
    VirtualPc pc(o);
    std::string keys;
    Registers r;
    try {
      for (;;) {
        r.ah() = 0x08;
        pc.machine().Interrupt(0x21, r);
        keys += char(r.al());
        r.ah() = 0x02;
        r.dl() = uint8_t(r.al() + 1);
        pc.machine().Interrupt(0x21, r);
      }
    } catch (const EndOfInput&) {
    }
    EXPECT_EQ(keys, "A\rB");
  }
  close(out[1]);
  char buffer[16] = {};
  EXPECT_EQ(read(out[0], buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer), "B\x0e" "C");
  close(in[0]);
  close(out[0]);
}

TEST(PipeConsole, ClosedOutputEndsTheProgramQuietly) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);
  VirtualPcOptions o;
  o.console = VirtualPcOptions::Console::kPipe;
  o.input_fd = in[0];
  o.output_fd = out[1];
  o.use_host_environment = false;
  VirtualPc pc(o);
  Registers r;
  r.ah() = 0x02;
  r.dl() = 'x';
  pc.machine().Interrupt(0x21, r);
  try {
    pc.Flush();
    FAIL();
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.code, kOutputClosedExitCode);
  }
  pc.Flush();  // reported once; later output is dropped
  close(in[1]);
  close(in[0]);
  close(out[1]);
}

}  // namespace
}  // namespace pc
