#include "platform/host/option_reader.h"

#include <string_view>
#include <vector>

namespace pc::host {
namespace {

// The long options `typed` (after its "--", up to any "=") names: the one
// it spells out, else every one it abbreviates (entries for the same
// option, such as two spellings, count once).
std::vector<const option*> Named(std::string_view typed, const option* longs) {
  std::vector<const option*> found;
  for (const option* o = longs; o->name; ++o) {
    const std::string_view name = o->name;
    if (name == typed) return {o};
    if (name.substr(0, typed.size()) != typed) continue;
    bool same = false;
    for (const option* f : found) same = same || (f->has_arg == o->has_arg && f->flag == o->flag && f->val == o->val);
    if (!same) found.push_back(o);
  }
  return found;
}

std::string LongProblem(std::string_view element, bool missing_argument, const option* longs) {
  const std::string_view text = element.substr(2);
  const size_t equals = text.find('=');
  const std::vector<const option*> named = Named(text.substr(0, equals), longs);
  if (named.empty()) return "unrecognized option '" + std::string(element) + "'";
  if (named.size() > 1) {
    std::string problem = "option '" + std::string(element) + "' is ambiguous; possibilities:";
    for (const option* o : named) problem += std::string(" '--") + o->name + "'";
    return problem;
  }
  const std::string name = std::string("'--") + named.front()->name + "'";
  if (missing_argument) return "option " + name + " requires an argument";
  if (equals != std::string_view::npos && named.front()->has_arg == no_argument)
    return "option " + name + " doesn't allow an argument";
  return "unrecognized option '" + std::string(element) + "'";
}

}  // namespace

int NextOption(int argc, char** argv, const char* shorts, const option* longs, std::string& problem) {
  // The element getopt is about to read: a new one, or the rest of a group
  // of short options it is inside (optind moves on only after the group).
  const int at = optind == 0 ? 1 : optind;
  const std::string_view element = at < argc ? argv[at] : "";
  opterr = 0;
  const int c = getopt_long(argc, argv, shorts, longs, nullptr);
  if (c != '?' && c != ':') return c;
  if (element.substr(0, 2) == "--" && element.size() > 2) {
    problem = LongProblem(element, c == ':', longs);
  } else if (c == ':') {
    problem = std::string("option requires an argument -- '") + char(optopt) + "'";
  } else {
    problem = std::string("invalid option -- '") + char(optopt) + "'";
  }
  return c;
}

}  // namespace pc::host
