#include "run/cross_check_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "console/console_output.h"
#include "console/diagnostics.h"
#include "crosscheck/contest_collection.h"
#include "crosscheck/contest_credit.h"
#include "crosscheck/contest_matching.h"
#include "crosscheck/on_threads.h"
#include "files/file_identity.h"
#include "files/log_name.h"
#include "files/report_name.h"
#include "reports/cross_check_html.h"
#include "reports/cross_check_json.h"
#include "reports/cross_check_table.h"
#include "reports/operator_report.h"
#include "reports/report_sequence.h"
#include "run/report_dialogue.h"
#include "run/run_driver.h"

namespace telvor {

namespace {

// The progress line on standard error, when it is a terminal: written over in place, ended
// with a line end when the step is done.
struct Progress {
  int fd = -1;
  void show(const std::string& text) const {
    if (fd < 0) return;
    const std::string line = "\rtelvor: " + text + "\033[K";
    const ssize_t written = write(fd, line.data(), line.size());
    (void)written;  // a progress line that cannot be shown is no failure of the run
  }
  void end() const {
    if (fd < 0) return;
    const ssize_t written = write(fd, "\n", 1);
    (void)written;
  }
};

// Stops the run when two logs have one call: the committee decides which one is the log.
bool refuseSameCalls(Console& console, const CollectedContest& contest) {
  for (const std::vector<std::string>& files : contest.sameCallFiles) {
    std::string others;
    for (std::size_t i = 1; i < files.size(); ++i) {
      if (!others.empty()) others += ", ";
      others += quotedName(files[i]);
    }
    std::string call;
    for (const ContestLog& log : contest.logs)
      if (log.file == files.front()) call = log.call;
    printDiagnostic(console, files.front(),
                    "has the own call " + quotedName(call) + " as " + others +
                        " has; the committee decides which is the log; nothing was written");
  }
  return !contest.sameCallFiles.empty();
}

// One report of the cross-check: its name, and whether an old one may be appended to.
struct CrossReport {
  std::string name;
  const char* appendRefused = nullptr;
};

enum class Written { written, kept, failed };

// What the writing of the cross-check's reports shares: the logs' files (no report is written
// over one), whether the next question is the first, the files written (their folders are
// synced at the end), whether a report failed.
struct CrossWriting {
  Console& console;
  const RunSettings& settings;
  FileSeam* seam;
  std::vector<FileIdentity> logFiles{};
  bool isFirst = true;
  std::vector<std::string> written{};
  bool anyFailed = false;
};

bool isContestLog(const CrossWriting& writing, const std::string& name) {
  const FileIdentity target = identityOfNamedFile(name);
  return std::any_of(writing.logFiles.begin(), writing.logFiles.end(),
                     [&target](const FileIdentity& log) { return sameFile(log, target); });
}

// Asks about an old file of the report's name where a single run would, and opens the report
// as the answer says.
ReportOpening openCrossReport(CrossWriting& writing, const CrossReport& report,
                              const FileIdentity& ownLog, const ReportLook& look) {
  Console& console = writing.console;
  if (!look.linkTarget.empty())
    printDiagnostic(console, report.name, describeLink(look.linkTarget, false));
  ExistingFileAnswer answer = ExistingFileAnswer::overwrite;
  if (asksAboutOldFile(look)) {
    answer =
        askExistingFile(console, report.name, writing.isFirst, writing.settings.scriptedAnswer);
    consolePrintf(console, "\n");
  }
  writing.isFirst = false;
  const ReportRow row{"", "", nullptr, nullptr, nullptr, report.appendRefused};
  return openReport(row, look, answer, ownLog, writing.seam);
}

// Writes the opened report and puts it in place: "Done." and what was not kept, or why it
// failed.
template <typename Write>
std::optional<std::string> writeOpenedReport(CrossWriting& writing, const CrossReport& report,
                                             ReportFile& file, bool regularFile, Write&& write) {
  consolePrintf(writing.console, "Writing %s... ", report.name.c_str());
  write(file);
  const std::string targetName = file.file.target;
  const std::vector<NotKept> notKept = file.notKept;
  if (const IoStatus done = commitReportFile(file); !done)
    return describeReportFailure(done.error(), regularFile);
  writing.written.push_back(targetName);
  consolePrintf(writing.console, "Done.\n");
  for (const NotKept& lost : notKept)
    printDiagnostic(writing.console, report.name, describeNotKept(lost));
  return std::nullopt;
}

// Writes one report the way a single run writes each of its reports: the question about an
// old file, the safe write, "Done." or "failed." and the diagnostic. A name that leads to a
// log of the contest is refused.
template <typename Write>
Written writeCrossReport(CrossWriting& writing, const CrossReport& report,
                         const FileIdentity& ownLog, Write&& write) {
  Console& console = writing.console;
  if (isContestLog(writing, report.name)) {
    printDiagnostic(console, report.name, "is a log of the contest; the report was not written");
    return Written::failed;
  }
  const ReportLook look = lookAtReport(report.name, ownLog);
  ReportOpening opening = openCrossReport(writing, report, ownLog, look);
  std::optional<std::string> problem;
  if (ReportFile* file = std::get_if<ReportFile>(&opening)) {
    problem = writeOpenedReport(writing, report, *file, *look.kind == ReportNameKind::kRegularFile,
                                std::forward<Write>(write));
    if (!problem) return Written::written;
  } else if (const ReportKept* kept = std::get_if<ReportKept>(&opening)) {
    if (!kept->note.empty()) printDiagnostic(console, report.name, kept->note);
    return Written::kept;
  } else {
    problem = std::get<ReportRefused>(opening).reason;
    consolePrintf(console, "Writing %s... ", report.name.c_str());
  }
  consolePrintf(console, "failed.\n");
  printDiagnostic(console, report.name, *problem);
  return Written::failed;
}

// Tells each log that could not be read, with its reason (its call from its file name, for
// the reports that list it); true when there was one.
bool tellUnreadableLogs(Console& console, std::vector<ContestLog>& logs) {
  bool any = false;
  for (ContestLog& log : logs) {
    if (log.readable) continue;
    if (log.call.empty()) log.call = callOfFileName(log.file);
    printDiagnostic(console, log.file, log.problem + "; not checked");
    any = true;
  }
  return any;
}

// Matches the QSOs of the contest's logs with each other, showing how far it is.
ContestCheck matchWithProgress(const std::vector<ContestLog>& logs, const CrossSettings& cross,
                               const Progress& progress) {
  ContestCheck check =
      matchContest(logs, cross, [&progress](std::string_view step, Count linked, Count qsos) {
        progress.show(std::to_string(linked) + " of " + std::to_string(qsos) + " QSOs matched (" +
                      std::string(step) + ")");
      });
  progress.end();
  return check;
}

// The console's counts: the logs checked, their QSOs, the QSOs matched.
void printContestCounts(Console& console, const std::vector<ContestLog>& logs,
                        const ContestCheck& check) {
  Count qsos = 0;
  Count checked = 0;
  for (const ContestLog& log : logs) {
    if (!log.readable) continue;
    ++checked;
    qsos += static_cast<Count>(log.qsos.size());
  }
  consolePrintf(console, " %4ld log(s) checked\n", checked);
  consolePrintf(console, " %4ld QSO(s) read\n", qsos);
  consolePrintf(console, " %4ld QSO(s) matched\n\n", check.qsosMatched);
}

template <typename Write>
void writeOne(CrossWriting& writing, const CrossReport& report, const FileIdentity& ownLog,
              Write&& write) {
  if (writeCrossReport(writing, report, ownLog, std::forward<Write>(write)) == Written::failed)
    writing.anyFailed = true;
}

// The operators' reports are made ready a few dozen at a time on several threads, then
// written one after the other, each with its question.
void writeOperatorReports(CrossWriting& writing, const CrossReportInput& input) {
  const std::vector<ContestLog>& logs = input.logs;
  constexpr std::size_t kReportsAtOnce = 64;
  for (std::size_t first = 0; first < logs.size(); first += kReportsAtOnce) {
    const std::size_t count = std::min(kReportsAtOnce, logs.size() - first);
    std::vector<std::string> texts(count);
    onThreads(count, [&](std::size_t i) {
      if (logs[first + i].readable) texts[i] = operatorReportText(input, first + i);
    });
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t l = first + i;
      if (!logs[l].readable) continue;
      const CrossReport report{reportName(logs[l].file, ".ubn"), nullptr};
      writeOne(writing, report, writing.logFiles[l],
               [&](ReportFile& file) { reportWrite(file, texts[i]); });
      texts[i] = std::string();
    }
  }
}

// What a killed cross-check left beside the reports this one writes, as a single run clears its
// own: every folder read once, however many logs lie in it. A name that leads to a log of the
// contest is no report of this run.
void removeLeftCrossReports(CrossWriting& writing, const std::vector<ContestLog>& logs,
                            const std::string& nameStem) {
  const FileIdentity none;
  std::vector<LeftReportName> reports;
  for (std::size_t l = 0; l < logs.size(); ++l)
    if (logs[l].readable)
      reports.push_back({reportName(logs[l].file, ".ubn"), &writing.logFiles[l]});
  for (const char* extension : {".txt", ".json", ".html"})
    reports.push_back({nameStem + extension, &none});
  std::erase_if(reports, [&writing](const LeftReportName& report) {
    return isContestLog(writing, report.name);
  });
  removeLeftReports(writing.console, reports, writing.seam);
}

// The committee's reports of the whole contest: the table, the JSON report and the page.
void writeCommitteeReports(CrossWriting& writing, const CrossReportInput& input,
                           const std::string& nameStem) {
  const FileIdentity none;
  writeOne(writing, CrossReport{nameStem + ".txt", nullptr}, none,
           [&](ReportFile& file) { writeCrossCheckTable(file, input); });
  writeOne(writing,
           CrossReport{nameStem + ".json",
                       "a JSON report cannot be appended to; the old report was kept"},
           none, [&](ReportFile& file) { writeCrossCheckJson(file, input); });
  writeOne(writing,
           CrossReport{nameStem + ".html", "a page cannot be appended to; the old page was kept"},
           none, [&](ReportFile& file) { writeCrossCheckHtml(file, input); });
}

}  // namespace

