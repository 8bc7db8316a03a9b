// The DOS file layer on a temporary directory: drive C: is <tmp>/c, D: is
// <tmp>/d and <tmp>/outside must stay out of reach.
#include "platform/dos/file_services.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace pc {
namespace {

namespace fs = std::filesystem;

// Keeps what is written to the console and printer as strings for the tests to compare, and serves
// console input from keys.
class NoDevices : public StandardDevices {
 public:
  void ConsoleWrite(uint8_t ch) override { console += char(ch); }
  bool ConsoleInputReady() override { return !keys.empty(); }
  uint8_t ConsoleRead() override {
    // An empty queue yields a carriage return, so a line read comes to an end instead of waiting
    // for more keys.
    uint8_t c = keys.empty() ? '\r' : uint8_t(keys[0]);
    if (!keys.empty()) keys.erase(0, 1);
    return c;
  }
  void PrinterWrite(uint8_t ch) override { printer += char(ch); }
  std::string console, printer, keys;
};

constexpr uint16_t kSeg = 0x1000;     // data segment of the calls
constexpr uint16_t kName = 0x0000;    // first name
constexpr uint16_t kName2 = 0x0100;   // second name (rename)
constexpr uint16_t kBuffer = 0x0200;  // transfer buffer
// The transfer area takes 43 bytes, 80h to AAh, between the two names. A first name must stay
// under 128 bytes with its zero, or it would overwrite a search in progress.
constexpr uint16_t kDta = 0x0080;

class FileServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test runs going on at the same time out of each other's
    // directories.
    root_ = fs::temp_directory_path() / ("lumdos-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const char* d : {"c", "c/SUB", "c/SUB/DEEP", "d", "outside"}) fs::create_directories(root_ / d);
    Put("outside/SECRET.TXT", "secret");
    // The specification maps D:, and the second argument becomes the root of C:.
    DriveMap drives = DriveMap::FromSpec("D=" + (root_ / "d").string(), (root_ / "c").string());
    dos_ = std::make_unique<FileServices>(memory_, std::move(drives), devices_);
    Registers r;
    // Function 1Ah sets the transfer area to DS:DX; the searches in FindAll read their results
    // from there.
    r.ah() = 0x1A;
    r.ds = kSeg;
    r.dx() = kDta;
    Call(r);
  }
  void TearDown() override {
    // Many tests leave handles open, so the services are destroyed before the directory under them
    // is deleted.
    dos_.reset();
    fs::remove_all(root_);
  }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next DOS call looks at it.
  void Put(const std::string& relative, const std::string& bytes) {
    std::ofstream(root_ / relative, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::string Get(const std::string& relative) {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetName(uint16_t at, const std::string& name) {
    // The loop runs one past the last character to write the terminating zero.
    for (size_t i = 0; i <= name.size(); ++i) memory_.Write8(kSeg, uint16_t(at + i), i < name.size() ? name[i] : 0);
  }
  std::string ReadString(uint16_t seg, uint16_t off) {
    std::string s;
    while (uint8_t c = memory_.Read8(seg, uint16_t(off + s.size()))) s += char(c);
    return s;
  }
  // ASSERT_TRUE needs a function returning void, hence the result by reference. Dispatch returns
  // false for a function it does not handle, which fails the test here.
  void Call(Registers& r) { ASSERT_TRUE(dos_->Dispatch(r)); }

  // A call on one name at DS:DX; returns minus the error code, or what the
  // function returns (the handle, the attributes), else 0.
  int OnName(uint8_t ah, const std::string& name, uint8_t al = 0, uint16_t cx = 0) {
    SetName(kName, name);
    Registers r;
    r.ah() = ah;
    r.al() = al;
    r.cx() = cx;
    r.ds = kSeg;
    r.dx() = kName;
    Call(r);
    // DOS sets carry and puts the code in AX. Negated, it cannot be confused with a handle or
    // attributes: "file not found" is -2, the first handle 5.
    if (r.carry()) return -int(r.ax());
    return ah == 0x3C || ah == 0x3D ? r.ax() : ah == 0x43 && al == 0 ? r.cx() : 0;
  }
  int Open(const std::string& name, uint8_t mode = 0) { return OnName(0x3D, name, mode); }
  int Create(const std::string& name) { return OnName(0x3C, name); }
  int OnHandle(uint8_t ah, int handle, uint16_t cx = 0, uint8_t al = 0, uint16_t dx = kBuffer) {
    Registers r;
    r.ah() = ah;
    r.al() = al;
    r.bx() = uint16_t(handle);
    r.cx() = cx;
    r.ds = kSeg;
    r.dx() = dx;
    Call(r);
    // A close has no result, so AX is ignored for 3Eh. For the others AX is 16 bits and never
    // negative as an int. A seek gives only the low word of the position here.
    return r.carry() ? -int(r.ax()) : ah == 0x3E ? 0 : int(r.ax());
  }
  // An empty string makes a write of zero bytes, which in DOS cuts or extends the file to the
  // current position.
  int Write(int handle, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) memory_.Write8(kSeg, uint16_t(kBuffer + i), uint8_t(bytes[i]));
    return OnHandle(0x40, handle, uint16_t(bytes.size()));
  }
  // The end of the file gives "", a failure the text "error N", so the two stay apart in a
  // comparison.
  std::string Read(int handle, uint16_t count) {
    int n = OnHandle(0x3F, handle, count);
    if (n < 0) return "error " + std::to_string(-n);
    std::string s;
    for (int i = 0; i < n; ++i) s += char(memory_.Read8(kSeg, uint16_t(kBuffer + i)));
    return s;
  }
  int Rename(const std::string& from, const std::string& to) {
    SetName(kName, from);
    SetName(kName2, to);
    Registers r;
    r.ah() = 0x56;
    // The old name is at DS:DX and the new one at ES:DI, so both segments must be set.
    r.ds = r.es = kSeg;
    r.dx() = kName;
    r.di = kName2;
    Call(r);
    return r.carry() ? -int(r.ax()) : 0;
  }
  std::string CurrentDirectory(uint8_t drive = 0) {
    Registers r;
    r.ah() = 0x47;
    // Drive 0 is the current drive, 1 is A: and 3 is C:. The path comes back without drive or
    // leading backslash, so the root is "".
    r.dl() = drive;
    r.ds = kSeg;
    r.si = kBuffer;
    Call(r);
    return r.carry() ? "error " + std::to_string(r.ax()) : ReadString(kSeg, kBuffer);
  }
  // Every name a search yields, in order; the last element is the code that ended it.
  std::vector<std::string> FindAll(const std::string& pattern, uint16_t attributes) {
    std::vector<std::string> names;
    int rc = OnName(0x4E, pattern, 0, attributes);
    while (rc >= 0) {
      // The name starts at offset 30 of the entry in the transfer area.
      names.push_back(ReadString(kSeg, kDta + 30));
      Registers r;
      // Find next takes no name: it continues from what find first left in the transfer area.
      r.ah() = 0x4F;
      Call(r);
      rc = r.carry() ? -int(r.ax()) : 0;
    }
    names.push_back("end " + std::to_string(-rc));
    return names;
  }

  Memory memory_;
  NoDevices devices_;
  fs::path root_;
  // Built from memory_ and devices_, so it is declared after them and destroyed before them.
  std::unique_ptr<FileServices> dos_;
};

TEST_F(FileServicesTest, NoNameReachesOutsideTheDrives) {
  // Three ways out of the drive: a linked directory, a linked file, and a link whose target does
  // not exist yet, through which a create would make a file outside.
  fs::create_directory_symlink(root_ / "outside", root_ / "c/LEAK");
  fs::create_symlink(root_ / "outside/SECRET.TXT", root_ / "c/LINK.TXT");
  fs::create_symlink(root_ / "outside/NEW.TXT", root_ / "c/DANGLE.TXT");
  std::string host_path = (root_ / "outside/SECRET.TXT").string();
  // ".." at the root stays at the root. So "..\outside\SECRET.TXT" means C:\outside\SECRET.TXT,
  // whose directory is missing (3), and "\..\..\SECRET.TXT" means C:\SECRET.TXT, where only the
  // file is missing (2). Links that lead outside are refused with 5.
  struct Case {
    const char* name;
    int open;
  } cases[] = {
      {"..\\outside\\SECRET.TXT", -3},     {"..\\..\\..\\..\\outside\\SECRET.TXT", -3},
      {"/../outside/SECRET.TXT", -3},      {"C:..\\outside\\SECRET.TXT", -3},
      {"\\..\\..\\SECRET.TXT", -2},        {host_path.c_str(), -3},
      {"LEAK\\SECRET.TXT", -5},            {"LINK.TXT", -5},
      {"DANGLE.TXT", -5},                  {"D:..\\c\\..\\outside\\SECRET.TXT", -3},
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.name), c.open) << c.name;
  EXPECT_EQ(Create("LINK.TXT"), -5);
  EXPECT_EQ(Create("DANGLE.TXT"), -5);
  EXPECT_FALSE(fs::exists(root_ / "outside/NEW.TXT"));
  EXPECT_EQ(Get("outside/SECRET.TXT"), "secret");
  // ".." stops at the root, so this creates C:\NEW.TXT.
  int h = Create("..\\..\\..\\NEW.TXT");
  // Handles 0 to 4 are the standard ones and every open so far failed, so the first file gets 5.
  EXPECT_EQ(h, 5);
  EXPECT_TRUE(fs::exists(root_ / "c/NEW.TXT"));
  EXPECT_EQ(OnName(0x3B, "LEAK"), -5);
  // The new name is held to the same rule: it becomes C:\outside\X.TXT, in a directory the drive
  // does not have.
  EXPECT_EQ(Rename("\\NEW.TXT", "..\\..\\outside\\X.TXT"), -3);
}

TEST_F(FileServicesTest, LinksInsideTheDriveAreFollowed) {
  Put("c/SUB/IN.TXT", "inside");
  fs::create_directory_symlink(root_ / "c/SUB", root_ / "c/ALIAS");
  // The target lies within the root of C:, so the link may be used; its name is matched without
  // regard to case like any other.
  int h = Open("alias\\in.txt");
  ASSERT_EQ(h, 5);
  EXPECT_EQ(Read(h, 100), "inside");
}

TEST_F(FileServicesTest, ExistingFilesOpenIgnoringCaseNewOnesKeepTheirSpelling) {
  Put("c/Game.Lum", "abc");
  for (const char* name : {"GAME.LUM", "game.lum", "gAmE.lUm", "\\Game.Lum", "C:GAME.LUM", "c:\\game.LUM"}) {
    int h = Open(name);
    EXPECT_EQ(h, 5) << name;
    EXPECT_EQ(Read(h, 10), "abc") << name;
    // Closing is what lets the next round expect handle 5 again.
    EXPECT_EQ(OnHandle(0x3E, h), 0);
  }
  int h = Create("MyFile.Txt");
  ASSERT_EQ(h, 5);
  EXPECT_EQ(OnHandle(0x3E, h), 0);
  EXPECT_TRUE(fs::exists(root_ / "c/MyFile.Txt"));
  // Creating an existing file under another spelling truncates that file.
  h = Create("GAME.LUM");
  EXPECT_EQ(OnHandle(0x3E, h), 0);
  EXPECT_EQ(Get("c/Game.Lum"), "");
  EXPECT_FALSE(fs::exists(root_ / "c/GAME.LUM"));
  // "NAME." is a name without an extension.
  Put("c/README", "r");
  EXPECT_EQ(Open("readme."), 5);
}

TEST_F(FileServicesTest, HandlesAreTheLowestFreeAndFifteenFit) {
  std::vector<int> handles;
  // A DOS process has 20 handles by default; the five standard ones leave 15.
  for (int i = 0; i < 15; ++i) handles.push_back(Create("F" + std::to_string(i) + ".TXT"));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(handles[size_t(i)], 5 + i);
  // Error 4, too many open files, is given to creates and opens alike.
  EXPECT_EQ(Create("MORE.TXT"), -4);
  EXPECT_EQ(Open("F0.TXT"), -4);
  // 9 is closed before 7, yet 7 is handed out first: the lowest number wins, not the one freed
  // last.
  EXPECT_EQ(OnHandle(0x3E, 9), 0);
  EXPECT_EQ(OnHandle(0x3E, 7), 0);
  EXPECT_EQ(Open("F0.TXT"), 7);
  EXPECT_EQ(Open("F0.TXT"), 9);
  // This leaves the standard handles open, so the next file gets 5 and not 0.
  dos_->CloseAllHandles();
  EXPECT_EQ(Open("F0.TXT"), 5);
  // A closed standard handle is handed out again like any other.
  EXPECT_EQ(OnHandle(0x3E, 3), 0);
  EXPECT_EQ(Open("F0.TXT"), 3);
}

TEST_F(FileServicesTest, FailuresGiveTheCodesDosGives) {
  Put("c/RO.TXT", "x");
  fs::permissions(root_ / "c/RO.TXT", fs::perms::owner_read);
  EXPECT_EQ(Open("NOFILE.TXT"), -2);
  // Error 3 means a directory on the way or the drive is missing, error 2 that only the last name
  // is.
  EXPECT_EQ(Open("NODIR\\FILE.TXT"), -3);
  EXPECT_EQ(Open("Q:FILE.TXT"), -3);
  // Opening does not expand wildcards; such a name is simply not found.
  EXPECT_EQ(Open("A*.TXT"), -2);
  EXPECT_EQ(Open("SUB"), -5);
  ASSERT_EQ(mkfifo((root_ / "c/PIPE").c_str(), 0600), 0);
  EXPECT_EQ(Open("PIPE."), -5);  // a host pipe would block the open
  EXPECT_EQ(Create("PIPE."), -5);
  // Modes 0 to 2 are read, write and both; 3 is not an access mode and gives error 12.
  EXPECT_EQ(Open("RO.TXT", 3), -12);
  EXPECT_EQ(Create("NODIR\\FILE.TXT"), -3);
  EXPECT_EQ(Create("BAD+NAME.TXT"), -3);
  EXPECT_EQ(Create("SUB"), -5);
  EXPECT_EQ(OnHandle(0x3E, 12), -6);
  // 12 is a free handle and 200 lies beyond the table; both give error 6.
  EXPECT_EQ(OnHandle(0x3E, 200), -6);
  EXPECT_EQ(OnHandle(0x3F, 12, 1), -6);
  EXPECT_EQ(OnHandle(0x42, 5, 0, 0), -6);
  EXPECT_EQ(OnName(0x41, "NOFILE.TXT"), -2);
  EXPECT_EQ(OnName(0x41, "SUB"), -5);
  EXPECT_EQ(OnName(0x39, "SUB"), -5);
  EXPECT_EQ(OnName(0x39, "NODIR\\NEW"), -3);
  EXPECT_EQ(OnName(0x3A, "NODIR"), -3);
  EXPECT_EQ(OnName(0x3B, "NODIR"), -3);
  EXPECT_EQ(OnName(0x43, "NOFILE.TXT"), -2);
  EXPECT_EQ(OnName(0x43, "RO.TXT", 2), -1);
  EXPECT_EQ(CurrentDirectory(17), "error 15");
  EXPECT_EQ(Rename("NOFILE.TXT", "X.TXT"), -2);
  // A rename cannot move a file to another drive: error 17, not the same device.
  EXPECT_EQ(Rename("RO.TXT", "D:X.TXT"), -17);
  EXPECT_EQ(Rename("RO.TXT", "SUB"), -5);
  EXPECT_EQ(OnName(0x3B, "SUB"), 0);
  // The current directory cannot be removed, by full name or as ".": error 16.
  EXPECT_EQ(OnName(0x3A, "\\SUB"), -16);
  EXPECT_EQ(OnName(0x3A, "."), -16);
  EXPECT_EQ(OnName(0x3B, "DEEP"), 0);
  EXPECT_EQ(OnName(0x3A, "\\SUB"), -5);  // not empty: it holds the current directory
  EXPECT_EQ(Rename("\\SUB", "\\OTHER"), -5);
  // SUB is the current directory from here on, so RO.TXT in the root needs the leading backslash
  // below.
  EXPECT_EQ(OnName(0x3B, ".."), 0);
  if (geteuid() != 0) {  // root may write anything
    EXPECT_EQ(Open("RO.TXT", 2), -5);
    EXPECT_EQ(Create("\\RO.TXT"), -5);
    EXPECT_EQ(OnName(0x41, "\\RO.TXT"), -5);
  }
  int h = Open("\\RO.TXT", 0);
  ASSERT_EQ(h, 5);
  // The handle was opened for reading only, so the write is refused even when the tests run as
  // root.
  EXPECT_EQ(Write(h, "y"), -5);
  // Seek origins are 0 start, 1 current position and 2 end; 3 is an invalid function, error 1.
  EXPECT_EQ(OnHandle(0x42, h, 0, 3), -1);
}

TEST_F(FileServicesTest, ReadWriteSeekAndTruncate) {
  int h = Create("DATA.BIN");
  ASSERT_EQ(h, 5);
  EXPECT_EQ(Write(h, "hello world"), 11);
  EXPECT_EQ(OnHandle(0x42, h, 0, 2, 0), 11);  // to the end: DX:AX = 11
  EXPECT_EQ(OnHandle(0x42, h, 0, 0, 6), 6);
  EXPECT_EQ(Read(h, 100), "world");
  // Reading at the end of the file is no error: it returns zero bytes.
  EXPECT_EQ(Read(h, 100), "");
  EXPECT_EQ(OnHandle(0x42, h, 0, 0, 5), 5);
  EXPECT_EQ(Write(h, ""), 0);  // a zero count cuts the file here
  EXPECT_EQ(OnHandle(0x3E, h), 0);
  EXPECT_EQ(Get("c/DATA.BIN"), "hello");
  // Beyond 64 KiB positions need both halves of the result.
  h = Open("DATA.BIN", 2);
  Registers r;
  r.ah() = 0x42;
  r.al() = 0;
  r.bx() = uint16_t(h);
  // CX:DX = 0001:0002 is position 65538, far past the five bytes in the file, which a seek allows.
  // It comes back in DX:AX, so the call is made by hand instead of through OnHandle, which returns
  // AX alone.
  r.cx() = 0x0001;
  r.dx() = 0x0002;
  Call(r);
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(r.dx(), 1);
  EXPECT_EQ(r.ax(), 2);
}


// Two handles on one file each keep their own position, see each other's
// writes, and a write beyond the end leaves zeros in the gap.
TEST_F(FileServicesTest, EachHandleKeepsItsOwnPosition) {
  const int writer = Create("TWO.BIN");
  EXPECT_EQ(Write(writer, "abcdef"), 6);
  const int reader = Open("TWO.BIN");
  EXPECT_EQ(Read(reader, 2), "ab");
  EXPECT_EQ(OnHandle(0x42, writer, 0xFFFF, 1, 0xFFFE), 4);  // two back from the current position
  EXPECT_EQ(Write(writer, "XY"), 2);
  EXPECT_EQ(Read(reader, 3), "cdX");
  EXPECT_EQ(OnHandle(0x42, writer, 0, 0, 8), 8);
  EXPECT_EQ(Write(writer, "Z"), 1);
  EXPECT_EQ(OnHandle(0x42, reader, 0, 2, 0), 9);
  EXPECT_EQ(OnHandle(0x3E, writer), 0);
  EXPECT_EQ(OnHandle(0x3E, reader), 0);
  EXPECT_EQ(Get("c/TWO.BIN"), std::string("abcdXY\0\0Z", 9));
}
TEST_F(FileServicesTest, StandardHandlesReachTheDevices) {
  EXPECT_EQ(Write(1, "out"), 3);
  EXPECT_EQ(Write(2, "err"), 3);
  EXPECT_EQ(Write(4, "lp"), 2);
  EXPECT_EQ(Write(3, "aux"), 3);
  EXPECT_EQ(devices_.console, "outerr");
  EXPECT_EQ(devices_.printer, "lp");
  // DOS reads the console a line at a time, echoing it.
  devices_.keys = "ab\bc\r";
  EXPECT_EQ(Read(0, 1), "a");
  EXPECT_EQ(Read(0, 10), "c\r\n");
  EXPECT_EQ(devices_.console, "outerrab\b \bc\r\n");
  int h = Open("PRN");
  EXPECT_EQ(h, 5);
  EXPECT_EQ(Write(h, "!"), 1);
  EXPECT_EQ(devices_.printer, "lp!");
  EXPECT_EQ(Create("SUB\\NUL.LUM"), 6);
  EXPECT_FALSE(fs::exists(root_ / "c/SUB/NUL.LUM"));
}

TEST_F(FileServicesTest, FindMatchesWildcardsAndAttributes) {
  for (const char* f : {"c/A.LUM", "c/ab.lum", "c/B.TXT", "c/ABC", "c/long-name.text", "c/SUB/X.LUM"}) Put(f, "12345");
  using V = std::vector<std::string>;
  EXPECT_EQ(FindAll("*.LUM", 0), (V{"A.LUM", "ab.lum", "end 18"}));
  EXPECT_EQ(FindAll("?.LUM", 0), (V{"A.LUM", "end 18"}));
  // A pattern without a dot has an empty extension, so A.LUM and ab.lum do not match.
  EXPECT_EQ(FindAll("A*", 0), (V{"ABC", "end 18"}));
  // A star fills the rest of its field with "?", so the "B" after it has no effect and A.LUM
  // matches as well.
  EXPECT_EQ(FindAll("A*B.*", 0), (V{"A.LUM", "ab.lum", "ABC", "end 18"}));
  // long-name.text does not fit eight and three characters, and wildcard searches leave it out;
  // its full name still finds it, reported cut to long-nam.tex.
  EXPECT_EQ(FindAll("*.*", 0), (V{"A.LUM", "ab.lum", "ABC", "B.TXT", "end 18"}));
  EXPECT_EQ(FindAll("*.*", 0xFFFF), (V{"A.LUM", "ab.lum", "ABC", "B.TXT", "SUB", "end 18"}));
  // Subdirectories list "." and ".." when directories are asked for; the root above does not.
  EXPECT_EQ(FindAll("sub\\*.*", 0x10), (V{".", "..", "DEEP", "X.LUM", "end 18"}));
  EXPECT_EQ(FindAll("C:\\SUB\\*.LUM", 0), (V{"X.LUM", "end 18"}));
  EXPECT_EQ(FindAll("*.BAS", 0), (V{"end 18"}));
  // A plain name that matches nothing ends with 2, a wildcard search with 18, no more files.
  EXPECT_EQ(FindAll("NONE.BAS", 0), (V{"end 2"}));
  // A plain name finds what opening it finds, whatever its length or case.
  EXPECT_EQ(FindAll("b.txt", 0), (V{"B.TXT", "end 18"}));
  EXPECT_EQ(FindAll("LONG-NAME.TEXT", 0), (V{"long-nam.tex", "end 18"}));
  EXPECT_EQ(FindAll("SUB", 0), (V{"end 2"}));
  EXPECT_EQ(FindAll("SUB", 0x10), (V{"SUB", "end 18"}));
  EXPECT_EQ(FindAll("NODIR\\*.*", 0), (V{"end 3"}));
  EXPECT_EQ(FindAll("D:*.*", 0), (V{"end 18"}));
  // The entry in the transfer area, in DOS layout.
  ASSERT_EQ(OnName(0x4E, "B.TXT", 0, 0), 0);
  // Offset 21 is the attribute byte, 20h for an ordinary file with its archive bit. The size is at
  // 26, low word first.
  EXPECT_EQ(memory_.Read8(kSeg, kDta + 21), 0x20);
  EXPECT_EQ(memory_.Read16(kSeg, kDta + 26), 5);
  EXPECT_EQ(memory_.Read16(kSeg, kDta + 28), 0);
  // The top seven bits of a DOS date count years from 1980, so 40 stands for 2020.
  EXPECT_GE(memory_.Read16(kSeg, kDta + 24) >> 9, 40);  // a year after 2020
  ASSERT_EQ(OnName(0x4E, "SUB", 0, 0x10), 0);
  EXPECT_EQ(memory_.Read8(kSeg, kDta + 21), 0x10);
}

TEST_F(FileServicesTest, TwoSearchesRunSideBySide) {
  for (const char* f : {"c/A.LUM", "c/B.LUM", "c/SUB/X.LUM", "c/SUB/Y.LUM"}) Put(f, "");
  ASSERT_EQ(OnName(0x4E, "*.LUM", 0, 0), 0);
  // The 43 bytes of the transfer area are all a program saves to keep a search. Put back after the
  // second search has overwritten them, they must be enough to continue after A.LUM with B.LUM.
  std::vector<uint8_t> saved(43);
  for (size_t i = 0; i < saved.size(); ++i) saved[i] = memory_.Read8(kSeg, uint16_t(kDta + i));
  ASSERT_EQ(OnName(0x4E, "SUB\\*.LUM", 0, 0), 0);
  EXPECT_EQ(ReadString(kSeg, kDta + 30), "X.LUM");
  for (size_t i = 0; i < saved.size(); ++i) memory_.Write8(kSeg, uint16_t(kDta + i), saved[i]);
  Registers r;
  r.ah() = 0x4F;
  Call(r);
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(ReadString(kSeg, kDta + 30), "B.LUM");
}

TEST_F(FileServicesTest, ParseNameFillsTheEightThreeFields) {
  // AL is 0 for a plain name, 1 if it holds wildcards and FFh for a drive that does not exist; Q:
  // still stores its number, 17. Overlong parts are cut to eight and three characters, but SI
  // moves past the whole text: 17 for LONGFILENAME.TEXT. Control bit 0 skips leading separators,
  // so "  ;name" uses 7 characters.
  struct Case {
    const char* text;
    uint8_t control;
    const char* fields;  // drive byte as a digit, then 11 characters
    uint8_t al;
    uint16_t consumed;
  } cases[] = {
      {"game.lum", 0, "0GAME    LUM", 0, 8},
      {"C:*.*", 0, "3???????????", 1, 5},
      {"Q:X", 0, "17X          ", 0xFF, 3},
      {"LONGFILENAME.TEXT", 0, "0LONGFILETEX", 0, 17},
      {"A?.B rest", 0, "0A?      B  ", 1, 4},
      {".", 0, "0           ", 0, 1},
      {"..", 0, "0           ", 0, 1},
      {"  ;name", 1, "0NAME       ", 0, 7},
      {"x*y.l*", 0, "0X???????L??", 1, 6},
  };
  for (const Case& c : cases) {
    SetName(kName, c.text);
    // The filler shows up in the comparison wherever the call fails to write a field.
    for (uint16_t i = 0; i < 12; ++i) memory_.Write8(kSeg, uint16_t(kBuffer + i), '#');
    Registers r;
    r.ah() = 0x29;
    r.al() = c.control;
    r.ds = r.es = kSeg;
    r.si = kName;
    r.di = kBuffer;
    Call(r);
    std::string fields(1, char('0' + memory_.Read8(kSeg, kBuffer)));
    // A drive above 9 does not fit one digit: 17 would come out as "A", so it is written in
    // decimal.
    if (fields[0] > '9') fields = std::to_string(memory_.Read8(kSeg, kBuffer));
    for (uint16_t i = 1; i < 12; ++i) fields += char(memory_.Read8(kSeg, uint16_t(kBuffer + i)));
    EXPECT_EQ(fields, c.fields) << c.text;
    EXPECT_EQ(r.al(), c.al) << c.text;
    EXPECT_EQ(r.si, kName + c.consumed) << c.text;
  }
  // Bits 1-3 keep what is in the block where the text names nothing.
  SetName(kName, "");
  for (uint16_t i = 0; i < 12; ++i) memory_.Write8(kSeg, uint16_t(kBuffer + i), '#');
  Registers r;
  r.ah() = 0x29;
  // Bit 1 keeps the drive, bit 2 the name and bit 3 the extension; 0Eh sets all three.
  r.al() = 0x0E;
  r.ds = r.es = kSeg;
  r.si = kName;
  r.di = kBuffer;
  Call(r);
  EXPECT_EQ(memory_.Read8(kSeg, kBuffer + 1), '#');
  EXPECT_EQ(memory_.Read8(kSeg, kBuffer + 11), '#');
}

TEST_F(FileServicesTest, CurrentDirectoryPerDrive) {
  EXPECT_EQ(CurrentDirectory(), "");
  EXPECT_EQ(OnName(0x3B, "sub\\deep"), 0);
  EXPECT_EQ(CurrentDirectory(), "SUB\\DEEP");
  EXPECT_EQ(CurrentDirectory(3), "SUB\\DEEP");
  EXPECT_EQ(OnName(0x3B, ".."), 0);
  EXPECT_EQ(CurrentDirectory(), "SUB");
  // Only one of the three steps up is possible from SUB; the others stay at the root.
  EXPECT_EQ(OnName(0x3B, "..\\..\\.."), 0);
  EXPECT_EQ(CurrentDirectory(), "");
  EXPECT_EQ(OnName(0x3B, "/SUB/"), 0);
  // A relative name counts from the current directory.
  Put("c/SUB/DEEP/F.TXT", "f");
  EXPECT_EQ(Open("DEEP\\F.TXT"), 5);
  // Drives: D: keeps its own current directory; selecting an unmapped drive is ignored.
  fs::create_directories(root_ / "d/DIR");
  EXPECT_EQ(OnName(0x3B, "D:DIR"), 0);
  EXPECT_EQ(CurrentDirectory(4), "DIR");
  // Changing the directory of D: does not make D: the current drive.
  EXPECT_EQ(CurrentDirectory(0), "SUB");
  Registers r;
  r.ah() = 0x0E;
  // Functions 0Eh and 19h count drives from 0, so 3 is D:, whereas function 47h above takes 4 for
  // it.
  r.dl() = 3;
  Call(r);
  // AL reports five drives although D:, the fourth, is the last one mapped.
  EXPECT_EQ(r.al(), 5);
  r.ah() = 0x19;
  Call(r);
  EXPECT_EQ(r.al(), 3);
  r.ah() = 0x0E;
  // 1 is B:, which is not mapped, so D: stays selected and drive 0 below still means D:.
  r.dl() = 1;
  Call(r);
  r.ah() = 0x19;
  Call(r);
  EXPECT_EQ(r.al(), 3);
  EXPECT_EQ(CurrentDirectory(), "DIR");
}

TEST_F(FileServicesTest, RenameDeleteAndDirectories) {
  Put("c/OLD.LUM", "old");
  EXPECT_EQ(Rename("old.lum", "NEW.LUM"), 0);
  EXPECT_EQ(Get("c/NEW.LUM"), "old");
  // The target exists, but it is the file itself, so this is not refused as an existing name would
  // be.
  EXPECT_EQ(Rename("new.lum", "new.lum"), 0);  // only the case changes
  EXPECT_TRUE(fs::exists(root_ / "c/new.lum"));
  EXPECT_EQ(Rename("new.lum", "SUB\\MOVED.LUM"), 0);
  EXPECT_TRUE(fs::exists(root_ / "c/SUB/MOVED.LUM"));
  EXPECT_EQ(OnName(0x41, "sub\\moved.lum"), 0);
  EXPECT_FALSE(fs::exists(root_ / "c/SUB/MOVED.LUM"));
  EXPECT_EQ(OnName(0x39, "NewDir"), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "c/NewDir"));
  EXPECT_EQ(OnName(0x43, "NEWDIR"), 0x10);
  // The moved file is gone again, but SUB still holds DEEP from SetUp.
  EXPECT_EQ(OnName(0x3A, "SUB"), -5);  // not empty
  EXPECT_EQ(OnName(0x3A, "newdir"), 0);
  EXPECT_FALSE(fs::exists(root_ / "c/NewDir"));
}

