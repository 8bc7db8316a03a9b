/*
 * Turns a list of host names into a DOS search whose results are fixed when it starts. First and
 * FirstNamed build the entries and hand them to Start, which filters, sorts and stores them in one
 * of a ring of slots. Start writes the slot and cookie into the caller's state, with the position
 * at zero, and lets Next fetch the first entry; later calls to Next need only that state, passed
 * back as the last call left it.
 */
#include "platform/dos/directory_search.h"

#include <algorithm>
#include <cstring>
#include <ctime>


namespace pc {
namespace {

// Hidden, system and directory entries are found only when asked for;
// read-only and archive bits never keep an entry back.
bool AttributesMatch(uint8_t entry, uint8_t wanted) {
  constexpr uint8_t kSpecial = attribute::kHidden | attribute::kSystem | attribute::kDirectory;
  // Entry 12h (directory, hidden) with 10h wanted leaves 02h, so it is kept back.
  return (entry & kSpecial & ~wanted) == 0;
}

std::string UpperName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return upper;
}

// Pipes and devices are not DOS files.
bool DescribeEntry(const std::string& name, const host::EntryInfo& info, FoundEntry& found) {
  if (!info.is_directory && !info.is_regular) return false;
  found.name = name;
  found.attributes = info.is_directory ? attribute::kDirectory
                                       : uint8_t(attribute::kArchive | (info.writable ? 0 : attribute::kReadOnly));
  // A larger file shows the largest size 32 bits can hold instead of wrapping round.
  found.size = info.is_directory ? 0 : uint32_t(std::min<uint64_t>(info.size, 0xFFFFFFFFu));
  DosTimestamp(info.modified, found.time, found.date);
  return true;
}

// Byte 1 starts the pattern, 12 holds the attributes, 15 to 18 the cookie, and 19 and 20 the
// index, low byte first.
constexpr size_t kSlotAt = 13, kCookieAt = 15, kIndexAt = 19;

}  // namespace

void DosTimestamp(int64_t seconds, uint16_t& time, uint16_t& date) {
  std::time_t t = std::time_t(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local) || local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;  // 1 January 1980, the first date DOS can hold
    return;
  }
  // Seven bits hold the year, so anything after 2107 becomes 2107.
  int year = std::min(local.tm_year - 80, 127);
  // 13:45:31 packs to 6DAFh, the odd second lost.
  time = uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  date = uint16_t((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

DosResult<FoundEntry> DirectorySearch::First(const std::vector<std::string>& names, const EntryDescriber& describe,
                                             const FcbName& pattern, uint8_t attributes, SearchState& state) {
  std::vector<FoundEntry> entries;
  for (const std::string& name : names) {
    std::optional<FcbName> fields = FcbNameOf(name);
    if (!fields || !MatchesPattern(pattern, *fields)) continue;
    host::EntryInfo info;
    FoundEntry found;
    if (describe(name, info) && DescribeEntry(name, info, found)) entries.push_back(std::move(found));
  }
  const bool wild = std::find(pattern.begin(), pattern.end(), '?') != pattern.end();
  return Start(std::move(entries), pattern, attributes, wild, state);
}

DosResult<FoundEntry> DirectorySearch::FirstNamed(const std::string& name, const host::EntryInfo& info,
                                                  uint8_t attributes, SearchState& state) {
  std::vector<FoundEntry> entries(1);
  if (!DescribeEntry(name, info, entries[0])) entries.clear();
  FcbName pattern = ParseFcbName(name, false).fields;
  return Start(std::move(entries), pattern, attributes, false, state);
}

DosResult<FoundEntry> DirectorySearch::Start(std::vector<FoundEntry> entries, const FcbName& pattern,
                                             uint8_t attributes, bool wild, SearchState& state) {
  std::erase_if(entries, [&](const FoundEntry& e) { return !AttributesMatch(e.attributes, attributes); });
  if (attributes == attribute::kVolume) entries.clear();  // only a label is asked for, and there is none
  if (entries.empty()) return {wild ? DosError::NoMoreFiles : DosError::FileNotFound, {}};
  std::sort(entries.begin(), entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return UpperName(a.name) < UpperName(b.name); });

  size_t slot = next_slot_;
  // Slots are reused in turn, so a 17th search replaces the first even if that one is unfinished;
  // its cookie then no longer matches and Next reports no more files.
  next_slot_ = (next_slot_ + 1) % kSearches;
  Search& search = searches_[slot];
  search.cookie = next_cookie_++;
  // 0 marks a free slot, so the count skips it when it wraps.
  if (next_cookie_ == 0) next_cookie_ = 1;
  search.entries = std::move(entries);

  state.fill(0);
  std::memcpy(&state[1], pattern.data(), pattern.size());
  state[12] = attributes;
  state[kSlotAt] = uint8_t(slot);
  std::memcpy(&state[kCookieAt], &search.cookie, 4);
  return Next(state);
}

DosResult<FoundEntry> DirectorySearch::Next(SearchState& state) {
  size_t slot = state[kSlotAt];
  uint32_t cookie;
  std::memcpy(&cookie, &state[kCookieAt], 4);
  uint16_t index = uint16_t(state[kIndexAt] | (state[kIndexAt + 1] << 8));
  // The state comes back from the caller, so the slot is range-checked before it indexes the
  // array, and the cookie shows whether the slot still holds this search.
  if (slot >= kSearches || cookie == 0 || searches_[slot].cookie != cookie) return {DosError::NoMoreFiles, {}};
  Search& search = searches_[slot];
  if (index >= search.entries.size()) {
    // Frees the list and zeroes the cookie, so further calls end at the check above.
    search = Search{};
    return {DosError::NoMoreFiles, {}};
  }
  ++index;
  state[kIndexAt] = uint8_t(index);
  state[kIndexAt + 1] = uint8_t(index >> 8);
  return {DosError::None, search.entries[index - 1]};
}

}  // namespace pc