int runCrossCheck(Console& console, const RunSettings& settings, const CrossSettings& cross,
                  FileSeam* seam) {
  if (cross.logFiles.empty()) {
    printDiagnostic(console, "--cross-check", "no log was given; nothing was done");
    return kExitFailure;
  }
  Progress progress;
  // "-!" keeps the progress off the screen, as it keeps the single run's counter.
  if (settings.showCounter && isatty(console.errFd) != 0) progress.fd = console.errFd;
  CollectedContest contest =
      collectContest(settings, cross, [&progress](std::size_t read, std::size_t logs) {
        progress.show(std::to_string(read) + " of " + std::to_string(logs) + " logs read");
      });
  progress.end();
  if (refuseSameCalls(console, contest)) return kExitFailure;
  const bool anyUnreadable = tellUnreadableLogs(console, contest.logs);
  ContestCheck check = matchWithProgress(contest.logs, cross, progress);
  creditContest(contest.logs, check, cross, settings.rateFactor);
  printContestCounts(console, contest.logs, check);

  const CrossReportInput input{contest.logs, check, cross};
  CrossWriting writing{console, settings, seam};
  writing.logFiles.reserve(contest.logs.size());
  for (const ContestLog& log : contest.logs)
    writing.logFiles.push_back(identityOfNamedFile(log.file));
  removeLeftCrossReports(writing, contest.logs, cross.nameStem);
  writeOperatorReports(writing, input);
  writeCommitteeReports(writing, input, cross.nameStem);
  syncFolders(seam, writing.written);
  return anyUnreadable || writing.anyFailed ? kExitFailure : kExitSuccess;
}

}  // namespace telvor