// A process of the user's own that swaps a directory of the drive for a link
// out of it (absolute or relative) and back, as fast as it can, never gets an
// open or a create through to the outside: each name is walked from the
// drive's root one step at a time, and no step follows a link the walk has
// not judged.
TEST_F(FileServicesTest, SwappingADirectoryForALinkNeverLeadsOut) {
  Put("c/SUB/DATA.TXT", "inside");
  Put("outside/DATA.TXT", "outside");
  const std::string sub = (root_ / "c/SUB").string(), moved = (root_ / "c/SUB.OLD").string();
  const std::string outside = (root_ / "outside").string();
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (unsigned n = 0; !stop; ++n) {
      if (::rename(sub.c_str(), moved.c_str()) != 0) continue;
      if (::symlink(n % 2 ? outside.c_str() : "../outside", sub.c_str()) == 0) ::unlink(sub.c_str());
      ::rename(moved.c_str(), sub.c_str());
    }
  });
  int inside = 0, outside_at = -1;
  constexpr int kTries = 100000;
  for (int i = 0; i < kTries && outside_at < 0; ++i) {
    const int h = Open("SUB\\DATA.TXT");
    if (h > 0) {
      const std::string got = Read(h, 20);
      OnHandle(0x3E, h);
      if (got == "outside") outside_at = i;
      inside += got == "inside";
    }
    if (i % 8 == 0) {
      const int c = Create("SUB\\NEW.TXT");
      if (c > 0) OnHandle(0x3E, c);
    }
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(outside_at, -1) << "the file outside the drive was read";
  EXPECT_FALSE(fs::exists(root_ / "outside/NEW.TXT"));
  EXPECT_EQ(Get("outside/DATA.TXT"), "outside");
  EXPECT_GT(inside, 0);
}

