// The INT 80h link between processes: a handler serving on its socket in a
// thread of its own, callers on virtual PCs of their own.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/bios/timer_tick.h"
#include "platform/devices/timer.h"
#include "platform/host/resident_link_client.h"
#include "platform/host/resident_link_server.h"
#include "resident/linked_resident.h"

namespace midi::test {
namespace {

namespace link = pc::resident_link;

// A private runtime directory for the socket, so that a handler the user
// runs is never touched.
class RuntimeDirectory {
 public:
  RuntimeDirectory() {
    char name[] = "/tmp/lumlinkXXXXXX";
    path_ = mkdtemp(name);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) old_ = old;
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeDirectory() {
    if (old_.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_, old_;
};

// midires's resident life in a thread: the host clock, the card, the link.
class HandlerThread {
 public:
  HandlerThread() {
    std::string error;
    server_ = pc::ResidentLinkServer::Listen(error);
    EXPECT_TRUE(server_) << error;
    EXPECT_TRUE(pc_.handler().Install([](std::string_view) {}));
    thread_ = std::thread([this] {
      LinkedResident linked(pc_, *server_);
      while (!quit_ && !linked.stop_requested() && !server_->Superseded()) linked.RunOnce(2'000'000);
      stopped_ = true;
      server_.reset();
    });
  }
  ~HandlerThread() {
    quit_ = true;
    thread_.join();
  }
  ResidentState& state() { return pc_.handler().state(); }
  uint64_t ticks() { return pc_.handler().tick_handler().ticks(); }
  bool stopped() const { return stopped_; }

 private:
  ResidentPc pc_;
  std::unique_ptr<pc::ResidentLinkServer> server_;
  std::atomic<bool> quit_{false}, stopped_{false};
  std::thread thread_;
};

// A lumbasic's side: its own virtual PC with a timer, on the host's clock
// or on one the test moves.
struct Caller {
  Caller() = default;
  explicit Caller(std::unique_ptr<pc::Clock> clock) : machine(std::move(clock)) {}

  pc::Machine machine;
  pc::Timer timer{machine};
  pc::TimerTick bios_tick{machine, 0};

  pc::Registers Int80(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Registers r;
    r.ax() = ax, r.bx() = bx, r.cx() = cx, r.dx() = dx;
    machine.Interrupt(0x80, r);
    return r;
  }
  // Polls, as a running program does, until `done` (5 s at most); then
  // vector 80h.
  template <typename Done>
  pc::FarPointer PollUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done(machine.Vector(0x80)) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      machine.PollNow();
    }
    return machine.Vector(0x80);
  }
  bool SignedEntry() {
    const pc::FarPointer entry = machine.Vector(0x80);
    return machine.memory().Read16(entry.segment, uint16_t(entry.offset - 2)) == ('Q' | ('K' << 8));
  }
};

class ResidentLink : public ::testing::Test {
 protected:
  RuntimeDirectory runtime_;
};

TEST_F(ResidentLink, CallerFindsTheSignatureAndTheHandlersRate) {
  Caller caller;
  EXPECT_FALSE(pc::InstallResidentLinkIfListening(caller.machine));  // nobody listens yet
  HandlerThread handler;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine));
  const pc::FarPointer entry = caller.machine.Vector(0x80);
  EXPECT_EQ(caller.machine.memory().Read16(entry.segment, uint16_t(entry.offset - 2)), 'Q' | ('K' << 8));
  EXPECT_EQ(caller.timer.divisor(0), 11900u);

  caller.Int80(0x4000, 100);  // rate index 100: the caller's ticks follow the handler's
  EXPECT_EQ(caller.timer.divisor(0), 5950u);
}

// The handler's socket coming and going is learnt at the polls (from the
// file system): the vector follows it, back to what it was in between, and
// one entry serves every handler that comes.
TEST_F(ResidentLink, TheVectorFollowsHandlersComingAndGoing) {
  Caller caller;
  const pc::FarPointer before = caller.machine.Vector(0x80);
  ASSERT_FALSE(pc::InstallResidentLinkIfListening(caller.machine));
  auto handler = std::make_unique<HandlerThread>();
  const pc::FarPointer entry = caller.PollUntil([&](pc::FarPointer v) { return v != before; });
  ASSERT_NE(entry, before);
  EXPECT_TRUE(caller.SignedEntry());
  handler.reset();
  EXPECT_EQ(caller.PollUntil([&](pc::FarPointer v) { return v == before; }), before);
  handler = std::make_unique<HandlerThread>();
  EXPECT_EQ(caller.PollUntil([&](pc::FarPointer v) { return v == entry; }), entry);
  caller.Int80(0x4000, 100);
  EXPECT_EQ(caller.timer.divisor(0), 5950u);
}

