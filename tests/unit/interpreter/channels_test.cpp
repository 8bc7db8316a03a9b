// The buffered channels and the unbuffered handles on a real directory.
#include "interpreter/host/channels.h"

#include <signal.h>
#include <sys/resource.h>

#include "dos_file_fixture.h"

namespace lum {
namespace {

class ChannelsTest : public testing::DosFileFixture {
 protected:
  uint16_t OpenOut(const std::string& name) { return OpenChannel(in_, name, OpenMode::Output); }
  void WriteText(uint16_t ch, const std::string& bytes) {
    for (char c : bytes) ChannelWriteByte(in_, ch, uint8_t(c));
  }
  std::string ReadToEnd(uint16_t ch) {
    std::string s;
    while (!ChannelAtEnd(in_, ch)) s += char(ChannelReadByte(in_, ch));
    return s;
  }
  const uint8_t* ChannelBlock() { return machine_.memory().At(kChannelSegment); }
};

std::string Pattern(size_t n) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + i / 256) & 0xFF);
  return s;
}

TEST_F(ChannelsTest, NewFileWrittenAndReadBack) {
  uint16_t ch = OpenOut("NEW.DAT");
  ASSERT_EQ(ch, 5);
  EXPECT_TRUE(ChannelAtEnd(in_, ch));
  EXPECT_EQ(ChannelExtent(in_, ch), 0u);
  std::string bytes = Pattern(300);
  WriteText(ch, bytes);
  EXPECT_EQ(ChannelExtent(in_, ch), 300u);
  EXPECT_EQ(ChannelPointer(in_, ch), 300u);
  SetChannelPointer(in_, ch, 0);
  EXPECT_FALSE(ChannelAtEnd(in_, ch));
  EXPECT_EQ(ChannelReadByte(in_, ch), uint8_t(bytes[0]));
  SetChannelPointer(in_, ch, 0);
  EXPECT_EQ(ReadToEnd(ch), bytes);
  EXPECT_EQ(ErrorOf([&] { ChannelReadByte(in_, ch); }), 254);
  EXPECT_TRUE(ChannelAtEnd(in_, ch));  // the failed read changed nothing
  EXPECT_EQ(ChannelPointer(in_, ch), 300u);
  CloseChannel(in_, ch);
  EXPECT_EQ(Get("NEW.DAT"), bytes);
}

TEST_F(ChannelsTest, ControlBlocksAndBuffersLieWhereTheLayoutSays) {
  Put("A.DAT", "abc");
  uint16_t five = OpenChannel(in_, "A.DAT", OpenMode::Input);
  uint16_t six = OpenChannel(in_, "A.DAT", OpenMode::Input);
  ASSERT_EQ(five, 5);
  ASSERT_EQ(six, 6);
  const uint8_t* cb5 = ChannelBlock();
  const uint8_t* cb6 = ChannelBlock() + 16;
  EXPECT_EQ(cb5[0], 0);     // not at the end
  EXPECT_EQ(cb5[1], 0xFF);  // open
  EXPECT_EQ(cb5[4], 3);     // length
  EXPECT_EQ(cb5[14] | (cb5[15] << 8), 0x0100);
  EXPECT_EQ(cb6[14] | (cb6[15] << 8), 0x0200);
  EXPECT_EQ(ChannelReadByte(in_, five), 'a');
  EXPECT_EQ(cb5[2], 0xFF);  // buffer valid
  EXPECT_EQ(cb5[12], 1);    // offset
  EXPECT_EQ(ChannelBlock()[0x100], 'a');
  CloseChannel(in_, five);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(cb5[i], 0) << i;
}

TEST_F(ChannelsTest, UpdateChangesOneByteAndKeepsTheLength) {
  std::string original = Pattern(1000);
  Put("BIG.DAT", original);
  uint16_t ch = OpenChannel(in_, "big.dat", OpenMode::Update);
  ASSERT_EQ(ch, 5);
  ChannelWriteByte(in_, ch, 'X');
  CloseChannel(in_, ch);
  std::string expected = original;
  expected[0] = 'X';
  EXPECT_EQ(Get("BIG.DAT"), expected);
  // A byte in the middle, reached with PTR#.
  ch = OpenChannel(in_, "BIG.DAT", OpenMode::Update);
  SetChannelPointer(in_, ch, 700);
  ChannelWriteByte(in_, ch, 'Y');
  SetChannelPointer(in_, ch, 10);
  EXPECT_EQ(ChannelReadByte(in_, ch), uint8_t(original[10]));
  CloseChannel(in_, ch);
  expected[700] = 'Y';
  EXPECT_EQ(Get("BIG.DAT"), expected);
}

TEST_F(ChannelsTest, PointerBeyondTheEndExtendsWithZeros) {
  Put("K.DAT", Pattern(1000));
  uint16_t ch = OpenChannel(in_, "K.DAT", OpenMode::Update);
  for (int i = 0; i < 600; ++i) ChannelReadByte(in_, ch);  // stale bytes in the buffer
  SetChannelPointer(in_, ch, 2000);
  EXPECT_EQ(ChannelExtent(in_, ch), 2000u);
  EXPECT_TRUE(ChannelAtEnd(in_, ch));
  ChannelWriteByte(in_, ch, 'Z');
  CloseChannel(in_, ch);
  std::string expected = Pattern(1000) + std::string(1000, '\0') + "Z";
  EXPECT_EQ(Get("K.DAT"), expected);
  EXPECT_EQ(ErrorOf([&] { SetChannelPointer(in_, 5, -1); }), 200);
}