// New files, directories and renamed entries take the 8.3 form DOS gives a
// longer name (its base cut to eight characters, its extension to three), so
// that a catalogue lists them and their short name finds them; the long name
// finds them too, as DOS cuts it the same way. Long names already on the
// host are found as they are.
TEST_F(FileServicesTest, NewNamesTakeTheirEightThreeForm) {
  int h = Create("VeryLongName.Lum");
  ASSERT_EQ(h, 5);
  EXPECT_EQ(OnHandle(0x3E, h), 0);
  EXPECT_TRUE(fs::exists(root_ / "c/VeryLong.Lum"));
  for (const char* name : {"VERYLONG.LUM", "verylongname.lum", "VERYLONGNAMES.LUMP"}) {
    h = Open(name);
    EXPECT_EQ(h, 5) << name;
    OnHandle(0x3E, h);
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(FindAll("*.LUM", 0), (V{"VeryLong.Lum", "end 18"}));
  EXPECT_EQ(OnName(0x39, "LongDirectory.Names"), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "c/LongDire.Nam"));
  EXPECT_EQ(OnName(0x3B, "LONGDIRECTORY.NAMES"), 0);
  EXPECT_EQ(CurrentDirectory(), "LongDire.Nam");
  EXPECT_EQ(OnName(0x3B, "\\"), 0);
  EXPECT_EQ(Rename("VERYLONG.LUM", "AnotherLongName.Text.Old"), 0);
  EXPECT_TRUE(fs::exists(root_ / "c/AnotherL.Tex"));
  Put("c/a-long-host-name.text", "kept");
  h = Open("A-LONG-HOST-NAME.TEXT");
  ASSERT_EQ(h, 5);
  EXPECT_EQ(Read(h, 10), "kept");
}

