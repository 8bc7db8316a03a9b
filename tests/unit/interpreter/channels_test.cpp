// The buffered channels and the unbuffered handles on a real directory.
#include "interpreter/services/channels.h"

#include <signal.h>
#include <sys/resource.h>

#include "files_fixture.h"
#include "interpreter/services/dos_calls.h"

namespace lum {
namespace {

// The channel functions are called directly here, and a file's contents are mostly compared only
// after a close or a flush, because until then the last bytes written may still sit in the
// channel's buffer.
class ChannelsTest : public testing::FilesRuntime {
 protected:
  uint16_t OpenOut(const std::string& name) { return OpenChannel(in, name, OpenMode::Output); }
  void WriteText(uint16_t ch, const std::string& bytes) {
    for (char c : bytes) ChannelWriteByte(in, ch, uint8_t(c));
  }
  // The end is tested before each read because a read at the end raises error 254 instead of
  // returning a marker.
  std::string ReadToEnd(uint16_t ch) {
    std::string s;
    while (!ChannelAtEnd(in, ch)) s += char(ChannelReadByte(in, ch));
    return s;
  }
  const uint8_t* ChannelBlock() { return machine.memory().At(kChannelSegment); }
};

// The i / 256 term shifts each 256-byte block by one, so byte 0 is 0 but byte 256 is 1. Without it
// all blocks would be equal, and a buffer loaded from the wrong block would go unnoticed.
std::string Pattern(size_t n) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + i / 256) & 0xFF);
  return s;
}

TEST_F(ChannelsTest, NewFileWrittenAndReadBack) {
  uint16_t ch = OpenOut("NEW.DAT");
  ASSERT_EQ(ch, 5);
  EXPECT_TRUE(ChannelAtEnd(in, ch));
  EXPECT_EQ(ChannelExtent(in, ch), 0u);
  // 300 bytes are more than one 256-byte buffer, so both the writing and the reading back cross a
  // block boundary.
  std::string bytes = Pattern(300);
  WriteText(ch, bytes);
  EXPECT_EQ(ChannelExtent(in, ch), 300u);
  EXPECT_EQ(ChannelPointer(in, ch), 300u);
  SetChannelPointer(in, ch, 0);
  EXPECT_FALSE(ChannelAtEnd(in, ch));
  EXPECT_EQ(ChannelReadByte(in, ch), uint8_t(bytes[0]));
  SetChannelPointer(in, ch, 0);
  EXPECT_EQ(ReadToEnd(ch), bytes);
  EXPECT_EQ(ErrorOf([&] { ChannelReadByte(in, ch); }), 254);
  EXPECT_TRUE(ChannelAtEnd(in, ch));  // the failed read changed nothing
  EXPECT_EQ(ChannelPointer(in, ch), 300u);
  CloseChannel(in, ch);
  EXPECT_EQ(Get("NEW.DAT"), bytes);
}

TEST_F(ChannelsTest, ControlBlocksAndBuffersLieWhereTheLayoutSays) {
  Put("A.DAT", "abc");
  uint16_t five = OpenChannel(in, "A.DAT", OpenMode::Input);
  uint16_t six = OpenChannel(in, "A.DAT", OpenMode::Input);
  ASSERT_EQ(five, 5);
  ASSERT_EQ(six, 6);
  // Control blocks are 16 bytes apart from the start of the segment, and buffers are 256 bytes
  // apart from 0x0100. At that spacing the fifteenth channel, 19, has its control block at 0xE0
  // and its buffer at 0xF00, which just fills 4096 bytes.
  const uint8_t* cb5 = ChannelBlock();
  const uint8_t* cb6 = ChannelBlock() + 16;
  EXPECT_EQ(cb5[0], 0);     // not at the end
  EXPECT_EQ(cb5[1], 0xFF);  // open
  EXPECT_EQ(cb5[4], 3);     // length
  EXPECT_EQ(cb5[14] | (cb5[15] << 8), 0x0100);
  EXPECT_EQ(cb6[14] | (cb6[15] << 8), 0x0200);
  EXPECT_EQ(ChannelReadByte(in, five), 'a');
  EXPECT_EQ(cb5[2], 0xFF);  // buffer valid
  EXPECT_EQ(cb5[12], 1);    // offset
  EXPECT_EQ(ChannelBlock()[0x100], 'a');
  CloseChannel(in, five);
  // Close must clear the whole control block, the open mark in byte 1 included.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(cb5[i], 0) << i;
}

