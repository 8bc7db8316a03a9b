// getopt_long's problems, told in getopt's own words whatever went wrong:
// the option as typed for long ones, the letter for short ones.
#include "platform/host/option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::host {
namespace {

constexpr option kLongs[] = {
    {"list", no_argument, nullptr, 256},      {"listo", required_argument, nullptr, 257},
    {"tokenise", no_argument, nullptr, 258},  {"tokenize", no_argument, nullptr, 258},
    {"output", required_argument, nullptr, 'o'}, {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

// The problem of the first element that has one ("" when none has).
std::string ProblemOf(std::vector<std::string> args) {
  args.insert(args.begin(), "program");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  optind = 0;
  std::string problem;
  for (;;) {
    const int c = NextOption(int(args.size()), argv.data(), "+:ho:", kLongs, problem);
    if (c == -1) return "";
    if (c == '?' || c == ':') return problem;
  }
}

TEST(OptionReader, ProblemsInGetoptsWords) {
  const struct {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
      {{"--frob=1"}, "unrecognized option '--frob=1'"},
      {{"--lis"}, "option '--lis' is ambiguous; possibilities: '--list' '--listo'"},
      {{"--list=3"}, "option '--list' doesn't allow an argument"},
      {{"--he=x"}, "option '--help' doesn't allow an argument"},
      {{"--out"}, "option '--output' requires an argument"},
      {{"-q"}, "invalid option -- 'q'"},
      {{"-hq"}, "invalid option -- 'q'"},
      {{"--list", "-hq"}, "invalid option -- 'q'"},
      {{"-o"}, "option requires an argument -- 'o'"},
      {{"--tok", "--list", "-h", "-o", "x"}, ""},  // two spellings of one option are no ambiguity
  };
  for (const auto& c : cases) EXPECT_EQ(ProblemOf(c.args), c.problem) << testing::PrintToString(c.args);
}

}  // namespace
}  // namespace pc::host
