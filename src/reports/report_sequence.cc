#include "reports/report_sequence.h"

#include <iterator>
#include <string>
#include <vector>

#include "console/console_input.h"
#include "console/console_output.h"
#include "console/diagnostics.h"
#include "console/messages.h"
#include "files/log_name.h"
#include "reports/band_info.h"
#include "reports/check_list.h"
#include "reports/data_list.h"
#include "reports/html_report.h"
#include "reports/time_chart_report.h"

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

bool openReport(ReportFile& report, const RunSettings& settings, const char* extension,
                bool isFirstReport, const FileIdentity& log, std::string& problem,
                bool appendable) {
  problem.clear();
  const std::string name = reportName(settings.logName, extension);
  ReportMode mode = ReportMode::kWrite;
  const ReportNameStatus status = classifyReportName(name, log);
  if (isRefusedReportName(status.kind)) {
    problem = describeRefusedName(status);
    return false;
  }
  // Whether it can be read or not, an existing file is never emptied unasked.
  if (status.kind != ReportNameKind::kMissing) {
    const ExistingFileAnswer answer = askExistingFile(name, isFirstReport, settings.scriptedAnswer);
    consolePrintf("\n");
    if (answer == ExistingFileAnswer::keep) return false;
    if (answer == ExistingFileAnswer::append && !appendable) {
      printDiagnostic(name, "a page cannot be appended to; the old page was kept");
      return false;
    }
    if (answer == ExistingFileAnswer::append) mode = ReportMode::kAppend;
  }
  if (openReportFile(report, name, mode)) return true;
  problem = describeReportFailure(report.failure);
  return false;
}

namespace {

bool hasCheckListHits(const RunCounters& counters) { return counters.checkListHits != 0; }
bool hasDataListHits(const RunCounters& counters) { return counters.dataListHits != 0; }
bool hasStations(const RunCounters& counters) { return counters.stations != 0; }

void writeCheckListOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  writeCheckList(report, stationSpan(records.stations), settings.rankByQsos);
}

void writeDataListOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  writeDataList(report, stationSpan(records.stations), settings);
}

void writeBandInfoOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  if (settings.oldBandInfoLayout != 0) writeOldBandInfo(report, records.bandStats, settings);
  else writeBandInfo(report, records.bandStats, settings);
}

void writeTimeChartOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  writeTimeChart(report, records.chart, settings);
}

void writeHtmlPageOf(ReportFile& report, const RunRecords& records, const RunSettings& settings) {
  const std::string logName = logFileName(settings.logName);
  writeHtmlReport(report,
                  HtmlPageInput{logName, settings, records.counters, stationSpan(records.stations),
                                records.bandStats, records.chart, records.flagged});
}

constexpr ReportRow kReportRows[] = {
    {".mbc", "Writing .mbc file... ", &RunSettings::makeCheckList, hasCheckListHits,
     writeCheckListOf, true},
    {".mbl", "Writing .mbl file... ", &RunSettings::makeDataList, hasDataListHits, writeDataListOf,
     true},
    {".ifo", "Writing .ifo file... ", &RunSettings::makeBandInfo, hasStations, writeBandInfoOf,
     true},
    {".tch", "Writing .tch file... ", &RunSettings::makeTimeChart, hasStations, writeTimeChartOf,
     true},
    {".html", "Writing .html file... ", &RunSettings::makeHtmlPage, hasStations, writeHtmlPageOf,
     false},
};
static_assert(std::size(kReportRows) <= kMaxReports, "the plan has a place for every row");

}  // namespace

std::span<const ReportRow> reportRows() { return kReportRows; }

ReportPlan planReports(const RunSettings& settings, const RunCounters& counters) {
  ReportPlan plan;
  const std::span<const ReportRow> rows = reportRows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    plan.enabled[i] = settings.*rows[i].wanted != 0 && rows[i].hasContent(counters);
  return plan;
}

ReportsOutcome writeReports(const ReportPlan& plan, const RunRecords& records,
                            const RunSettings& settings, const FileIdentity& log) {
  consolePrintf("\n");
  bool isFirstReport = true;
  bool anyReportEnabled = false;
  bool anyReportFailed = false;
  std::vector<std::string> written;  // the files replaced, whose folders are synced at the end
  const std::span<const ReportRow> rows = reportRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& row = rows[i];
    if (!plan.enabled[i]) {
      // Wanted, but no station qualifies: an old file of that name is from an earlier run.
      const std::string name = reportName(settings.logName, row.extension);
      if (settings.*row.wanted != 0 && fileExists(name))
        printDiagnostic(name,
                        "no station qualifies for this report; the file of an earlier run "
                        "was left as it was");
      continue;
    }
    ReportFile report;
    std::string problem;
    const bool opened =
        openReport(report, settings, row.extension, isFirstReport, log, problem, row.appendable);
    if (opened) {
      consolePrintf("%s", row.progressText);
      row.write(report, records, settings);
      if (commitReportFile(report, FolderSync::later)) written.push_back(report.target);
      else problem = describeReportFailure(report.failure);
    }
    if (problem.empty()) {
      consolePrintf("Done.\n");
    } else {
      consolePrintf("failed.\n");
      printDiagnostic(reportName(settings.logName, row.extension), problem);
      anyReportFailed = true;
    }
    isFirstReport = false;
    anyReportEnabled = true;
  }
  syncReportFolders(written);
  if (!anyReportEnabled) return ReportsOutcome::noneEnabled;
  return anyReportFailed ? ReportsOutcome::someFailed : ReportsOutcome::written;
}

}  // namespace telvor