TEST_F(ChannelsTest, UpdateChangesOneByteAndKeepsTheLength) {
  std::string original = Pattern(1000);
  Put("BIG.DAT", original);
  uint16_t ch = OpenChannel(in, "big.dat", OpenMode::Update);
  ASSERT_EQ(ch, 5);
  // Nothing has been read yet, so the write must first bring in the block around it; otherwise the
  // close would put back 'X' with the wrong bytes after it.
  ChannelWriteByte(in, ch, 'X');
  CloseChannel(in, ch);
  std::string expected = original;
  expected[0] = 'X';
  EXPECT_EQ(Get("BIG.DAT"), expected);
  // A byte in the middle, reached with PTR#.
  ch = OpenChannel(in, "BIG.DAT", OpenMode::Update);
  SetChannelPointer(in, ch, 700);
  ChannelWriteByte(in, ch, 'Y');
  // Byte 700 lies in the third block (512 to 767) and byte 10 in the first, so the read after this
  // move needs another block in the buffer, and the changed one must not be lost.
  SetChannelPointer(in, ch, 10);
  EXPECT_EQ(ChannelReadByte(in, ch), uint8_t(original[10]));
  CloseChannel(in, ch);
  expected[700] = 'Y';
  EXPECT_EQ(Get("BIG.DAT"), expected);
}

TEST_F(ChannelsTest, PointerBeyondTheEndExtendsWithZeros) {
  Put("K.DAT", Pattern(1000));
  uint16_t ch = OpenChannel(in, "K.DAT", OpenMode::Update);
  for (int i = 0; i < 600; ++i) ChannelReadByte(in, ch);  // stale bytes in the buffer
  // 2000 is 1000 past the old end and in another block than the 600 reads left in the buffer. The
  // gap must read as zeros, not as those stale bytes, and the file ends up 2001 bytes long.
  SetChannelPointer(in, ch, 2000);
  EXPECT_EQ(ChannelExtent(in, ch), 2000u);
  EXPECT_TRUE(ChannelAtEnd(in, ch));
  ChannelWriteByte(in, ch, 'Z');
  CloseChannel(in, ch);
  std::string expected = Pattern(1000) + std::string(1000, '\0') + "Z";
  EXPECT_EQ(Get("K.DAT"), expected);
  // Channel 5 is closed by now, yet the error is 200 and not 222: a negative pointer is refused
  // before the channel is checked.
  EXPECT_EQ(ErrorOf([&] { SetChannelPointer(in, 5, -1); }), 200);
}

TEST_F(ChannelsTest, ChannelChecksAndTheStandardHandles) {
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"EXT#1", [&] { ChannelExtent(in, 1); }},       {"PTR#4", [&] { ChannelPointer(in, 4); }},
      {"EOF#0", [&] { ChannelAtEnd(in, 0); }},        {"BGET#5 closed", [&] { ChannelReadByte(in, 5); }},
      {"BPUT#19 closed", [&] { ChannelWriteByte(in, 19, 1); }}, {"CLOSE#2", [&] { CloseChannel(in, 2); }},
      {"BGET#20", [&] { ChannelReadByte(in, 20); }},  {"BGET#261", [&] { ChannelReadByte(in, 261); }},
      {"PTR#7=0", [&] { SetChannelPointer(in, 7, 0); }},
  };
  for (auto& c : cases) EXPECT_EQ(ErrorOf(c.call), 222) << c.what;
  // Handles 1 and 4 take bytes without being opened, and the bytes show on the device at once,
  // with no close or flush.
  ChannelWriteByte(in, 1, 65);
  ChannelWriteByte(in, 4, 'P');
  EXPECT_EQ(devices_.console, "A");
  EXPECT_EQ(devices_.printer, "P");
  EXPECT_EQ(ErrorOf([&] { ChannelReadByte(in, 3); }), 254);  // nothing comes from AUX
}

