/*
 * Supplies what the cross-check reports have in common: the ranking of the logs, the contest's
 * totals, and the texts for band, mode, time and percentage. The functions only read the input and
 * keep no state, and they match a log with its check by index.
 */
#include "reports/cross_report.h"

#include <algorithm>
#include <cstdio>

#include "model/band_table.h"

namespace telvor {

std::vector<std::size_t> logsByCheckedScore(const CrossReportInput& input) {
  std::vector<std::size_t> order(input.logs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&input](std::size_t a, std::size_t b) {
    const bool aRead = input.logs[a].readable;
    const bool bRead = input.logs[b].readable;
    if (aRead != bRead) return aRead;
    // Two unreadable logs compare as equal, and the stable sort then leaves them in input order.
    if (!aRead) return false;
    const Count aScore = input.check.logs[a].checkedScore;
    const Count bScore = input.check.logs[b].checkedScore;
    if (aScore != bScore) return aScore > bScore;
    return input.logs[a].call < input.logs[b].call;
  });
  return order;
}

std::string_view crossBandName(const CrossQso& qso) {
  // A band outside the table gives a question mark instead of a read past the end of kBands.
  return qso.band < kBandCount ? kBands[qso.band].logText : "?";
}

std::string_view crossModeName(const CrossQso& qso) {
  switch (qso.modeBit) {
    case kModeSsb: return "SSB";
    case kModeFm: return "FM";
    case kModeAm: return "AM";
    default: return qso.phone ? "PH" : "CW";
  }
}

std::string crossQsoTime(const CrossQso& qso) {
  const std::string_view logged = qso.time;
  std::string time(logged);
  // Only a four-character time is split, so 2147 becomes 21:47; other lengths stay as logged.
  if (logged.size() == 4)
    time = std::string(logged.substr(0, 2)) + ':' + std::string(logged.substr(2));
  // Year 0 marks a QSO without a date.
  if (qso.date.year == 0) return time;
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d ", qso.date.year, qso.date.month, qso.date.day);
  return date + time;
}

std::string crossPercent(Count part, Count whole) {
  char text[32];
  // An empty whole gives 0.0 rather than a division by zero; 33 of 34 gives 97.1.
  const double share =
      whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
  std::snprintf(text, sizeof text, "%.1f", share);
  return text;
}

ContestTotals contestTotals(const CrossReportInput& input) {
  ContestTotals totals;
  for (std::size_t l = 0; l < input.logs.size(); ++l) {
    if (!input.logs[l].readable) {
      ++totals.logsNotChecked;
      continue;
    }
    ++totals.logsChecked;
    const LogCheck& log = input.check.logs[l];
    totals.qsos += static_cast<Count>(input.logs[l].qsos.size());
    totals.credited += log.credited;
    for (std::size_t v = 0; v < totals.counts.size(); ++v) totals.counts[v] += log.counts[v];
  }
  return totals;
}

}  // namespace telvor
