/*
 * Both ends of the link take the socket path and the checks around it from here.
 * PrepareSocketDirectory ends with the same privacy test that a connecting client runs, and
 * PeerIsSameUser then judges the process at the other end of a connected descriptor.
 * CallerByteCount fixes how much caller memory goes with a call.
 */
#include "platform/host/resident_link_protocol.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pc::resident_link {

size_t CallerByteCount(uint16_t ax) {
  const uint8_t ah = uint8_t(ax >> 8), al = uint8_t(ax);
  if (ah == 0x50 && al == 0) return 256;
  if (ah == 0x60) return 13;
  return 0;
}

std::string SocketDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
    return std::string(runtime) + "/lumbasic";
  return "/tmp/lumbasic-" + std::to_string(geteuid());
}

std::string SocketPath() { return SocketDirectory() + "/midires.sock"; }

bool SocketDirectoryIsPrivate(const std::string& dir, std::string& error) {
  struct stat st {};
  // With lstat a symbolic link is judged as itself, so it fails the directory test below.
  if (lstat(dir.c_str(), &st) != 0) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = dir + ": not a directory";
    return false;
  }
  if (st.st_uid != geteuid()) {
    error = dir + ": belongs to another user";
    return false;
  }
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    error = dir + ": open to other users (it must have mode 0700)";
    return false;
  }
  return true;
}

bool PrepareSocketDirectory(std::string& error) {
  const std::string dir = SocketDirectory();
  // An existing directory passes here without its mode being changed; the check below decides
  // whether it will do.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    error = dir + ": " + std::strerror(errno);
    return false;
  }
  return SocketDirectoryIsPrivate(dir, error);
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  // The terminating zero is copied too, so a path that exactly fills sun_path is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsSameUser(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == geteuid();
}

}  // namespace pc::resident_link
