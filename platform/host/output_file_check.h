#pragma once
// Whether a recording or log named by a setting can be written, asked at
// start-up so that a setting that cannot work is told while someone is
// there to read it. Nothing is created or changed by asking.
#include <string>

namespace pc {

// "" when the file can be created or written; else "PATH: reason".
std::string OutputFileProblem(const std::string& path);

}  // namespace pc
