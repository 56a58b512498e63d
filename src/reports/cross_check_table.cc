/*
 * Writes the cross-check as a plain text table: a summary line, the settings in force, then one
 * row for each log in the order given by logsByCheckedScore. The totals and percentages come from
 * the helpers shared with the other cross-check reports. The heading and the rows are aligned by
 * matching widths in separate format strings, so the two must be changed together.
 */
#include "reports/cross_check_table.h"

#include <string>
#include <string_view>

namespace telvor {

namespace {

// Each verdict's column is as wide as its name.
int columnWidth(Verdict verdict) { return static_cast<int>(verdictName(verdict).size()); }

}  // namespace

void writeCrossCheckTable(ReportFile& report, const CrossReportInput& input) {
  const ContestTotals totals = contestTotals(input);
  const CrossSettings& s = input.settings;
  reportPrintf(report, "Cross-check of %ld logs, %ld QSOs: %ld credited (%s %%)\n",
               totals.logsChecked, totals.qsos, totals.credited,
               crossPercent(totals.credited, totals.qsos).c_str());
  reportPrintf(report, "Window %d min, call edits %d, time limit %d min", s.windowMinutes,
               s.callEdits, s.timeLimitMinutes);
  // From here on a setting is mentioned only when it is in force, and the line ends after the last
  // of them.
  if (s.repeatAfterMinutes) reportPrintf(report, ", repeats after %d min", *s.repeatAfterMinutes);
  if (s.periodStart && s.periodEnd) reportPrintf(report, ", period %s", s.periodText.c_str());
  if (s.ignoreRst) reportWrite(report, ", RST ignored");
  if (s.partnerErrors) reportWrite(report, ", partner errors cost the QSO");
  if (s.needLog) reportWrite(report, ", QSOs need the other's log");
  if (s.penalty > 0) reportPrintf(report, ", penalty %d QSOs", s.penalty);
  reportWrite(report, "\n");
  if (totals.logsNotChecked > 0)
    reportPrintf(report, "%ld log(s) could not be checked\n", totals.logsNotChecked);
  reportWrite(report, "\nRank Call         File                   QSOs Credited      %");
  for (int v = 0; v < kVerdictCount; ++v) {
    reportWrite(report, " ");
    reportWrite(report, verdictName(static_cast<Verdict>(v)));
  }
  reportWrite(report, "      Claimed      Checked\n");
  Count rank = 0;
  for (const std::size_t l : logsByCheckedScore(input)) {
    const ContestLog& log = input.logs[l];
    if (!log.readable) {
      // The dash takes the four columns of the rank, which keeps call and file aligned. No rank is
      // used up.
      reportPrintf(report, "   - %-12s %-20s not checked: %s\n", log.call.c_str(), log.file.c_str(),
                   log.problem.c_str());
      continue;
    }
    const LogCheck& check = input.check.logs[l];
    const auto qsos = static_cast<Count>(log.qsos.size());
    reportPrintf(report, "%4ld %-12s %-20s %6ld %8ld %6s", ++rank, log.call.c_str(),
                 log.file.c_str(), qsos, check.credited,
                 crossPercent(check.credited, qsos).c_str());
    // The width follows the verdict's name in the heading, so a new or renamed verdict keeps its
    // column aligned without a change here.
    for (int v = 0; v < kVerdictCount; ++v)
      reportPrintf(report, " %*ld", columnWidth(static_cast<Verdict>(v)),
                   check.counts[static_cast<std::size_t>(v)]);
    reportPrintf(report, " %12ld %12ld\n", log.claimedScore, check.checkedScore);
  }
}

}  // namespace telvor