TEST_F(ResidentLink, ProgramsOwnVectorIsLeftAlone) {
  Caller caller;
  ASSERT_FALSE(pc::InstallResidentLinkIfListening(caller.machine));
  const pc::FarPointer own{0x1234, 0x5678};
  caller.machine.SetVector(0x80, own);
  HandlerThread handler;
  caller.machine.PollNow();  // the first poll looks at once
  EXPECT_EQ(caller.machine.Vector(0x80), own);
}

TEST_F(ResidentLink, EnvelopeCallCarriesTheBytesBothWays) {
  HandlerThread handler;
  Caller caller;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine));
  pc::Memory& m = caller.machine.memory();
  const uint8_t bytes[13] = {0, 1, 0xFF, 0, 10, 10, 0, 63, 0xFF, 0, 0xFE, 126, 100};
  for (int i = 0; i < 13; ++i) m.Write8(0x2000, uint16_t(0x2E1 + i), bytes[i]);
  const pc::Registers r = caller.Int80(0x6003, 0x2E1, 0x2000);
  EXPECT_EQ(r.a.x, 0x6003);  // registers come back as they went
  EXPECT_EQ(m.Read8(0x2000, 0x2E1), 1);
  EXPECT_EQ(handler.state().envelopes[2].step_time, 1);
  EXPECT_EQ(handler.state().envelopes[2].decay_level, 100);
}

TEST_F(ResidentLink, CallReadLateComesAfterTheTicksThatFellDueBeforeIt) {
  ResidentPc pc(std::make_unique<pc::VirtualClock>(1'000'000'000));
  ASSERT_TRUE(pc.handler().Install([](std::string_view) {}));
  std::string error;
  auto server = pc::ResidentLinkServer::Listen(error);
  ASSERT_TRUE(server) << error;
  LinkedResident linked(pc, *server);
  std::vector<uint64_t> note_on_ticks;
  pc.card()->SetMidiObserver([&](uint8_t byte, uint64_t) {
    if (byte == 0x91) note_on_ticks.push_back(pc.handler().tick_handler().ticks());
  });
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address;
  ASSERT_TRUE(link::SocketAddress(link::SocketPath(), address));
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  linked.RunOnce(0);  // the connection is taken

  // Seven ticks, the beat at the fifth among them, fall due before the
  // handler gets to read the note: it must start at the beat after.
  auto& clock = static_cast<pc::VirtualClock&>(pc.clock().outside());
  clock.Advance(15 * pc.timer().divisor(0) * 1'000'000'000ull / pc::Timer::kInputHz / 2);
  link::Request note;
  note.ax = 0x2001, note.bx = 100, note.cx = 60, note.dx = 1;
  ASSERT_EQ(send(fd, &note, sizeof note, MSG_NOSIGNAL), ssize_t(sizeof note));
  linked.RunOnce(0);
  link::Reply reply;
  EXPECT_EQ(recv(fd, &reply, sizeof reply, 0), ssize_t(sizeof reply));
  EXPECT_EQ(pc.handler().tick_handler().ticks(), 7u);
  while (pc.handler().tick_handler().ticks() < 15) {
    clock.SleepUntil(pc.timer().NextTickDue());
    linked.RunOnce(0);
  }
  EXPECT_EQ(note_on_ticks, std::vector<uint64_t>{10});
  close(fd);
}

TEST_F(ResidentLink, FullQueueBlocksTheCallerUntilABeatPassTakesANote) {
  HandlerThread handler;
  Caller caller;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine));
  for (int i = 0; i < kQueueCapacity; ++i) caller.Int80(0x0001, 0xF1, 53, 1);
  // Ten notes queue without waiting: waiting for a beat each would take 50
  // ticks (the bound leaves room for a loaded machine).
  EXPECT_LT(handler.ticks(), 50u);
  caller.Int80(0x0001, 0xF1, 53, 1);
  EXPECT_GE(handler.ticks(), 10u);  // started at the first beat, taken off at the second
}

TEST_F(ResidentLink, BeatWaitReturnsAfterTheNextBeatPass) {
  HandlerThread handler;
  Caller caller;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine));
  const uint64_t before = handler.ticks();
  caller.Int80(0x5009);
  EXPECT_GE(handler.ticks(), before + 1);
  EXPECT_EQ(handler.state().beat_wait, 0);
}