// DOS's open-or-create (6Ch). What it creates or replaces takes the name
// whole when the handle is closed; a write that fails on the way keeps the
// old file as it was.
TEST_F(FileServicesTest, ExtendedOpenReplacesAFileWholeOrNotAtAll) {
  auto extended = [&](const std::string& name, uint8_t mode, uint8_t action, uint16_t& status) {
    SetName(kName, name);
    Registers r;
    r.ax() = 0x6C00;
    r.bl() = mode;
    r.dl() = action;
    r.ds = kSeg;
    r.si = kName;
    Call(r);
    status = r.cx();
    return r.carry() ? -int(r.ax()) : int(r.ax());
  };
  Put("c/OLD.LUM", "old");
  uint16_t status = 0;
  EXPECT_EQ(extended("OLD.LUM", 1, 0x10, status), -80);  // it is there, and "fail" was asked
  EXPECT_EQ(extended("NEW.LUM", 1, 0x02, status), -2);
  int h = extended("old.lum", 1, 0x12, status);
  ASSERT_EQ(h, 5);
  EXPECT_EQ(status, 3);  // replaced
  EXPECT_EQ(Write(h, "new"), 3);
  EXPECT_EQ(Get("c/OLD.LUM"), "old");
  EXPECT_EQ(OnHandle(0x3E, h), 0);
  EXPECT_EQ(Get("c/OLD.LUM"), "new");
  h = extended("NEW.LUM", 2, 0x12, status);
  EXPECT_EQ(status, 2);  // created
  EXPECT_FALSE(fs::exists(root_ / "c/NEW.LUM"));
  EXPECT_EQ(OnHandle(0x3E, h), 0);
  EXPECT_EQ(Get("c/NEW.LUM"), "");
  h = extended("NEW.LUM", 0, 0x01, status);
  EXPECT_EQ(status, 1);  // opened
  EXPECT_EQ(OnHandle(0x3E, h), 0);

  // A write past the host's file size limit comes back short ("disk full"):
  // closing the handle then keeps the old file.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit small = saved;
  small.rlim_cur = 2;
  h = extended("OLD.LUM", 1, 0x12, status);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int written = Write(h, "longer");
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(OnHandle(0x3E, h), 0);
  EXPECT_EQ(Get("c/OLD.LUM"), "new");
  using V = std::vector<std::string>;
  EXPECT_EQ(FindAll("*.*", 0), (V{"NEW.LUM", "OLD.LUM", "end 18"}));  // no file left beside them
}

