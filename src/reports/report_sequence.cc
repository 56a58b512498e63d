#include "reports/report_sequence.h"

#include <cstdio>
#include <cstring>

#include "console/console_input.h"
#include "console/console_output.h"
#include "console/diagnostics.h"
#include "console/messages.h"
#include "reports/band_info.h"
#include "reports/check_list.h"
#include "reports/data_list.h"
#include "reports/time_chart_report.h"

namespace telvor {

void stripExtension(std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
}

std::string reportName(const std::string& logName, const char* extension) {
  std::string name = logName;
  stripExtension(name);
  return name + extension;
}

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
  consolePrintf(msg(Msg::kReportExists), name.c_str());
  consolePrintf("%s", msg(Msg::kReportQuestion));
  flushConsole();
  // --overwrite, --append and --keep answer without reading input, shown as the key pressed.
  const int key = scriptedAnswer != kNoScriptedAnswer ? scriptedAnswer : readAnswerKey();
  // A key without a character shows nothing but the line end.
  if (key == kNoKey) consolePrintf("\n");
  else consolePrintf("%c\n", key);
  return answerForKey(key);
}

bool openReport(ReportFile& report, const RunSettings& settings, const char* extension,
                bool isFirstReport, const FileIdentity& log, std::string& problem) {
  problem.clear();
  const std::string name = reportName(settings.logName, extension);
  ReportMode mode = ReportMode::kWrite;
  const ReportNameStatus status = classifyReportName(name, log);
  if (status.kind == ReportNameKind::kTheLog) {
    problem = "is the log itself; not written";
    return false;
  }
  if (status.kind == ReportNameKind::kNotRegularFile) {
    problem = "is not a regular file; not written";
    return false;
  }
  if (status.kind == ReportNameKind::kUnreachable) {
    problem = std::string(std::strerror(status.error)) + "; not written";
    return false;
  }
  // Whether it can be read or not, an existing file is never emptied unasked.
  if (status.kind != ReportNameKind::kMissing) {
    const ExistingFileAnswer answer = askExistingFile(name, isFirstReport, settings.scriptedAnswer);
    consolePrintf("\n");
    if (answer == ExistingFileAnswer::keep) return false;
    if (answer == ExistingFileAnswer::append) mode = ReportMode::kAppend;
  }
  if (openReportFile(report, name, mode)) return true;
  problem = describeReportFailure(report.failure);
  return false;
}

namespace {

enum class Report { checkList, dataList, bandInfo, timeChart };

struct ReportKind {
  Report report;
  const char* extension;
  std::uint8_t RunSettings::*enabled;
  const char* progressText;
};

constexpr ReportKind kReports[] = {
    {Report::checkList, ".mbc", &RunSettings::makeCheckList, "Writing .mbc file... "},
    {Report::dataList, ".mbl", &RunSettings::makeDataList, "Writing .mbl file... "},
    {Report::bandInfo, ".ifo", &RunSettings::makeBandInfo, "Writing .ifo file... "},
    {Report::timeChart, ".tch", &RunSettings::makeTimeChart, "Writing .tch file... "},
};

void writeReport(Report which, ReportFile& report, const StationList& list,
                 const BandStatsTable& bandStats, const TimeChart& chart,
                 const RunSettings& settings) {
  switch (which) {
    case Report::checkList: writeCheckList(report, list, settings); break;
    case Report::dataList: writeDataList(report, list, settings); break;
    case Report::bandInfo:
      if (settings.oldBandInfoLayout != 0) writeOldBandInfo(report, bandStats, settings);
      else writeBandInfo(report, bandStats, settings);
      break;
    case Report::timeChart: writeTimeChart(report, chart, settings); break;
  }
}

// One line on standard error, after what the console shows so far.
void printReportProblem(const std::string& name, const std::string& problem) {
  flushConsole();
  printDiagnostic(name, problem);
}

}  // namespace

ReportsOutcome writeReports(const StationList& list, const BandStatsTable& bandStats,
                            const TimeChart& chart, const RunSettings& settings,
                            const FileIdentity& log) {
  consolePrintf("\n");
  bool isFirstReport = true;
  bool anyReportEnabled = false;
  bool anyReportFailed = false;
  for (const ReportKind& kind : kReports) {
    if (settings.*kind.enabled == 0) continue;
    ReportFile report;
    std::string problem;
    const bool opened = openReport(report, settings, kind.extension, isFirstReport, log, problem);
    if (opened) {
      consolePrintf("%s", kind.progressText);
      writeReport(kind.report, report, list, bandStats, chart, settings);
      if (!commitReportFile(report)) problem = describeReportFailure(report.failure);
    }
    if (problem.empty()) {
      consolePrintf("Done.\n");
    } else {
      consolePrintf("failed.\n");
      printReportProblem(reportName(settings.logName, kind.extension), problem);
      anyReportFailed = true;
    }
    isFirstReport = false;
    anyReportEnabled = true;
  }
  if (!anyReportEnabled) return ReportsOutcome::noneEnabled;
  return anyReportFailed ? ReportsOutcome::someFailed : ReportsOutcome::written;
}

}  // namespace telvor
