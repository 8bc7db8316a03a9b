// What the card's MIDI bytes and register writes become on the host: whole
// messages, log lines, a standard MIDI file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/host/midi_event_log.h"
#include "platform/host/midi_sink.h"

namespace midi::test {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::string_literals;

// Feeds the stream one byte at a time and collects each message as the assembler reports it, so
// the result is in order of completion, and a message cut off by the end of the stream does not
// appear.
std::vector<Bytes> Assemble(const Bytes& stream) {
  std::vector<Bytes> messages;
  pc::MidiMessageAssembler assembler([&](const pc::MidiMessage& m) { messages.emplace_back(m.sent().begin(), m.sent().end()); });
  for (uint8_t b : stream) assembler.Byte(b);
  return messages;
}

TEST(MidiMessages, StreamSplitsIntoMessages) {
  const struct {
    Bytes stream;
    std::vector<Bytes> messages;
  } cases[] = {
      {{0x93, 0x3C, 0x64, 0x83, 0x3C, 0x00}, {{0x93, 0x3C, 0x64}, {0x83, 0x3C, 0x00}}},
      {{0xCF, 0x05}, {{0xCF, 0x05}}},
      {{0x90, 0x3C, 0xF8, 0x64}, {{0xF8}, {0x90, 0x3C, 0x64}}},         // clock inside a message
      {{0x90, 0x3C, 0x64, 0x3E, 0x64}, {{0x90, 0x3C, 0x64}, {0x3E, 0x64}}},  // running status, as sent
      {{0xF0, 0x7E, 0x01, 0xF7, 0x40}, {{0xF0, 0x7E, 0x01, 0xF7}}},      // SysEx ends running status
      {{0x3C, 0x40}, {}},                                               // data with no status
  };
  // In the clock case F8 comes first because it is complete at once, while the note still waits
  // for its last byte.
  for (const auto& c : cases) EXPECT_EQ(Assemble(c.stream), c.messages);
}

// Only makes up a name; the file appears when a sink opens it. The process id keeps parallel runs
// apart, but within one process two live objects need different suffixes.
class TempFile {
 public:
  explicit TempFile(const char* suffix) : path_(std::filesystem::temp_directory_path() / ("lumsink" + std::to_string(getpid()) + suffix)) {}
  ~TempFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }
  std::string Text() const {
    // Opened afresh on each call, so it sees what has reached the file so far, even while a sink
    // still has it open.
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path path_;
};

TEST(MidiSinks, LogsHaveOneEventALineWithTheTick) {
  TempFile midi(".midi.log"), ay(".ay.log");
  {
    pc::MidiStream stream(pc::OpenMidiSink("log:" + midi.path()));
    for (uint8_t b : {0x93, 0x3C, 0x64}) stream.Byte(b, 0, 5);
    stream.Byte(0xF8, 0, 10);
    auto log = pc::GeneratorRegisterLog::Open(ay.path());
    ASSERT_TRUE(log);
    log->Write(5, 0, 0xE0);
    log->Write(25, 7, 0x3F);
  }
  EXPECT_EQ(midi.Text(), "5 93 3C 64\n10 F8\n");
  EXPECT_EQ(ay.Text(), "5 R00=E0\n25 R07=3F\n");
}

// The file keeps channel messages and SysEx in its own timing: 960 ticks a
// quarter at the tempo of the MIDI clock (24 clocks a quarter), from the
// pulse that led the first message. Clock bytes and system common messages
// stay out; it is a whole file after every event.
TEST(MidiSinks, StandardMidiFileKeepsTimeByTheClocksTempo) {
  TempFile smf(".mid");
  pc::MidiStream stream(pc::OpenMidiSink("smf:" + smf.path()));
  constexpr uint64_t kMs = 1'000'000, t0 = 1'000 * kMs;
  auto send = [&](uint64_t at_ms, Bytes bytes) {
    for (uint8_t b : bytes) stream.Byte(b, t0 + at_ms * kMs, at_ms);
  };
  stream.ClockPeriod(50.0 * kMs, t0 - 500 * kMs);  // a quarter is 1.2 s
  stream.ClockPulse(t0);
  send(0, {0xF8});
  stream.Byte(0x93, t0 + 320'000, 0);  // the note began on the wire just after the pulse
  send(1, {0x3C, 0x64});
  send(100, {0x83, 0x3C, 0x00});      // 80 ticks on
  send(100, {0xF2, 0x01, 0x02});      // song position: no place in a file
  send(150, {0xF0, 0x7E, 0x01});      // a SysEx cut short by the next message
  send(200, {0x90, 0x40, 0x40});
  stream.ClockPeriod(25.0 * kMs, t0 + 200 * kMs);  // twice the rate
  send(500, {0x80, 0x40, 0x00});      // 0.3 s is half a quarter now
  const std::string file = smf.Text();
  const Bytes bytes(file.begin(), file.end());
  const Bytes header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0, 'M', 'T', 'r', 'k'};
  ASSERT_GT(bytes.size(), header.size() + 4);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 18), header);
  const uint32_t length = bytes[18] << 24 | bytes[19] << 16 | bytes[20] << 8 | bytes[21];
  EXPECT_EQ(length, bytes.size() - 22);
  const Bytes events = {0x00, 0xFF, 0x03, 10, 'K', 'e', 'l', 'v', 'o', ' ', 'M', 'I', 'D', 'I',
                        0x00, 0xFF, 0x51, 0x03, 0x12, 0x4F, 0x80,  // 1 200 000 us a quarter
                        0x00, 0x93, 0x3C, 0x64,
                        0x50, 0x83, 0x3C, 0x00,
                        0x28, 0xF0, 0x03, 0x7E, 0x01, 0xF7,
                        0x28, 0x90, 0x40, 0x40,
                        0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0,  // 600 000 us
                        0x83, 0x60, 0x80, 0x40, 0x00,
                        0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(Bytes(bytes.begin() + 22, bytes.end()), events);
}