TEST_F(ChannelsTest, ChannelChecksAndTheStandardHandles) {
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"EXT#1", [&] { ChannelExtent(in_, 1); }},       {"PTR#4", [&] { ChannelPointer(in_, 4); }},
      {"EOF#0", [&] { ChannelAtEnd(in_, 0); }},        {"BGET#5 closed", [&] { ChannelReadByte(in_, 5); }},
      {"BPUT#19 closed", [&] { ChannelWriteByte(in_, 19, 1); }}, {"CLOSE#2", [&] { CloseChannel(in_, 2); }},
      {"BGET#20", [&] { ChannelReadByte(in_, 20); }},  {"BGET#261", [&] { ChannelReadByte(in_, 261); }},
      {"PTR#7=0", [&] { SetChannelPointer(in_, 7, 0); }},
  };
  for (auto& c : cases) EXPECT_EQ(ErrorOf(c.call), 222) << c.what;
  ChannelWriteByte(in_, 1, 65);
  ChannelWriteByte(in_, 4, 'P');
  EXPECT_EQ(devices_.console, "A");
  EXPECT_EQ(devices_.printer, "P");
  EXPECT_EQ(ErrorOf([&] { ChannelReadByte(in_, 3); }), 254);  // nothing comes from AUX
}

TEST_F(ChannelsTest, FifteenChannelsAtMost) {
  for (int i = 0; i < 15; ++i) EXPECT_EQ(OpenOut("F" + std::to_string(i)), 5 + i);
  EXPECT_EQ(OpenOut("ONEMORE"), 0);
  EXPECT_EQ(OpenChannel(in_, "F1", OpenMode::Input), 0);
  CloseChannel(in_, 0);
  EXPECT_EQ(OpenOut("AGAIN"), 5);
  EXPECT_EQ(OpenChannel(in_, "MISSING", OpenMode::Input), 0);
  EXPECT_EQ(OpenChannel(in_, "MISSING", OpenMode::Update), 0);
  EXPECT_EQ(ErrorOf([&] { OpenChannelOrRaise(in_, "MISSING", OpenMode::Input); }), 49);
}

TEST_F(ChannelsTest, LargeFileByteByByte) {
  const size_t n = 70000;
  uint16_t ch = OpenOut("LARGE.DAT");
  std::string bytes = Pattern(n);
  WriteText(ch, bytes);
  EXPECT_EQ(ChannelExtent(in_, ch), n);
  CloseChannel(in_, ch);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "LARGE.DAT"), n);
  ch = OpenChannel(in_, "LARGE.DAT", OpenMode::Input);
  EXPECT_EQ(ChannelExtent(in_, ch), n);
  EXPECT_EQ(ReadToEnd(ch), bytes);
}

TEST_F(ChannelsTest, ClosingEndsSpoolAndExecAndFlushKeepsEverything) {
  uint16_t spool = OpenOut("SPOOL.TXT");
  uint16_t exec = OpenOut("EXEC.TXT");
  in_.ws.SetWord(ws::kSpoolChannel, spool);
  in_.ws.SetWord(ws::kExecChannel, exec);
  CloseChannel(in_, spool);
  EXPECT_EQ(in_.ws.Word(ws::kSpoolChannel), 0);
  EXPECT_EQ(in_.ws.Word(ws::kExecChannel), exec);
  CloseChannel(in_, 0);
  EXPECT_EQ(in_.ws.Word(ws::kExecChannel), 0);
  // Bytes still in a buffer when the interpreter is left reach the file.
  uint16_t a = OpenOut("A.TXT"), b = OpenOut("B.TXT");
  WriteText(a, Pattern(1000));
  WriteText(b, "short");
  FlushAllChannels(in_);
  EXPECT_EQ(Get("A.TXT"), Pattern(1000));
  EXPECT_EQ(Get("B.TXT"), "short");
  EXPECT_EQ(OpenOut("C.TXT"), 5);  // all closed
}

TEST_F(ChannelsTest, WritingToAReadOnlyChannelSaysAccessDenied) {
  Put("R.DAT", "read me");
  uint16_t ch = OpenChannel(in_, "R.DAT", OpenMode::Input);
  ChannelWriteByte(in_, ch, 'x');  // into the buffer only
  EXPECT_EQ(ErrorOf([&] { CloseChannel(in_, ch); }), 52);
  EXPECT_EQ(Get("R.DAT"), "read me");
  EXPECT_EQ(OpenOut("N.DAT"), 5);  // the channel was closed all the same
}

TEST_F(ChannelsTest, FullDiskSaysDiskFullAndKeepsWhatReachedTheFile) {
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 1000;
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  uint16_t ch = OpenOut("FULL.DAT");
  int error = ErrorOf([&] { WriteText(ch, Pattern(2000)); });
  int close_error = ErrorOf([&] { CloseChannel(in_, ch); });
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, 255);
  EXPECT_EQ(close_error, -1);  // nothing was left to write
  EXPECT_EQ(Get("FULL.DAT"), Pattern(1000));
}

}  // namespace
}  // namespace lum
