#pragma once
// getopt_long for the programs' command lines, with its messages handed to
// the caller instead of printed (each program puts its own name in front
// and a hint after). The message is getopt's own: an unknown, ambiguous or
// misused long option is named as it was typed, a short one by its letter.
#include <getopt.h>

#include <string>

namespace pc::host {

// The next option, as getopt_long returns it (-1 at the end). For '?' (and
// ':' when `shorts` begins with ":" after an optional "+"), `problem` says
// what is wrong, in one line.
int NextOption(int argc, char** argv, const char* shorts, const option* longs, std::string& problem);

}  // namespace pc::host