// Two days without a message is more than one delta time can say: the gap
// is bridged by restating the tempo, and the times still add up.
TEST(MidiSinks, AGapLongerThanADeltaIsBridged) {
  TempFile smf(".mid");
  {
    pc::MidiStream stream(pc::OpenMidiSink("smf:" + smf.path()));
    constexpr uint64_t kSecond = 1'000'000'000;
    stream.ClockPeriod(500'000'000.0 / 24, 0);  // 120 quarters a minute: 1920 ticks a second
    for (uint8_t b : {0x90, 0x3C, 0x64}) stream.Byte(b, kSecond, 0);
    for (uint8_t b : {0x80, 0x3C, 0x00}) stream.Byte(b, kSecond + 2 * 86400 * kSecond, 0);
  }
  const std::string file = smf.Text();
  const Bytes bytes(file.begin() + 22, file.end());
  // After the name and the note on: the longest delta and a tempo, then the rest.
  const Bytes tail = {0x00, 0x90, 0x3C, 0x64,
                      0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                      0x9E, 0x9A, 0x80, 0x01, 0x80, 0x3C, 0x00,
                      0x00, 0xFF, 0x2F, 0x00};
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_EQ(Bytes(bytes.end() - long(tail.size()), bytes.end()), tail);
}

// Runs `write` in a child whose files can grow to `limit` bytes at most (as
// on a full disk), with SIGXFSZ ignored as a program that checks its writes
// would have it; what the child told the user is in `told`.
template <typename Write>
void UnderFileSizeLimit(rlim_t limit, const TempFile& told, Write write) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    if (!std::freopen(told.path().c_str(), "w", stderr)) _exit(2);
    write();
    std::fflush(stderr);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

void ExpectToldOnce(const TempFile& told, const std::string& line) {
  const std::string notice = told.Text();
  EXPECT_NE(notice.find(line + "\n"), std::string::npos) << notice;
  EXPECT_EQ(notice.find('\n'), notice.size() - 1) << "told once: " << notice;
}

// The file system takes no more: the file ends with the last message it
// had room for, whole, and the user is told once.
TEST(MidiSinks, AStandardMidiFileTheDiskRefusesEndsWhole) {
  TempFile smf(".mid"), told(".told");
  UnderFileSizeLimit(1001, told, [&] {
    pc::MidiStream stream(pc::OpenMidiSink("smf:" + smf.path()));
    for (uint64_t i = 0; i < 1000; ++i)
      for (uint8_t b : {uint8_t(0x90), uint8_t(i % 128), uint8_t(0x64)}) stream.Byte(b, i * 10'000'000, i);
  });
  const std::string file = smf.Text();
  ASSERT_GT(file.size(), 22u);
  EXPECT_LE(file.size(), 1001u);
  const uint32_t track = uint32_t(uint8_t(file[18])) << 24 | uint8_t(file[19]) << 16 | uint8_t(file[20]) << 8 |
                         uint8_t(file[21]);
  EXPECT_EQ(file.compare(14, 4, "MTrk"), 0);
  EXPECT_EQ(22 + track, file.size());  // the track's length is the file's
  EXPECT_EQ(file.substr(file.size() - 3), "\xFF\x2F\x00"s);  // and it ends as a track ends
  ExpectToldOnce(told, smf.path() + ": File too large; the recording ends there");
}

// Both logs: the lines that fitted are there whole, the one cut short is
// gone, the user is told once, and the writer goes on without the log.
TEST(MidiSinks, ALogTheDiskRefusesEndsWithAWholeLineAndIsTold) {
  const struct {
    const char* name;
    std::function<void(const std::string& path)> write;
  } logs[] = {
      {"log:", [](const std::string& path) {
         pc::MidiStream stream(pc::OpenMidiSink("log:" + path));
         for (uint64_t i = 0; i < 1000; ++i)
           for (uint8_t b : {uint8_t(0x90), uint8_t(i % 128), uint8_t(0x64)}) stream.Byte(b, 0, i);
       }},
      {"KELVO_AY_LOG", [](const std::string& path) {
         auto log = pc::GeneratorRegisterLog::Open(path);
         if (!log) _exit(3);
         for (uint64_t i = 0; i < 1000; ++i) log->Write(i, uint8_t(i % 14), uint8_t(i));
       }},
  };
  for (const auto& log : logs) {
    SCOPED_TRACE(log.name);
    TempFile file(".log"), told(".told");
    UnderFileSizeLimit(1001, told, [&] { log.write(file.path()); });
    const std::string text = file.Text();
    ASSERT_GT(text.size(), 900u);
    EXPECT_LE(text.size(), 1001u);
    EXPECT_EQ(text.back(), '\n');
    ExpectToldOnce(told, file.path() + ": File too large; the log ends there");
  }
}

TEST(MidiSinks, UnopenableOrMissingSinksDropQuietly) {
  for (const char* spec : {"log:/nonexistent/dir/x.log", "smf:/nonexistent/x.mid", "alsa:NoSuchSynth", "bogus"}) {
    pc::MidiStream stream(pc::OpenMidiSink(spec));
    stream.Byte(0x90, 0, 0);
    stream.Byte(0x40, 0, 0);
    stream.Byte(0x40, 0, 0);
  }
}

}  // namespace
}  // namespace midi::test
