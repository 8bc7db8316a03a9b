#pragma once
// Find first / find next (4Eh, 4Fh). A search lists the directory once,
// keeps the entries that match the pattern and the attribute rule, and hands
// them out in name order (the host has no directory order DOS would show).
// The transfer area's reserved bytes name the search, so several searches
// can run at once with different transfer areas, as on DOS.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/fcb_name.h"
#include "platform/host/host_files.h"

namespace pc {

namespace attribute {
constexpr uint8_t kReadOnly = 0x01;
constexpr uint8_t kHidden = 0x02;
constexpr uint8_t kSystem = 0x04;
constexpr uint8_t kVolume = 0x08;
constexpr uint8_t kDirectory = 0x10;
constexpr uint8_t kArchive = 0x20;
}  // namespace attribute

struct FoundEntry {
  std::string name;  // as the host spells it
  uint8_t attributes = 0;
  uint16_t time = 0;  // DOS packed time and date
  uint16_t date = 0;
  uint32_t size = 0;
};

// The 21 reserved bytes at the start of the transfer area.
using SearchState = std::array<uint8_t, 21>;

// What a listed name is, links followed (as the paths layer follows them);
// false for a name DOS would not list (a link that leads out of the drive).
using EntryDescriber = std::function<bool(const std::string& name, host::EntryInfo& info)>;

class DirectorySearch {
 public:
  // Starts a search of a directory's names (a directory other than a
  // drive's root also lists "." and "..", which the caller includes) and
  // returns its first entry.
  DosResult<FoundEntry> First(const std::vector<std::string>& names, const EntryDescriber& describe,
                              const FcbName& pattern, uint8_t attributes, SearchState& state);
  // A name without wildcards: the one entry it names, found as opening it
  // would find it (ignoring case, whatever its length), by its host name.
  DosResult<FoundEntry> FirstNamed(const std::string& name, const host::EntryInfo& info, uint8_t attributes,
                                   SearchState& state);
  DosResult<FoundEntry> Next(SearchState& state);

 private:
  struct Search {
    uint32_t cookie = 0;  // 0: slot free
    std::vector<FoundEntry> entries;
  };
  DosResult<FoundEntry> Start(std::vector<FoundEntry> entries, const FcbName& pattern, uint8_t attributes, bool wild,
                              SearchState& state);

  static constexpr size_t kSearches = 16;
  std::array<Search, kSearches> searches_;
  size_t next_slot_ = 0;
  uint32_t next_cookie_ = 1;
};

// DOS's packed time (hours<<11 | minutes<<5 | seconds/2) and date
// ((year-1980)<<9 | month<<5 | day) of a host time, in local time.
void DosTimestamp(int64_t seconds, uint16_t& time, uint16_t& date);

}  // namespace pc
