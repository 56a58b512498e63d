// The report order of the stations: by counts, then call area and prefix, then call.
#pragma once

#include <cstdint>

#include "model/records.h"
#include "model/run_settings.h"
#include "model/station_table.h"

namespace telvor {

inline constexpr std::int16_t kUnrankedKey = 3072;
inline constexpr std::uint8_t kNoArea = 255;

// Call area of the character after the prefix: "1".."9" give 0..8, "0" gives 10.
std::uint8_t areaIndex(char c);

// Ranks a reduced call by call area and prefix; calls that cannot be ranked get 3072.
std::int16_t computeOrderKey(const char* call, const RunSettings& settings);

// True when a stands before b in the reports.
bool standsBefore(const StationRecord& a, const StationRecord& b, std::uint8_t rankByQsos);

// Sorts the stations once, after the last QSO, into report order: the order every report
// walks them in (stationSpan). No station is found or added after it.
void orderStations(StationTable& table);

}  // namespace telvor
