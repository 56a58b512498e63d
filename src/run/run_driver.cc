#include "run/run_driver.h"

#include <memory>

#include "console/console_input.h"
#include "console/console_output.h"
#include "console/messages.h"
#include "log/record_reader.h"
#include "reports/report_sequence.h"
#include "run/help_text.h"
#include "run/options.h"
#include "tally/band_stats.h"
#include "tally/time_chart.h"

namespace telvor {

namespace {

constexpr std::size_t kPromptedNameLength = 79;

// Everything one run keeps, for the whole run.
struct RunRecords {
  RunSettings settings;
  RunCounters counters;
  StationList stations;
  BandStatsTable bandStats;
  TimeChart chart;
  TextReader log;
};

void printBanner() {
  consolePrintf("  TELVOR.EXE  ver %-#5s", kVersionText);
  consolePrintf(" (C) The TELVOR authors\n");
}

int failRun(const char* message) {
  consolePrintf("%s", message);
  return kExitFailure;
}

}  // namespace

void promptForLogName(RunSettings& settings) {
  consolePrintf("\n");
  consolePrintf("%s", msg(Msg::kPromptName));
  consolePrintf("%s", msg(Msg::kPromptNoExtension));
  flushConsole();
  settings.logName = readWord(kPromptedNameLength);
}

std::string logFileName(const std::string& logName) {
  const std::size_t slash = logName.rfind('/');
  const std::size_t fileNameStart = slash == std::string::npos ? 0 : slash + 1;
  if (logName.find('.', fileNameStart) == std::string::npos) return logName + ".txt";
  return logName;
}

bool openLog(TextReader& log, const RunSettings& settings) {
  // No name (input ended at the prompt) names no file, not a file called ".txt".
  if (settings.logName.empty()) return false;
  return openTextReader(log, logFileName(settings.logName));
}

void printSummary(const RunCounters& counters) {
  consolePrintf("                \n");
  consolePrintf(" %#4ld data read\n", counters.linesRead);
  consolePrintf(" %#4ld QSO(s) accept\n", counters.recordsChecked);
  consolePrintf(" %#4ld station(s) confirm\n", counters.stations);
}

void countListHits(const StationList& list, RunCounters& counters, RunSettings& settings) {
  for (const StationRecord* station = list.next; station != nullptr; station = station->next) {
    if (station->onCheckList == 1) counters.checkListHits += 1;
    if (station->onDataList == 1) counters.dataListHits += 1;
  }
  if (counters.checkListHits == 0) settings.makeCheckList = 0;
  if (counters.dataListHits == 0) settings.makeDataList = 0;
  if (counters.stations == 0) {
    settings.makeBandInfo = 0;
    settings.makeTimeChart = 0;
  }
}

void printHitCounts(const RunCounters& counters) {
  consolePrintf(" %#4ld station(s) hit!!(.mbc file)\n", counters.checkListHits);
  consolePrintf(" %#4ld station(s) hit!!(.mbl file)\n", counters.dataListHits);
}

int runTelvor(int argc, const char* const* argv) {
  setupConsoleOutput();
  setConsoleUtf8(hasArgument(argc, argv, kUtf8Option));
  if (hasArgument(argc, argv, kVersionOption)) {
    consolePrintf("telvor 0.30\n");
    return kExitSuccess;
  }
  printBanner();

  // The records are large (the time chart above all): they live on the heap for the run.
  auto records = std::make_unique<RunRecords>();
  RunSettings& settings = records->settings;
  RunCounters& counters = records->counters;
  setDefaultSettings(records->stations, settings);
  for (BandStats& stats : records->bandStats) clearBandStats(stats);
  clearTimeChart(records->chart);
  counters = RunCounters{};

  const bool nameGiven = parseArguments(settings, argc, argv);
  if (settings.helpRequested == 1) {
    printHelp();
    return kExitSuccess;
  }
  if (!nameGiven) promptForLogName(settings);

  TextReader& log = records->log;
  if (!openLog(log, settings)) {
    consolePrintf(msg(Msg::kLogNotFound), settings.logName.c_str());
    return kExitFailure;
  }
  const FileIdentity logFile = identityOfOpenFile(log.fd);
  if (!detectLayout(log, settings)) {
    closeTextReader(log);
    return failRun(msg(Msg::kBadLayout));
  }
  if (!readRecords(log, records->stations, counters, records->bandStats, records->chart, settings))
    return failRun(msg(Msg::kOutOfMemory));
  closeTextReader(log);

  completeBandStats(records->bandStats);
  printSummary(counters);
  countListHits(records->stations, counters, settings);
  printHitCounts(counters);
  const ReportsOutcome reports =
      writeReports(records->stations, records->bandStats, records->chart, settings, logFile);
  if (reports == ReportsOutcome::noneEnabled) return failRun(msg(Msg::kNoReportToMake));
  return reports == ReportsOutcome::someFailed ? kExitFailure : kExitSuccess;
}

}  // namespace telvor
