#pragma once
// The output file of -o, written whole or not at all as SAVE writes one
// (pc::host::FileReplacement): the bytes go to a new file beside the target,
// which is synced and then renamed over it, and the directory is synced. On
// any failure the new file is gone and the old one is left exactly as it
// was.
#include <string>
#include <string_view>

namespace lum {

// Empty when done; otherwise what failed (as strerror says it). A symbolic
// link is followed: the file it leads to is the one replaced. A new file
// gets the mode the old one had, or 0666 less the umask. What is not a
// regular file (a device such as /dev/stdout, a pipe) is written to as it
// is, never replaced.
std::string ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace lum
