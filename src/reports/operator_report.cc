/*
 * Turns the cross-check of one log into its operator's text, appending to a single string that is
 * returned at the end. The log and its results are two parallel entries found by the same index:
 * what was logged comes from one, verdicts and credits from the other. After the heading and
 * totals, each QSO with a verdict gets a table line and its evidence, then come the stations that
 * copied this log wrong. Evidence about another station is reached through a pair of indexes, log
 * and QSO, into the same input. Nothing here writes a file or changes the input.
 */
#include "reports/operator_report.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace telvor {

namespace {

void put(std::string& report, std::string_view text) { report += text; }

// printf onto the end of the text.
__attribute__((format(printf, 2, 3))) void appendf(std::string& report, const char* format, ...) {
  char line[512];
  std::va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  // A negative length is a formatting error: nothing is appended and the report goes on without
  // that piece.
  if (length < 0) return;
  // The length leaves out the terminating NUL, so the test is strict: 511 characters fit in the
  // 512 bytes, while 512 would lose their last one.
  if (static_cast<std::size_t>(length) < sizeof line) {
    report.append(line, static_cast<std::size_t>(length));
    return;
  }
  // A line longer than the buffer (long calls or exchanges from the log): formatted again whole.
  std::string whole(static_cast<std::size_t>(length) + 1, '\0');
  // The first vsnprintf used up the argument list, so it has to be started afresh before a second
  // pass.
  va_start(arguments, format);
  std::vsnprintf(whole.data(), whole.size(), format, arguments);
  va_end(arguments);
  // Drops the NUL that vsnprintf needed room for, which would otherwise end up inside the report.
  whole.pop_back();
  report += whole;
}

// Joins the names in the order of the verdict numbers, with ", " between them; an empty set gives
// an empty string.
std::string verdictNames(VerdictSet verdicts) {
  std::string names;
  for (int v = 0; v < kVerdictCount; ++v) {
    if (!hasVerdict(verdicts, static_cast<Verdict>(v))) continue;
    if (!names.empty()) names += ", ";
    names += verdictName(static_cast<Verdict>(v));
  }
  return names;
}

// The sign becomes a word and the number is printed without it: -3 gives "3 min earlier", 3 gives
// "3 min later".
std::string minutesText(std::int64_t minutes) {
  if (minutes == 0) return "the same minute";
  const std::string amount = std::to_string(minutes < 0 ? -minutes : minutes);
  return amount + (minutes < 0 ? " min earlier" : " min later");
}

// The evidence of one QSO: what the partner's log has, and what each side logged.
void putEvidence(std::string& report, const CrossReportInput& input, const CrossQso& qso,
                 const QsoCheck& check) {
  for (int v = 0; v < kVerdictCount; ++v) {
    const auto verdict = static_cast<Verdict>(v);
    if (!hasVerdict(check.verdicts, verdict)) continue;
    put(report, "      ");
    put(report, verdictName(verdict));
    put(report, ": ");
    put(report, verdictWords(verdict));
    put(report, "\n");
  }
  // Without a partner there is no other log to quote, so the evidence ends with the verdict lines.
  if (!check.partner) return;
  // The partner's indexes are used unchecked, so the check must have been made from these same
  // logs in this same order.
  const ContestLog& other = input.logs[check.partner->log];
  const CrossQso& theirs = other.qsos[check.partner->qso];
  if (hasVerdict(check.verdicts, Verdict::bustedCall)) {
    put(report, "      the right call: ");
    put(report, other.call);
    put(report, "\n");
  }
  appendf(report, "      %s has it: %s line %ld (QSO %ld), %s, %s %s, %s, call %s, ",
          other.call.c_str(), other.file.c_str(), theirs.place, theirs.qso,
          crossQsoTime(theirs).c_str(), std::string(crossBandName(theirs)).c_str(),
          std::string(crossModeName(theirs)).c_str(), minutesText(check.minutesOff).c_str(),
          theirs.call.c_str());
  // Continues the line begun by the call before it, whose format ends in a comma and not a line
  // end.
  appendf(report, "sent \"%s\", received \"%s\"\n", theirs.sent.c_str(), theirs.received.c_str());
  appendf(report, "      this log: call %s, sent \"%s\", received \"%s\"\n", qso.call.c_str(),
          qso.sent.c_str(), qso.received.c_str());
}

void putCopiedWrong(std::string& report, const CrossReportInput& input, const ContestLog& log,
                    const LogCheck& check) {
  put(report, "\nStations that copied this log's call or exchange wrong:\n");
  if (check.copiedWrong.empty()) put(report, "  none\n");
  for (const CopiedWrong& wrong : check.copiedWrong) {
    const ContestLog& other = input.logs[wrong.by.log];
    const CrossQso& theirs = other.qsos[wrong.by.qso];
    appendf(report, "  %-12s %s line %ld (QSO %ld), %s, %s %s:", other.call.c_str(),
            other.file.c_str(), theirs.place, theirs.qso, crossQsoTime(theirs).c_str(),
            std::string(crossBandName(theirs)).c_str(), std::string(crossModeName(theirs)).c_str());
    // Both flags may be set for one QSO; the two findings then share its line.
    if (wrong.call)
      appendf(report, " logged the call %s for %s;", theirs.call.c_str(), log.call.c_str());
    if (wrong.exchange) appendf(report, " received \"%s\";", theirs.received.c_str());
    put(report, "\n");
  }
}

}  // namespace