TEST_F(ResidentLink, InterruptedWaitIsGivenUpAndTheHandlerGoesOn) {
  HandlerThread handler;
  Caller caller;
  int polls = 0;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine, [&polls] { return ++polls > 20; }));
  for (int i = 0; i < kQueueCapacity; ++i) caller.Int80(0x0002, 0xF1, 53, 255);
  caller.Int80(0x0002, 0xF1, 53, 255);  // would wait 255 beats
  EXPECT_EQ(handler.state().sound_queues[2].count, 10);
  polls = -1000000;
  caller.Int80(0x0012, 0xF1, 60, 1);  // the same caller goes on being served
  EXPECT_EQ(handler.state().sound_queues[2].count, 1);
}

// A socket where the handler's would be, taking callers into a queue of
// this length and accepting none of them unless the test does.
int ListenOnTheHandlersSocket(int backlog) {
  std::string error;
  EXPECT_TRUE(link::PrepareSocketDirectory(error)) << error;
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address;
  EXPECT_TRUE(link::SocketAddress(link::SocketPath(), address));
  EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(listen(fd, backlog), 0);
  return fd;
}

// A handler that answers the hello and then nothing more, as a stopped
// midires does once the caller is connected.
class SilentHandler {
 public:
  SilentHandler() : listen_fd_(ListenOnTheHandlersSocket(4)) {
    thread_ = std::thread([this] {
      const int fd = accept(listen_fd_, nullptr, nullptr);
      link::Request request;
      if (fd >= 0 && recv(fd, &request, sizeof request, 0) == ssize_t(sizeof request)) {
        link::Reply hello;
        hello.kind = link::Kind::kHello;
        hello.timer_divisor = 11900;
        send(fd, &hello, sizeof hello, MSG_NOSIGNAL);
      }
      while (!quit_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (fd >= 0) close(fd);
    });
  }
  ~SilentHandler() {
    quit_ = true;
    thread_.join();
    close(listen_fd_);
    unlink(link::SocketPath().c_str());
  }

 private:
  int listen_fd_ = -1;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

// The caller's time while it waits on a handler that says nothing: each
// look at Escape lets this much of it pass, however long the real wait is
// on a loaded machine, so the deadline is met exactly.
constexpr uint64_t kLookNs = 100'000'000;
constexpr uint64_t kDeadlineNs = uint64_t(link::kAnswerDeadlineMs) * 1'000'000;

TEST_F(ResidentLink, ASilentHandlerIsGivenUpAtTheDeadlineAndToldOnce) {
  SilentHandler silent;
  auto owned = std::make_unique<pc::VirtualClock>();
  pc::VirtualClock& clock = *owned;
  Caller caller(std::move(owned));
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine, [&clock] {
    clock.Advance(kLookNs);
    return false;
  }));
  ::testing::internal::CaptureStderr();
  const uint64_t start = clock.NowNs();
  caller.Int80(0x0001, 0xF1, 53, 20);
  const uint64_t first = clock.NowNs() - start;
  caller.Int80(0x0001, 0xF1, 53, 20);
  const uint64_t second = clock.NowNs() - start - first;
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_GE(first, kDeadlineNs);
  EXPECT_LE(first, kDeadlineNs + kLookNs);  // given up at the first look past it
  EXPECT_EQ(second, 0u);                    // the silent handler is not tried again
  EXPECT_EQ(told, "resident_tests: the resident sound handler does not answer; SOUND and ENVELOPE go on without it\n");
}

