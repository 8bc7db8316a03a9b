#pragma once
// INT 80h between processes: what a caller of the resident sound handler
// sends over the handler's socket and what comes back. Both ends are
// processes of one user on one host, so the records travel as they lie in
// memory, one record per datagram (SOCK_SEQPACKET keeps them whole).
#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::resident_link {

constexpr uint32_t kMagic = 0x4B514C52;  // "RLQK"
constexpr size_t kMaxCallerBytes = 256;

enum class Kind : uint8_t {
  kHello = 1,   // asks for the timer divisor only
  kCall = 2,    // one INT 80h
  kCancel = 3,  // the caller gives up waiting for its call (Escape)
  kStop = 4,    // the handler is to end (midires --stop, or a new midires taking over)
};

// kHeld is no answer: it says that the handler is still there and holds the
// call (a full queue, the beat wait); the answer follows later. kRefused
// answers a caller the handler cannot take (it serves as many as it may
// hold descriptors for); the handler hangs up after it.
enum class Status : uint8_t { kDone = 0, kCancelled = 1, kStopping = 2, kHeld = 3, kRefused = 4 };

// A caller gives a handler this long to answer, or to say it holds the call,
// before it takes it for gone; a handler says so this often.
constexpr int kAnswerDeadlineMs = 3000;
constexpr int kHeldNoticeMs = 500;

struct Request {
  uint32_t magic = kMagic;
  Kind kind = Kind::kCall;
  uint8_t reserved[3] = {};
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t byte_count = 0;  // the bytes at CX:BX that the call reads
  uint8_t reserved2[2] = {};
  uint8_t bytes[kMaxCallerBytes] = {};
};

struct Reply {
  uint32_t magic = kMagic;
  Kind kind = Kind::kCall;
  Status status = Status::kDone;
  uint16_t byte_count = 0;  // the bytes to write back at CX:BX
  uint32_t timer_divisor = 0;  // the handler's timer channel 0 divisor, 1-65536
  uint8_t bytes[kMaxCallerBytes] = {};
};

// The calls that carry the caller's memory: the pattern load (50h/0, 256
// bytes) and the envelope definition (60h, 13 bytes, written back).
size_t CallerByteCount(uint16_t ax);
inline bool WritesCallerBytes(uint16_t ax) { return (ax >> 8) == 0x60; }

// $XDG_RUNTIME_DIR/lumbasic, else (unset, or no such directory)
// /tmp/lumbasic-UID.
std::string SocketDirectory();
std::string SocketPath();
// Creates the directory with mode 0700 if it is missing, and checks that it
// is a real directory of this user that nobody else can enter. False, with
// the reason, when it is not safe to use.
bool PrepareSocketDirectory(std::string& error);
bool SocketDirectoryIsPrivate(const std::string& dir, std::string& error);

// The socket address of a path; false when the path is too long for one.
bool SocketAddress(const std::string& path, sockaddr_un& address);

// Whether the peer of a connected unix socket runs as this process's user.
bool PeerIsSameUser(int fd);

}  // namespace pc::resident_link
