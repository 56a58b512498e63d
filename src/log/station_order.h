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

// The stations of the table in report order, once the last QSO is checked: more bands (or
// QSOs, rankByQsos) first, then more of the other count, then the lower order key, then the
// call (as strcmp compares them, unsigned characters, a call that begins another first). The
// table's free places go first, so that their memory is free for the sort; the stations are
// then copied once into a list of their own in report order, and the table goes.
StationList orderStations(StationTable table, bool rankByQsos);

}  // namespace telvor