TEST_F(ResidentLink, EscapeFreesAWaitOnASilentHandlerAtOnce) {
  SilentHandler silent;
  // The caller's clock stands still: only Escape can end the wait.
  Caller caller(std::make_unique<pc::VirtualClock>());
  int polls = 0;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine, [&polls] { return ++polls > 10; }));
  ::testing::internal::CaptureStderr();
  caller.Int80(0x5007);
  EXPECT_EQ(polls, 11);                                     // at the first look after Escape
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // given up, not gone silent
}

// A stopped handler whose queue of callers is full: it takes no more
// connections, and a blocking connect would wait for ever.
class HandlerTakingNoCallers {
 public:
  HandlerTakingNoCallers() : listen_fd_(ListenOnTheHandlersSocket(0)) {
    sockaddr_un address;
    EXPECT_TRUE(link::SocketAddress(link::SocketPath(), address));
    for (int i = 0; i < 64; ++i) {
      const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        break;
      }
      waiting_.push_back(fd);
    }
  }
  ~HandlerTakingNoCallers() {
    for (int fd : waiting_) close(fd);
    close(listen_fd_);
    unlink(link::SocketPath().c_str());
  }

 private:
  int listen_fd_ = -1;
  std::vector<int> waiting_;
};

TEST_F(ResidentLink, AHandlerTakingNoCallersIsGivenUpAtTheDeadlineOrAtEscape) {
  HandlerTakingNoCallers stopped;
  using Outcome = pc::ResidentLinkClient::Outcome;
  Outcome outcome = Outcome::kAnswered;
  pc::VirtualClock clock;
  int polls = 0;
  EXPECT_EQ(pc::ResidentLinkClient::Connect({{}, [&polls] { return ++polls > 10; }, &clock}, &outcome), nullptr);
  EXPECT_EQ(outcome, Outcome::kInterrupted);
  EXPECT_EQ(polls, 11);  // at the first look after Escape, the clock standing still
  const auto waited_ns = [&clock, &outcome] {
    const uint64_t start = clock.NowNs();
    const auto passing = [&clock] {
      clock.Advance(kLookNs);
      return false;
    };
    EXPECT_EQ(pc::ResidentLinkClient::Connect({{}, passing, &clock}, &outcome), nullptr);
    return clock.NowNs() - start;
  };
  const uint64_t waited = waited_ns();
  EXPECT_EQ(outcome, Outcome::kSilent);
  EXPECT_GE(waited, kDeadlineNs);
  EXPECT_LE(waited, kDeadlineNs + kLookNs);
  // Known to be silent now: not waited for again.
  EXPECT_EQ(waited_ns(), 0u);
  EXPECT_EQ(outcome, Outcome::kSilent);
}

double SecondsFor(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The handler holds the eleventh note for the first one's 70 beats, longer
// than the deadline, and says so meanwhile: the caller waits it out.
TEST_F(ResidentLink, AHeldCallOutlastsTheDeadlineWhileTheHandlerSaysSo) {
  HandlerThread handler;
  Caller caller;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine, [] { return false; }));
  caller.Int80(0x0001, 0xF1, 53, 70);
  for (int i = 1; i < kQueueCapacity; ++i) caller.Int80(0x0001, 0xF1, 53, 1);
  ::testing::internal::CaptureStderr();
  const double held = SecondsFor([&] { caller.Int80(0x0001, 0xF1, 60, 1); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_GT(held, link::kAnswerDeadlineMs / 1000.0);
  EXPECT_EQ(handler.state().sound_queues[1].count, kQueueCapacity);  // the note went in
}

TEST_F(ResidentLink, GarbageAndVanishingCallersLeaveTheOthersServed) {
  HandlerThread handler;
  {
    // A caller that sends a record of the wrong size, one that leaves in
    // the middle of a waiting call, and one that floods.
    auto garbage = pc::ResidentLinkClient::Connect();
    ASSERT_TRUE(garbage);
    Caller leaving;
    ASSERT_TRUE(pc::InstallResidentLinkIfListening(leaving.machine, [] { return false; }));
    for (int i = 0; i < kQueueCapacity; ++i) leaving.Int80(0x0003, 0xF1, 53, 255);
  }
  const int raw = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address;
  ASSERT_TRUE(link::SocketAddress(link::SocketPath(), address));
  ASSERT_EQ(connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const char junk[7] = "abcdef";
  send(raw, junk, sizeof junk, MSG_NOSIGNAL);
  link::Request flood;
  flood.ax = 0x301F;
  flood.bx = 5;
  for (int i = 0; i < 200; ++i) send(raw, &flood, sizeof flood, MSG_NOSIGNAL | MSG_DONTWAIT);
  close(raw);

  Caller caller;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine));
  caller.Int80(0x2001, 100, 60, 1);
  caller.Int80(0x5007);
  // The note may already have been played and dequeued on a slow machine;
  // the slot it was written into keeps it either way.
  EXPECT_EQ(handler.state().midi_queues[1].entries[0].note, 60);
}

