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
    default: return ExistingFileAnswer::keep;
  }
}

ExistingFileAnswer askExistingFile(const std::string& name, bool isFirstReport,
                                   char scriptedAnswer) {
  if (!isFirstReport) consolePrintf("\n");
  printConsoleText(Msg::kReportExists, name.c_str());
  consolePrintf("%s", msg(Msg::kReportQuestion));
  flushConsole();
  // --overwrite, --append and --keep answer without reading input, shown as the key pressed.
  const int key = scriptedAnswer != kNoScriptedAnswer ? scriptedAnswer : readAnswerKey();
  // A key without a character shows nothing but the line end.
  if (key == kNoKey) consolePrintf("\n");
  else consolePrintf("%c\n", key);
  return answerForKey(key);
}

ReportsOutcome writeReports(const ReportPlan& plan, const RunRecords& records,
                            const RunSettings& settings, const FileIdentity& log, FileSeam* seam) {
  consolePrintf("\n");
  bool isFirstReport = true;
  bool anyReportEnabled = false;
  bool anyReportFailed = false;
  std::vector<std::string> written;  // the files replaced, whose folders are synced at the end
  const std::span<const ReportRow> rows = reportRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& row = rows[i];
    const std::string name = reportName(settings.logName, row.extension);
    if (!plan.enabled[i]) {
      // Wanted, but no station qualifies: an old file of that name is from an earlier run.
      if (settings.*row.wanted != 0 && fileExists(name))
        printDiagnostic(name,
                        "no station qualifies for this report; the file of an earlier run "
                        "was left as it was");
      continue;
    }
    const ReportLook look = lookAtReport(name, log);
    ExistingFileAnswer answer = ExistingFileAnswer::overwrite;
    if (asksAboutOldFile(look)) {
      answer = askExistingFile(name, isFirstReport, settings.scriptedAnswer);
      consolePrintf("\n");
    }
    ReportOpening opening = openReport(row, look, answer, seam);
    std::string problem;
    if (ReportFile* report = std::get_if<ReportFile>(&opening)) {
      consolePrintf("%s", row.progressText);
      const IoStatus done = writeReport(row, *report, records, settings);
      if (done) written.push_back(report->file.target);
      else problem = describeReportFailure(done.error(), *look.kind == ReportNameKind::kRegularFile);
    } else if (const ReportKept* kept = std::get_if<ReportKept>(&opening)) {
      if (!kept->note.empty()) printDiagnostic(name, kept->note);
    } else {
      problem = std::get<ReportRefused>(opening).reason;
    }
    if (problem.empty()) {
      consolePrintf("Done.\n");
    } else {
      consolePrintf("failed.\n");
      printDiagnostic(name, problem);
      anyReportFailed = true;
    }
    isFirstReport = false;
    anyReportEnabled = true;
  }
  syncFolders(seam, written);
  if (!anyReportEnabled) return ReportsOutcome::noneEnabled;
  return anyReportFailed ? ReportsOutcome::someFailed : ReportsOutcome::written;
}

}  // namespace telvor