TEST_F(FileServicesTest, OtherFunctionsAreLeftToTheirOwners) {
  for (uint8_t ah : {0x02, 0x09, 0x25, 0x35, 0x48, 0x4B, 0x4C}) {
    Registers r;
    r.ah() = ah;
    r.bx() = 0x1234;
    // False tells the caller to try another service, which needs the registers as the program set
    // them; BX stands for them here.
    EXPECT_FALSE(dos_->Dispatch(r));
    EXPECT_EQ(r.bx(), 0x1234);
  }
}

TEST(DriveMapTest, SpecMapsDrivesAndRejectsBadEntries) {
  fs::path tmp = fs::temp_directory_path();
  DriveMap map = DriveMap::FromSpec("", tmp.string());
  // Drives count from 0 here, so 2 is C:. With an empty specification it takes the start
  // directory.
  EXPECT_TRUE(map.IsMapped(2));
  EXPECT_FALSE(map.IsMapped(3));
  EXPECT_EQ(map.Root(2), fs::canonical(tmp).string());
  // An entry for C: replaces the start directory, so it does not matter that this one does not
  // exist. The letter may be lower case.
  map = DriveMap::FromSpec("c=/,E=" + tmp.string(), "/nonexistent-start");
  EXPECT_EQ(map.Root(2), "/");
  EXPECT_TRUE(map.IsMapped(4));
  // LastDrive is a number counted from 1: E: has index 4 and gives 5, and Z: gives 26.
  EXPECT_EQ(map.LastDrive(), 5);
  EXPECT_THROW(DriveMap::FromSpec("1=/", tmp.string()), std::invalid_argument);
  EXPECT_THROW(DriveMap::FromSpec("D=/no/such/dir", tmp.string()), std::invalid_argument);
  EXPECT_EQ(DriveMap::FromSpec("Z=/", tmp.string()).LastDrive(), 26);
}

}  // namespace
}  // namespace pc
