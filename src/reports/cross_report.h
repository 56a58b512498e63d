// What the cross-check's reports share: the records they read, the order of the logs in the
// committee's table, and how a QSO's band, mode and time are named.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "crosscheck/contest_log.h"
#include "crosscheck/cross_results.h"
#include "crosscheck/cross_settings.h"

namespace telvor {

struct CrossReportInput {
  const std::vector<ContestLog>& logs;
  const ContestCheck& check;
  const CrossSettings& settings;
};

// The logs in the committee's table: by checked score, highest first, ties by call; the logs
// that could not be checked last, in command-line order.
std::vector<std::size_t> logsByCheckedScore(const CrossReportInput& input);

// "7", "3.5", "10G": the band as a log names it.
std::string_view crossBandName(const CrossQso& qso);

// "CW", "SSB", "FM", "AM".
std::string_view crossModeName(const CrossQso& qso);

// The QSO's date and time as "2027-01-04 21:47", or its time alone for a log without dates.
std::string crossQsoTime(const CrossQso& qso);

// A share as a percentage with one decimal: "97.1"; "0.0" of nothing.
std::string crossPercent(Count part, Count whole);

// The contest's counts: QSOs of the checked logs, and each verdict's number over them.
struct ContestTotals {
  Count logsChecked = 0;
  Count logsNotChecked = 0;
  Count qsos = 0;
  Count credited = 0;
  std::array<Count, kVerdictCount> counts = {};
};

ContestTotals contestTotals(const CrossReportInput& input);

}  // namespace telvor
