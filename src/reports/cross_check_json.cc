/*
 * Writes the cross-check's results as one JSON document: the options used, the contest's totals,
 * then an object for each log with its flagged QSOs inside. The helpers append to a JsonWriter,
 * whose levels record the open objects and arrays and whether each is still empty, so every open
 * needs its matching close in order. The logs are written by separate writers on several threads
 * and joined in input order. The same document code serves a report and a writer that only
 * collects text.
 */
#include "reports/cross_check_json.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "crosscheck/on_threads.h"
#include "input/format_detect.h"
#include "reports/json_members.h"

namespace telvor {

namespace {

// Calls and exchanges come from the logs, so their values go through jsonLogText instead of the
// plain jsonMember.
void logTextMember(JsonWriter& w, std::string_view name, std::string_view text) {
  jsonKey(w, name);
  jsonLogText(w, text);
}

// Every verdict gets a member, even with a count of 0, so readers find the same keys in the
// contest's totals and in each log.
void writeCounts(JsonWriter& w, const std::array<Count, kVerdictCount>& counts) {
  jsonKey(w, "counts");
  jsonOpenObject(w, JsonLayout::oneLine);
  for (int v = 0; v < kVerdictCount; ++v)
    jsonMember(w, verdictName(static_cast<Verdict>(v)), counts[static_cast<std::size_t>(v)]);
  jsonClose(w);
}

void writeOptions(JsonWriter& w, const CrossSettings& s) {
  jsonKey(w, "options");
  jsonOpenObject(w);
  jsonMember(w, "window", static_cast<long>(s.windowMinutes));
  jsonMember(w, "call_edits", static_cast<long>(s.callEdits));
  jsonMember(w, "time_limit", static_cast<long>(s.timeLimitMinutes));
  // An unset option is written as null rather than left out, so the key is present either way.
  jsonKey(w, "repeat_after");
  if (s.repeatAfterMinutes) jsonNumber(w, *s.repeatAfterMinutes);
  else jsonNull(w);
  jsonKey(w, "period");
  // The period counts as set only when both its start and its end are known; with one alone the
  // member is null.
  if (s.periodStart && s.periodEnd) jsonString(w, s.periodText);
  else jsonNull(w);
  jsonMember(w, "ignore_rst", s.ignoreRst);
  jsonMember(w, "partner_errors", s.partnerErrors);
  jsonMember(w, "need_log", s.needLog);
  jsonMember(w, "penalty", static_cast<long>(s.penalty));
  jsonClose(w);
}

void writeContest(JsonWriter& w, const CrossReportInput& input) {
  const ContestTotals totals = contestTotals(input);
  jsonKey(w, "contest");
  jsonOpenObject(w);
  jsonMember(w, "logs", static_cast<long>(input.logs.size()));
  jsonMember(w, "checked", totals.logsChecked);
  jsonMember(w, "not_checked", totals.logsNotChecked);
  jsonMember(w, "qsos", totals.qsos);
  jsonMember(w, "credited", totals.credited);
  jsonMember(w, "matched", input.check.qsosMatched);
  writeCounts(w, totals.counts);
  jsonClose(w);
}

void writeCheck(JsonWriter& w, const CrossReportInput& input, const CrossQso& qso,
                const QsoCheck& check) {
  jsonOpenObject(w, JsonLayout::oneLine);
  jsonMember(w, "qso", qso.qso);
  jsonMember(w, "line", qso.place);
  jsonMember(w, "band", crossBandName(qso));
  jsonMember(w, "mode", crossModeName(qso));
  jsonMember(w, "time", std::string_view(crossQsoTime(qso)));
  logTextMember(w, "call", qso.call);
  jsonKey(w, "problems");
  jsonOpenArray(w, JsonLayout::oneLine);
  for (int v = 0; v < kVerdictCount; ++v)
    if (hasVerdict(check.verdicts, static_cast<Verdict>(v)))
      jsonString(w, verdictName(static_cast<Verdict>(v)));
  jsonClose(w);
  jsonMember(w, "credited", check.credited);
  // The evidence is written only when a partner QSO was found: the partner's exchanges inside the
  // nested object, then this log's own sent and received beside it for comparison.
  if (check.partner) {
    const ContestLog& other = input.logs[check.partner->log];
    const CrossQso& theirs = other.qsos[check.partner->qso];
    // The partner log's own call is what should have been logged, so it is given as the right call
    // only under a busted-call verdict.
    if (hasVerdict(check.verdicts, Verdict::bustedCall)) logTextMember(w, "right_call", other.call);
    jsonKey(w, "partner");
    jsonOpenObject(w, JsonLayout::oneLine);
    jsonKey(w, "file");
    jsonFileName(w, other.file);
    logTextMember(w, "call", other.call);
    jsonMember(w, "qso", theirs.qso);
    jsonMember(w, "line", theirs.place);
    jsonMember(w, "minutes_off", static_cast<long>(check.minutesOff));
    logTextMember(w, "logged_call", theirs.call);
    logTextMember(w, "sent", theirs.sent);
    logTextMember(w, "received", theirs.received);
    jsonClose(w);
    logTextMember(w, "sent", qso.sent);
    logTextMember(w, "received", qso.received);
  }
  jsonClose(w);
}

void writeLog(JsonWriter& w, const CrossReportInput& input, std::size_t l) {
  const ContestLog& log = input.logs[l];
  // The entry is looked up before readable is tested, so check.logs needs an entry for every log,
  // unreadable ones included.
  const LogCheck& check = input.check.logs[l];
  jsonOpenObject(w);
  jsonKey(w, "file");
  jsonFileName(w, log.file);
  logTextMember(w, "call", log.call);
  jsonMember(w, "checked", log.readable);
  // An unreadable log ends here with its problem. The object must be closed before the return, or
  // the logs after it would be nested inside.
  if (!log.readable) {
    jsonMember(w, "problem", std::string_view(log.problem));
    jsonClose(w);
    return;
  }
  jsonMember(w, "format", formatName(log.format));
  jsonMember(w, "exchanges_checked", check.exchangesChecked);
  jsonMember(w, "qsos", static_cast<long>(log.qsos.size()));
  jsonMember(w, "credited", check.credited);
  jsonMember(w, "claimed_score", log.claimedScore);
  jsonMember(w, "checked_score", check.checkedScore);
  jsonMember(w, "credited_points", check.creditedPoints);
  jsonMember(w, "penalty_points", check.penaltyPoints);
  jsonMember(w, "multipliers", check.multipliers);
  writeCounts(w, check.counts);
  jsonKey(w, "checks");
  jsonOpenArray(w);
  // Only QSOs with at least one verdict are listed, so a log without any has an empty checks
  // array.
  for (std::size_t i = 0; i < check.qsos.size() && i < log.qsos.size(); ++i)
    if (check.qsos[i].verdicts != 0) writeCheck(w, input, log.qsos[i], check.qsos[i]);
  jsonClose(w);
  jsonClose(w);
}

}  // namespace

void writeCrossCheckDocument(JsonWriter& w, const CrossReportInput& input) {
  jsonOpenObject(w);
  jsonProgramMember(w);
  writeOptions(w, input.settings);
  writeContest(w, input);
  jsonKey(w, "logs");
  jsonOpenArray(w);
  // The logs' objects are made a few dozen at a time on several threads, each by a writer that
  // stands where the document's writer stands, so that their texts follow one another as one
  // writer would have written them.
  constexpr std::size_t kLogsAtOnce = 64;
  // With 150 logs the batches hold 64, 64 and 22. At most one batch of finished texts is held
  // apart from the document's writer.
  for (std::size_t first = 0; first < input.logs.size(); first += kLogsAtOnce) {
    const std::size_t count = std::min(kLogsAtOnce, input.logs.size() - first);
    std::vector<std::string> parts(count);
    // Read before the threads start, so that all parts of a batch see the same state.
    const bool noneYet = w.levels.back().empty;
    onThreads(count, [&](std::size_t i) {
      JsonWriter part;
      part.levels = w.levels;
      // Only the very first log may see an empty array; every other part has to begin as a
      // following element, with its separator.
      part.levels.back().empty = noneYet && i == 0;
      writeLog(part, input, first + i);
      // Each task writes only its own slot, so no lock is needed and the order does not depend on
      // which thread finishes first.
      parts[i] = std::move(part.text);
    });
    // The parts changed only their copies of the levels, so the document's writer has to be told
    // that its array now has elements.
    w.levels.back().empty = false;
    for (std::string& text : parts) {
      w.text += text;
      text = std::string();
      // Without a report the whole document stays in the writer's text, for the caller to read.
      if (w.report != nullptr) flushJson(w);
    }
  }
  // The first close ends the logs array, the second the document's object.
  jsonClose(w);
  jsonClose(w);
}

void writeCrossCheckJson(ReportFile& report, const CrossReportInput& input) {
  writeJsonDocument(report, [&input](JsonWriter& w) { writeCrossCheckDocument(w, input); });
}

}  // namespace telvor
