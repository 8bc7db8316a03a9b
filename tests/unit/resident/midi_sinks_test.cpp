// What the card's MIDI bytes and register writes become on the host: whole
// messages, log lines, a standard MIDI file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/host/midi_event_log.h"
#include "platform/host/midi_sink.h"

namespace midi::test {
namespace {

using Bytes = std::vector<uint8_t>;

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
    // The stream and the register log live in this inner block so that both are closed before
    // their files are read below.
    pc::MidiStream stream(pc::OpenMidiSink("log:" + midi.path(), 0));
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

TEST(MidiSinks, StandardMidiFileIsCompleteAfterEveryMessage) {
  TempFile smf(".mid");
  pc::MidiStream stream(pc::OpenMidiSink("smf:" + smf.path(), 1'000'000'000));
  for (uint8_t b : {0x93, 0x3C, 0x64}) stream.Byte(b, 1'050'000'000, 5);  // 50 ms in
  stream.Byte(0xF8, 1'300'000'000, 30);
  // The stream is still open here: the length and end of track must already be right without a
  // close.
  const std::string file = smf.Text();
  const Bytes bytes(file.begin(), file.end());
  const Bytes header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xE8, 'M', 'T', 'r', 'k'};
  ASSERT_GT(bytes.size(), header.size() + 4);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 18), header);
  const uint32_t length = bytes[18] << 24 | bytes[19] << 16 | bytes[20] << 8 | bytes[21];
  // The 14-byte header chunk, the track's 4-byte tag and its 4-byte length make 22 bytes before
  // the track data.
  EXPECT_EQ(length, bytes.size() - 22);
  // Delta times hold seven bits a byte: 0x81 0x7A is 1 * 128 + 122 = 250. The clock byte is
  // wrapped as F7 01 F8, since a MIDI file has no direct event for it.
  const Bytes tail = {0x32, 0x93, 0x3C, 0x64, 0x81, 0x7A, 0xF7, 0x01, 0xF8, 0x00, 0xFF, 0x2F, 0x00};
  EXPECT_EQ(Bytes(bytes.end() - long(tail.size()), bytes.end()), tail);  // delta 50, then 250 ms, then the end
}

// There are no expectations: the test passes if opening each sink and sending it one whole note-on
// neither crashes nor throws.
TEST(MidiSinks, UnopenableOrMissingSinksDropQuietly) {
  for (const char* spec : {"log:/nonexistent/dir/x.log", "smf:/nonexistent/x.mid", "alsa:NoSuchSynth", "bogus"}) {
    pc::MidiStream stream(pc::OpenMidiSink(spec, 0));
    stream.Byte(0x90, 0, 0);
    stream.Byte(0x40, 0, 0);
    stream.Byte(0x40, 0, 0);
  }
}

}  // namespace
}  // namespace midi::test