TEST_F(ChannelsTest, FifteenChannelsAtMost) {
  for (int i = 0; i < 15; ++i) EXPECT_EQ(OpenOut("F" + std::to_string(i)), 5 + i);
  // A full table answers 0, as a missing file does below, so 0 alone does not tell the caller why
  // the open failed. Only OpenChannelOrRaise turns it into an error.
  EXPECT_EQ(OpenOut("ONEMORE"), 0);
  EXPECT_EQ(OpenChannel(in, "F1", OpenMode::Input), 0);
  CloseChannel(in, 0);
  EXPECT_EQ(OpenOut("AGAIN"), 5);
  EXPECT_EQ(OpenChannel(in, "MISSING", OpenMode::Input), 0);
  EXPECT_EQ(OpenChannel(in, "MISSING", OpenMode::Update), 0);
  EXPECT_EQ(ErrorOf([&] { OpenChannelOrRaise(in, "MISSING", OpenMode::Input); }), 49);
}

TEST_F(ChannelsTest, CloseAllClosesTheHandlesAProgramOpenedThroughDos) {
  Put("RAW.DAT", "raw");
  // A channel's number is its DOS handle. This raw open takes 5, so the next channel gets 6, and
  // CloseChannel with 0 has to cover raw handles and channels alike.
  ASSERT_EQ(dos::Open(in, "RAW.DAT", 0).value, 5u);
  ASSERT_EQ(OpenOut("CHANNEL.DAT"), 6);
  ASSERT_EQ(dos::Create(in, "MINE.DAT").value, 7u);
  WriteText(6, "buffered");
  CloseChannel(in, 0);
  EXPECT_EQ(Get("CHANNEL.DAT"), "buffered");
  for (uint16_t h : {5, 6, 7}) EXPECT_EQ(dos::Close(in, h).error, 6) << h;  // invalid handle
  EXPECT_EQ(OpenOut("NEXT.DAT"), 5);
  // DOS refuses to close the handles that are not open; that is not reported.
  EXPECT_EQ(ErrorOf([&] { CloseChannel(in, 0); }), -1);
  EXPECT_EQ(dos::Close(in, 5).error, 6);
}

TEST_F(ChannelsTest, LargeFileByteByByte) {
  // More than 65535, so the length and the pointer fail here if either is kept in 16 bits.
  const size_t n = 70000;
  uint16_t ch = OpenOut("LARGE.DAT");
  std::string bytes = Pattern(n);
  WriteText(ch, bytes);
  EXPECT_EQ(ChannelExtent(in, ch), n);
  CloseChannel(in, ch);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "c" / "LARGE.DAT"), n);
  ch = OpenChannel(in, "LARGE.DAT", OpenMode::Input);
  EXPECT_EQ(ChannelExtent(in, ch), n);
  EXPECT_EQ(ReadToEnd(ch), bytes);
}

TEST_F(ChannelsTest, ClosingEndsSpoolAndExecAndFlushKeepsEverything) {
  uint16_t spool = OpenOut("SPOOL.TXT");
  uint16_t exec = OpenOut("EXEC.TXT");
  in.ws.SetWord(ws::kSpoolChannel, spool);
  in.ws.SetWord(ws::kExecChannel, exec);
  // Closing one channel clears only the word that names it; closing all clears the other as well.
  CloseChannel(in, spool);
  EXPECT_EQ(in.ws.Word(ws::kSpoolChannel), 0);
  EXPECT_EQ(in.ws.Word(ws::kExecChannel), exec);
  CloseChannel(in, 0);
  EXPECT_EQ(in.ws.Word(ws::kExecChannel), 0);
  // Bytes still in a buffer when the interpreter is left reach the file.
  uint16_t a = OpenOut("A.TXT"), b = OpenOut("B.TXT");
  WriteText(a, Pattern(1000));
  WriteText(b, "short");
  FlushAllChannels(in);
  EXPECT_EQ(Get("A.TXT"), Pattern(1000));
  EXPECT_EQ(Get("B.TXT"), "short");
  EXPECT_EQ(OpenOut("C.TXT"), 5);  // all closed
}

TEST_F(ChannelsTest, WritingToAReadOnlyChannelSaysAccessDenied) {
  Put("R.DAT", "read me");
  uint16_t ch = OpenChannel(in, "R.DAT", OpenMode::Input);
  ChannelWriteByte(in, ch, 'x');  // into the buffer only
  // The refusal comes only when the buffer is written out, so the error surfaces at the close and
  // not at the write.
  EXPECT_EQ(ErrorOf([&] { CloseChannel(in, ch); }), 52);
  EXPECT_EQ(Get("R.DAT"), "read me");
  EXPECT_EQ(OpenOut("N.DAT"), 5);  // the channel was closed all the same
}