// The index l is not range-checked and must be valid in both input.logs and input.check.logs.
std::string operatorReportText(const CrossReportInput& input, std::size_t l) {
  std::string report;
  const ContestLog& log = input.logs[l];
  const LogCheck& check = input.check.logs[l];
  appendf(report, "Cross-check of %s\n\n", log.call.c_str());
  appendf(report, "File:        %s\n", log.file.c_str());
  appendf(report, "QSOs:        %ld claimed, %ld credited\n", static_cast<Count>(log.qsos.size()),
          check.credited);
  appendf(report, "Score:       %ld claimed, %ld checked\n", log.claimedScore, check.checkedScore);
  appendf(report, "Checked:     %ld points, %ld penalty points, %ld multipliers\n",
          check.creditedPoints, check.penaltyPoints, check.multipliers);
  if (!log.keepsSent)
    put(report,
        "Exchanges:   the log keeps no sent exchange; what the other stations received of it "
        "was not checked\n");
  if (!log.keepsReceived)
    put(report,
        "Exchanges:   the log keeps no received exchange; what it received was not checked\n");
  put(report, "\nVerdicts:   ");
  bool any = false;
  for (int v = 0; v < kVerdictCount; ++v) {
    const Count count = check.counts[static_cast<std::size_t>(v)];
    if (count == 0) continue;
    appendf(report, " %s %ld", std::string(verdictName(static_cast<Verdict>(v))).c_str(), count);
    any = true;
  }
  put(report, any ? "\n" : " none\n");
  put(report, "\n  QSO   Line Band  Mode Time              Call         Verdict\n");
  // Result i belongs to QSO i of the log; stopping at the shorter list keeps both lookups in
  // range.
  for (std::size_t i = 0; i < check.qsos.size() && i < log.qsos.size(); ++i) {
    const QsoCheck& result = check.qsos[i];
    // A QSO without a verdict is left out, credited or not. One with a verdict may still count,
    // which the "(credited)" mark tells.
    if (result.verdicts == 0) continue;
    const CrossQso& qso = log.qsos[i];
    appendf(report, "%5ld %6ld %-5s %-4s %-17s %-12s %s%s\n", qso.qso, qso.place,
            std::string(crossBandName(qso)).c_str(), std::string(crossModeName(qso)).c_str(),
            crossQsoTime(qso).c_str(), qso.call.c_str(), verdictNames(result.verdicts).c_str(),
            result.credited ? " (credited)" : "");
    putEvidence(report, input, qso, result);
  }
  putCopiedWrong(report, input, log, check);
  return report;
}

}  // namespace telvor
