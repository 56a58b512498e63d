// The report order of the stations: by counts, then call area and prefix, then call.
#pragma once

#include <cstdint>

#include "model/records.h"
#include "run/run_settings.h"

namespace telvor {

inline constexpr std::int16_t kUnrankedKey = 3072;
inline constexpr std::uint8_t kNoArea = 255;

// Call area of the character after the prefix: "1".."9" give 0..8, "0" gives 10.
std::uint8_t areaIndex(char c);

// Ranks a reduced call by call area and prefix; calls that cannot be ranked get 3072.
std::int16_t computeOrderKey(const char* call, const RunSettings& settings);

// The count the stations are ranked and grouped by: bands worked, or QSOs with -ST; the
// other one ranks within a group.
inline Count primaryCount(const StationRecord& station, std::uint8_t rankByQsos) {
  return rankByQsos != 0 ? station.qsoCount : station.bandCount;
}
inline Count secondaryCount(const StationRecord& station, std::uint8_t rankByQsos) {
  return rankByQsos != 0 ? station.bandCount : station.qsoCount;
}

// True when a stands before b in the reports.
bool standsBefore(const StationRecord& a, const StationRecord& b, std::uint8_t rankByQsos);

// Links a station that is not in the list into its place in report order. A station taken
// out by unlinkStation goes back without allocating.
void insertStation(StationList& list, StationRecord& station, const RunSettings& settings);

// Takes a station out of the list, before its counts change; it must be in it.
void unlinkStation(StationList& list, StationRecord& station);

}  // namespace telvor