TEST_F(ChannelsTest, FullDiskSaysDiskFullAndKeepsWhatReachedTheFile) {
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit limit = old_limit;
  // Three full blocks make 768 bytes, so the fourth is cut after 232 and the write comes up short
  // in mid-block.
  limit.rlim_cur = 1000;
  // The default action of SIGXFSZ ends the process; ignored, it lets the write fail with an error
  // that can be checked.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  uint16_t ch = OpenOut("FULL.DAT");
  int error = ErrorOf([&] { WriteText(ch, Pattern(2000)); });
  int close_error = ErrorOf([&] { CloseChannel(in, ch); });
  // The limit holds for the whole process, so it is lifted before any check can fail and write its
  // report.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, 255);
  EXPECT_EQ(close_error, -1);  // nothing was left to write
  EXPECT_EQ(Get("FULL.DAT"), Pattern(1000));
}

}  // namespace
}  // namespace lum

namespace lum::testing {
namespace {

class ChannelKeywords : public FilesRuntime {};

TEST_F(ChannelKeywords, OpenReadWriteFromBasic) {
  // The first number is right-justified in ten columns and those after a semicolon follow
  // unpadded: channel 5, EOF true as -1, length 0.
  EXPECT_EQ(Run("X=OPENOUT \"DATA\":PRINT X;EOF#X;EXT#X"), "         5-10\r\n");
  EXPECT_TRUE(Exists("DATA.LUM"));
  // BPUT# keeps the low byte of I, so I=256 writes 0 and I=300 writes 44, the last byte that the
  // REPEAT loop below prints.
  EXPECT_EQ(Run("FOR I=1 TO 300:BPUT#X,I:NEXT:PRINT EXT#X;PTR#X"), "       300300\r\n");
  EXPECT_EQ(Run("PTR#X=0:PRINT EOF#X;BGET#X;BGET#X"), "         012\r\n");
  // PTR#= takes the channel's low byte only, as stored programs may rely on;
  // PTR# as a function reads all 16 bits, so 256 + X is no channel there.
  EXPECT_EQ(Run("PTR#(256+X)=10:PRINT PTR#X;BGET#X"), "        1011\r\n");
  EXPECT_EQ(Run("PRINT PTR#(256+X)"), "\r\nChannel\r\n");
  EXPECT_EQ(Run("CLOSE#X:PRINT OPENIN \"NOFILE\";OPENUP \"NOFILE\""), "         00\r\n");
  EXPECT_EQ(Get("DATA.LUM").size(), 300u);
  EXPECT_EQ(Run("Y=OPENIN \"data\":PRINT Y;EXT#Y:CLOSE#0"), "         5300\r\n");
  EXPECT_EQ(Run("PRINT BGET 5"), "\r\nMissing #\r\n");
  EXPECT_EQ(Run("PRINT EXT#1"), "\r\nChannel\r\n");
  // What goes to handle 1 lands in the device's record, not in the text Run returns, hence the
  // empty string.
  EXPECT_EQ(Run("BPUT#1,65"), "");
  EXPECT_EQ(devices_.console, "A");
  EXPECT_EQ(Run("Z=OPENIN \"DATA\":REPEAT:B=BGET#Z:UNTIL EOF#Z:PRINT B:B=BGET#Z"),
            "        44\r\n\r\nEOF\r\n");
}

TEST_F(ChannelKeywords, PrintAndInputRecordsRoundTrip) {
  Run("X=OPENOUT \"REC\":PRINT#X,1.5,\"ABC\",42,\"\":CLOSE#X");
  // Each number takes 5 bytes and each string one more than its length: 1.5, "ABC", 42 and the
  // empty string make 15.
  EXPECT_EQ(Get("REC.LUM").size(), 5u + 4u + 5u + 1u);
  EXPECT_EQ(Run("X=OPENIN \"REC\":INPUT#X,A,B$,C%,D$:CLOSE#X:PRINT A;B$;C%;LEN D$"), "       1.5ABC420\r\n");
}

}  // namespace
}  // namespace lum::testing
