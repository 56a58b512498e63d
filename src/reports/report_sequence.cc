#include "reports/report_sequence.h"

#include <iterator>

#include "console/console_input.h"
#include "console/console_output.h"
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

ExistingFileAnswer askExistingFile(const std::string& name, bool isFirstReport) {
  if (!isFirstReport) consolePrintf("\n");
  printConsoleText(Msg::kReportExists, name.c_str());
  consolePrintf("%s", msg(Msg::kReportQuestion));
  flushConsole();
  const int key = readAnswerKey();
  // A key without a character shows nothing but the line end.
  if (key == kNoKey) consolePrintf("\n");
  else consolePrintf("%c\n", key);
  return answerForKey(key);
}

bool openReport(ReportFile& report, const RunSettings& settings, const char* extension,
                bool isFirstReport) {
  const std::string name = reportName(settings.logName, extension);
  ReportMode mode = ReportMode::kWrite;
  // Whether it can be read or not, an existing file is never emptied unasked.
  if (fileExists(name)) {
    const ExistingFileAnswer answer = askExistingFile(name, isFirstReport);
    consolePrintf("\n");
    if (answer == ExistingFileAnswer::keep) return false;
    if (answer == ExistingFileAnswer::append) mode = ReportMode::kAppend;
  }
  return openReportFile(report, name, mode);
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

constexpr ReportRow kReportRows[] = {
    {".mbc", "Writing .mbc file... ", &RunSettings::makeCheckList, hasCheckListHits,
     writeCheckListOf},
    {".mbl", "Writing .mbl file... ", &RunSettings::makeDataList, hasDataListHits, writeDataListOf},
    {".ifo", "Writing .ifo file... ", &RunSettings::makeBandInfo, hasStations, writeBandInfoOf},
    {".tch", "Writing .tch file... ", &RunSettings::makeTimeChart, hasStations, writeTimeChartOf},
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

bool writeReports(const ReportPlan& plan, const RunRecords& records, const RunSettings& settings) {
  consolePrintf("\n");
  bool isFirstReport = true;
  bool anyReportEnabled = false;
  const std::span<const ReportRow> rows = reportRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!plan.enabled[i]) continue;
    const ReportRow& row = rows[i];
    ReportFile report;
    const bool opened = openReport(report, settings, row.extension, isFirstReport);
    if (opened) {
      consolePrintf("%s", row.progressText);
      row.write(report, records, settings);
    }
    consolePrintf("Done.\n");
    isFirstReport = false;
    anyReportEnabled = true;
    if (opened) closeReportFile(report);
  }
  return anyReportEnabled;
}

}  // namespace telvor
