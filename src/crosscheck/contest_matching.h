// Matching every QSO of a contest against the logs of the stations it names: the links, one to
// one and best first over the whole contest, and the verdicts they give.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "crosscheck/contest_log.h"
#include "crosscheck/cross_results.h"
#include "crosscheck/cross_settings.h"

namespace telvor {

// Told after each step of the matching: what the step was, and the QSOs linked so far of all.
using MatchProgress = std::function<void(std::string_view step, Count linked, Count qsos)>;

// Links and verdicts of every QSO; the credit and the checked score are left to creditContest.
// The logs' own calls are different (the run stops before when two are not). Unreadable logs
// take no part. Each search looks at the nearest kMostCandidates QSOs of its kind only, so
// that no crafted log makes it slower than the contest's size says.
ContestCheck matchContest(const std::vector<ContestLog>& logs, const CrossSettings& settings,
                          const MatchProgress& progress = {});

inline constexpr int kMostCandidates = 64;

// The exchange as the matching compares it: blanks removed, letters upper-cased, and with
// `skipRst` its first `rstLength` characters (the RST the log keeps apart) left out.
bool sameExchange(std::string_view a, std::size_t aRstLength, std::string_view b,
                  std::size_t bRstLength, bool skipRst);

// True when the contest time is inside --period (END not included); always without one.
bool inPeriod(std::int64_t minute, const CrossSettings& settings);

}  // namespace telvor
