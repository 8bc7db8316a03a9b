#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/bios/keyboard_services.h"
#include "platform/dos/process_exit.h"
#include "platform/host/input_reader.h"
#include "platform/host/key_decoder.h"
#include "platform/virtual_pc.h"

namespace pc {
namespace {

// Both ends of a pipe, closed at the end unless closed before.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    if (pipe(fd) != 0) ADD_FAILURE() << "no pipe";
  }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
  void Write(const std::string& bytes) {
    ASSERT_EQ(write(fd[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void CloseWriter() {
    close(fd[1]);
    fd[1] = -1;
  }
};

VirtualPcOptions OnPipes(int input_fd, int output_fd) {
  VirtualPcOptions o;
  o.console = VirtualPcOptions::Console::kPipe;
  o.input_fd = input_fd;
  o.output_fd = output_fd;
  o.use_host_environment = false;
  return o;
}

// The ways a program looks once at the keyboard; each answers the key seen.
enum class Look { kDosStatus, kDosDirectInput, kBiosPeek, kBiosPeekExtended };

std::optional<uint8_t> LookOnce(VirtualPc& pc, Look look) {
  Registers r;
  switch (look) {
    case Look::kDosStatus:
      r.ah() = 0x0B;
      pc.machine().Interrupt(0x21, r);
      if (r.al() != 0xFF) return std::nullopt;
      r.ah() = 0x08;
      pc.machine().Interrupt(0x21, r);
      return r.al();
    case Look::kDosDirectInput:
      r.ah() = 0x06;
      r.dl() = 0xFF;
      pc.machine().Interrupt(0x21, r);
      break;
    case Look::kBiosPeek:
    case Look::kBiosPeekExtended:
      r.ah() = look == Look::kBiosPeek ? 0x01 : 0x11;
      pc.machine().Interrupt(0x16, r);
      break;
  }
  if (r.zero()) return std::nullopt;
  return r.al();
}

// The virtual PC is new, so its reader thread has had no time to read: the
// look must still find the bytes that were in the pipe before it.
TEST(PipeConsole, ASingleLookSeesBytesAlreadyInThePipe) {
  for (Look look : {Look::kDosStatus, Look::kDosDirectInput, Look::kBiosPeek, Look::kBiosPeekExtended}) {
    Pipe in, out;
    in.Write("x");
    VirtualPc pc(OnPipes(in.fd[0], out.fd[1]));
    EXPECT_EQ(LookOnce(pc, look), uint8_t('x')) << "look " << int(look);
  }
}

// Nothing is waited for that is not on the input yet, nor after its end:
// a look then answers "no key" (many looks in a row finish at once).
TEST(PipeConsole, ALookWaitsForNothingThatIsNotInThePipe) {
  struct Case {
    std::string written;
    bool writer_closed;
    std::optional<uint8_t> first;
  };
  const Case cases[] = {
      {"", false, std::nullopt},
      {"", true, std::nullopt},
      {"x", true, uint8_t('x')},
  };
  for (const Case& c : cases) {
    Pipe in, out;
    in.Write(c.written);
    if (c.writer_closed) in.CloseWriter();
    VirtualPc pc(OnPipes(in.fd[0], out.fd[1]));
    EXPECT_EQ(LookOnce(pc, Look::kDosStatus), c.first) << "\"" << c.written << "\" closed " << c.writer_closed;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(LookOnce(pc, Look::kDosStatus), std::nullopt);
  }
}

// Decodes as a pipe does, but holds the reader up once it has read (the
// input is empty again while its key is not queued yet).
class HeldUpDecoder final : public InputDecoder {
 public:
  explicit HeldUpDecoder(std::promise<void>& read) : read_(read) {}
  void Feed(uint8_t byte, std::vector<HostEvent>& out) override {
    if (!told_) {
      told_ = true;
      read_.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    inner_.Feed(byte, out);
  }

 private:
  std::promise<void>& read_;
  PipeKeyDecoder inner_;
  bool told_ = false;
};

TEST(HostEventQueue, AwaitsBytesTheReaderHasTakenButNotYetQueued) {
  Pipe in, signals;
  in.Write("x");
  HostEventQueue queue;
  std::promise<void> read;
  std::future<void> has_read = read.get_future();
  InputReader reader(in.fd[0], std::make_unique<HeldUpDecoder>(read), queue, signals.fd[0]);
  has_read.wait();
  EXPECT_TRUE(queue.AwaitArrival([&] { return reader.InputWaiting(); }, std::chrono::seconds(30)));
  HostEvent e;
  ASSERT_TRUE(queue.TryPop(e));
  EXPECT_EQ(e, HostEvent::Key('x', ScanCodeFor('x')));
}

TEST(HostEventQueue, AwaitsNothingOnAnEmptyOrEndedInput) {
  Pipe in, signals;
  HostEventQueue queue;
  InputReader reader(in.fd[0], std::make_unique<PipeKeyDecoder>(), queue, signals.fd[0]);
  const auto waiting = [&] { return reader.InputWaiting(); };
  EXPECT_FALSE(queue.AwaitArrival(waiting, std::chrono::seconds(30)));
  in.CloseWriter();
  // The end of input is itself an event to wait for; after it, nothing is.
  EXPECT_TRUE(queue.AwaitArrival(waiting, std::chrono::seconds(30)));
  HostEvent e;
  ASSERT_TRUE(queue.TryPop(e));
  EXPECT_EQ(e.kind, HostEvent::Kind::kEndOfInput);
  EXPECT_FALSE(reader.InputWaiting());
  EXPECT_FALSE(queue.AwaitArrival(waiting, std::chrono::seconds(30)));
}

// A reader stopped by a backlog is told as soon as the program has taken
// the queue down to the low-water mark, by key or by urgent event.
TEST(HostEventQueue, ToldOfRoomWhenTakenDownToTheLowWaterMark) {
  HostEventQueue queue;
  int told = 0;
  queue.SetRoomNotify(2, [&] { ++told; });
  for (int i = 0; i < 4; ++i) queue.Push(HostEvent::Key('a', ScanCodeFor('a')));
  HostEvent e;
  ASSERT_TRUE(queue.TryPop(e));
  EXPECT_EQ(told, 0);
  ASSERT_TRUE(queue.TryPop(e));
  EXPECT_EQ(told, 1);
  ASSERT_TRUE(queue.TryPop(e));
  EXPECT_EQ(told, 1);
  queue.Push(HostEvent::Of(HostEvent::Kind::kResize, 0, true));
  queue.Push(HostEvent::Of(HostEvent::Kind::kResize, 0, true));
  std::vector<HostEvent> urgent;
  queue.TakeUrgent(urgent);
  EXPECT_EQ(urgent.size(), 2u);
  EXPECT_EQ(told, 2);
}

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
