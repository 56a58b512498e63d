// What each QSO is credited with after the matching, and the checked score of every log.
#pragma once

#include <cstdint>
#include <vector>

#include "crosscheck/contest_log.h"
#include "crosscheck/cross_results.h"
#include "crosscheck/cross_settings.h"

namespace telvor {

// True when a QSO with these verdicts is credited under the settings' rules.
bool isCredited(VerdictSet verdicts, const CrossSettings& settings);

// Marks each QSO credited or not and makes each log's credited count and checked score: the
// points of the credited QSOs, less --penalty times the points of each nil and busted call,
// times the multipliers of the credited QSOs counted per band (times the station-class
// factor), as the single-log score is made.
void creditContest(const std::vector<ContestLog>& logs, ContestCheck& check,
                   const CrossSettings& settings, std::uint8_t rateFactor);

}  // namespace telvor
