#include "run/report_dialogue.h"

#include <span>
#include <variant>

#include "console/console_input.h"
#include "console/console_output.h"
#include "console/diagnostics.h"
#include "console/messages.h"
#include "files/atomic_file.h"
#include "files/log_name.h"

namespace telvor {

ExistingFileAnswer answerForKey(int key) {
  switch (key) {
    case 'A':
    case 'a': return ExistingFileAnswer::append;
    case 'U':
    case 'u':
    case 'Y':
    case 'y': return ExistingFileAnswer::overwrite;
    // The scripted 'N' has no case of its own and lands here, so a mistyped key leaves the old
    // file alone.
    default: return ExistingFileAnswer::keep;
  }
}

ExistingFileAnswer askExistingFile(Console& console, const std::string& name, bool isFirstReport,
                                   char scriptedAnswer) {
  // writeReports has already printed an empty line before the first report.
  if (!isFirstReport) consolePrintf(console, "\n");
  printConsoleText(console, Msg::kReportExists, name.c_str());
  consolePrintf(console, "%s", msg(console, Msg::kReportQuestion));
  // The question must be on the screen before the run waits for a key.
  flushConsole(console);
  // --overwrite, --append and --keep answer without reading input, shown as the key pressed.
  const int key = scriptedAnswer != kNoScriptedAnswer ? scriptedAnswer : readAnswerKey(console);
  // A key without a character shows nothing but the line end.
  if (key == kNoKey) consolePrintf(console, "\n");
  else consolePrintf(console, "%c\n", key);
  return answerForKey(key);
}

void removeLeftReports(Console& console, const std::vector<LeftReportName>& reports,
                       FileSeam* seam) {
  std::vector<std::string> targets;
  targets.reserve(reports.size());
  for (const LeftReportName& report : reports) {
    const IoResult<ReportNameLook> look = lookAtReportName(report.name, *report.log);
    if (!look || isRefusedReportName(look->kind)) continue;
    targets.push_back(look->target.path);
  }
  for (const LeftTemporaryFile& left : removeLeftTemporaryFiles(seam, targets))
    printDiagnostic(console, left.path,
                    !left.notRemoved ? std::string("left by a run that was killed; removed")
                                     : std::string("left by a run that was killed; cannot "
                                                   "be removed: ") +
                                           systemReason(left.notRemoved->error));
}

void removeLeftReports(Console& console, const std::string& reportStem, const FileIdentity& log,
                       FileSeam* seam) {
  std::vector<LeftReportName> reports;
  for (const ReportRow& row : reportRows())
    reports.push_back({reportName(reportStem, row.extension), &log});
  removeLeftReports(console, reports, seam);
}

namespace {

// The answer about a row's old file; overwrite where there is none to ask about.
ExistingFileAnswer answerFor(Console& console, const ReportLook& look, const std::string& name,
                             bool isFirstReport, const RunSettings& settings) {
  // The question names the file; where a link leads is said before it.
  if (!look.linkTarget.empty())
    printDiagnostic(console, name, describeLink(look.linkTarget, false));
  if (!asksAboutOldFile(look)) return ExistingFileAnswer::overwrite;
  const ExistingFileAnswer answer =
      askExistingFile(console, name, isFirstReport, settings.scriptedAnswer);
  consolePrintf(console, "\n");
  return answer;
}

// How a row's report ended: why it failed (empty: it did not), and what a replaced report
// could not keep of the old one.
struct RowEnd {
  std::string problem;
  std::vector<NotKept> notKept;
};

// The report opened and written; the file replaced is added to `written`.
RowEnd writeOpenedReport(Console& console, const ReportRow& row, ReportFile& report,
                         const std::string& name, const ReportLook& look, const RunRecords& records,
                         const RunSettings& settings, std::vector<std::string>& written) {
  // The link leads elsewhere now than when the question was asked.
  const std::string& target = report.file.target;
  if (target != name && target != look.linkTarget)
    printDiagnostic(console, name, describeLink(target, true));
  consolePrintf(console, "%s", row.progressText);
  const IoStatus done = writeReport(row, report, records, settings);
  if (!done)
    return {describeReportFailure(done.error(), *look.kind == ReportNameKind::kRegularFile), {}};
  written.push_back(target);
  return {"", std::move(report.notKept)};
}

// One row's report: the question about its old file, its opening, its writing and the lines
// that tell how it went. False when it failed.
bool writeRow(Console& console, const ReportRow& row, const std::string& name, bool isFirstReport,
              const RunRecords& records, const RunSettings& settings, const FileIdentity& log,
              FileSeam* seam, std::vector<std::string>& written) {
  const ReportLook look = lookAtReport(name, log);
  const ExistingFileAnswer answer = answerFor(console, look, name, isFirstReport, settings);
  ReportOpening opening = openReport(row, look, answer, log, seam);
  RowEnd end;
  if (ReportFile* report = std::get_if<ReportFile>(&opening)) {
    end = writeOpenedReport(console, row, *report, name, look, records, settings, written);
  } else if (const ReportKept* kept = std::get_if<ReportKept>(&opening)) {
    if (!kept->note.empty()) printDiagnostic(console, name, kept->note);
  } else {
    end.problem = std::get<ReportRefused>(opening).reason;
  }
  // The temporary file of a report that failed, which its folder (read-only by now) kept.
  LeftTemporaryFile leftBehind;
  if (const ReportFile* report = std::get_if<ReportFile>(&opening))
    leftBehind = {report->file.leftBehind, report->file.leftBehindError};
  else if (const ReportRefused* refused = std::get_if<ReportRefused>(&opening))
    leftBehind = refused->leftBehind;
  if (end.problem.empty()) {
    consolePrintf(console, "Done.\n");
    for (const NotKept& lost : end.notKept) printDiagnostic(console, name, describeNotKept(lost));
  } else {
    consolePrintf(console, "failed.\n");
    printDiagnostic(console, name, end.problem);
  }
  if (!leftBehind.path.empty())
    printDiagnostic(console, leftBehind.path,
                    std::string("the unfinished report cannot be removed: ") +
                        systemReason(leftBehind.notRemoved->error) + "; remove it by hand");
  return end.problem.empty();
}

}  // namespace

ReportsOutcome writeReports(Console& console, const ReportPlan& plan, const RunRecords& records,
                            const RunSettings& settings, const FileIdentity& log, FileSeam* seam) {
  consolePrintf(console, "\n");
  bool anyReportEnabled = false;
  bool anyReportFailed = false;
  std::vector<std::string> written;  // the files replaced, whose folders are synced at the end
  const std::span<const ReportRow> rows = reportRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& row = rows[i];
    const std::string name = reportName(records.reportStem, row.extension);
    if (!plan.enabled[i]) {
      // Wanted, but no station qualifies: an old file of that name is from an earlier run.
      if (settings.*row.wanted && fileExists(name))
        printDiagnostic(console, name,
                        "no station qualifies for this report; the file of an earlier run "
                        "was left as it was");
      continue;
    }
    if (!writeRow(console, row, name, !anyReportEnabled, records, settings, log, seam, written))
      anyReportFailed = true;
    anyReportEnabled = true;
  }
  syncFolders(seam, written);
  if (!anyReportEnabled) return ReportsOutcome::noneEnabled;
  return anyReportFailed ? ReportsOutcome::someFailed : ReportsOutcome::written;
}

}  // namespace telvor