TEST_F(ResidentLink, RandomRecordsNeverStopTheHandler) {
  HandlerThread handler;
  std::mt19937 random(80);
  for (int round = 0; round < 200; ++round) {
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address;
    ASSERT_TRUE(link::SocketAddress(link::SocketPath(), address));
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::vector<uint8_t> record(random() % 2 ? sizeof(link::Request) : random() % 600);
    for (auto& b : record) b = uint8_t(random());
    if (record.size() == sizeof(link::Request) && random() % 2) {
      // Well-formed enough to be taken as a call, with anything in it but a
      // stop, and without a tick rate that would slow the test down.
      link::Request request;
      std::memcpy(&request, record.data(), sizeof request);
      request.magic = link::kMagic;
      request.kind = random() % 2 ? link::Kind::kCall : link::Kind::kCancel;
      if ((request.ax >> 8) == 0x40) request.ax = 0x2500;
      request.byte_count = uint16_t(link::CallerByteCount(request.ax));
      std::memcpy(record.data(), &request, sizeof request);
    }
    send(fd, record.data(), record.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
  }
  Caller caller;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine));
  caller.Int80(0x2007, 100, 61, 1);
  EXPECT_GE(handler.state().midi_queues[7].count, 1);
}

TEST_F(ResidentLink, ASecondHandlerTakesOverAndTheFirstStops) {
  auto first = std::make_unique<HandlerThread>();
  HandlerThread second;
  EXPECT_TRUE(first->stopped());
  first.reset();  // the first one must not take the socket with it
  Caller caller;
  ASSERT_TRUE(pc::InstallResidentLinkIfListening(caller.machine));
  caller.Int80(0x2004, 100, 60, 3);
  EXPECT_EQ(second.state().midi_queues[4].count, 1);
  EXPECT_TRUE(pc::ResidentLinkClient::StopHandler());
  EXPECT_FALSE(pc::ResidentLinkClient::StopHandler());
}

TEST_F(ResidentLink, SocketDirectoryMustBePrivate) {
  std::string error;
  ASSERT_TRUE(link::PrepareSocketDirectory(error)) << error;
  struct stat st {};
  ASSERT_EQ(stat(link::SocketDirectory().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  chmod(link::SocketDirectory().c_str(), 0755);
  EXPECT_FALSE(link::PrepareSocketDirectory(error));
  EXPECT_NE(error.find("0700"), std::string::npos);
  std::filesystem::remove(link::SocketDirectory());
  std::filesystem::create_directory_symlink("/tmp", link::SocketDirectory());
  EXPECT_FALSE(link::PrepareSocketDirectory(error));
  std::string listen_error;
  EXPECT_FALSE(pc::ResidentLinkServer::Listen(listen_error));
}

TEST_F(ResidentLink, PeersOfAnotherUserAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  // A listening socket in an open directory, so that only the credential
  // check can keep the other user out.
  const std::string path = runtime_.path() + "/open.sock";
  chmod(runtime_.path().c_str(), 0755);
  const int server = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address;
  ASSERT_TRUE(link::SocketAddress(path, address));
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  chmod(path.c_str(), 0777);
  ASSERT_EQ(listen(server, 1), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (setuid(65534) != 0) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    _exit(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : 1);
  }
  const int peer = accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  EXPECT_FALSE(link::PeerIsSameUser(peer));
  int status = 0;
  waitpid(child, &status, 0);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
  EXPECT_TRUE(link::PeerIsSameUser(pair[0]));
  for (int fd : {peer, server, pair[0], pair[1]}) close(fd);
}

}  // namespace
}  // namespace midi::test
