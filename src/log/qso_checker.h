// Checking one QSO: its fields, its station, new QSO or dupe, and the tallies it feeds.
#pragma once

#include <cstdint>

#include "model/records.h"
#include "run/run_settings.h"

namespace telvor {

enum class CheckResult { accepted, rejected, outOfMemory };

CheckResult checkQso(const QsoFields& fields, StationList& list, RunCounters& counters,
                     BandStatsTable& bandStats, TimeChart& chart, const RunSettings& settings);

// One message line: the six-character label and the raw fields.
void printQsoMessage(const QsoFields& fields, const char* label);

// The line that shows a call written otherwise than the station's first QSO.
void printCheckCall(const char* call, BandIndex band, const char* loggedCall);

// One counted QSO for the station.
void addStationQso(StationRecord& station, BandIndex band, std::uint8_t modeBit);

// True when a QSO in this mode is a dupe of the station's QSOs on its band so far.
bool isDupe(std::uint8_t bandModes, std::uint8_t modeBit, std::uint8_t cwPhoneSeparate);

}  // namespace telvor
