#pragma once
// The text of lumbasic --help, and the line that follows a usage error.
#include <cstdio>

namespace lum {

void PrintUsage(std::FILE* to);
void PrintTryHelp(std::FILE* to);

}  // namespace lum
