#include "run/run_driver.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "console/console_input.h"
#include "console/console_output.h"
#include "console/messages.h"
#include "log/record_reader.h"
#include "log/station_order.h"
#include "reports/report_sequence.h"
#include "run/help_text.h"
#include "run/options.h"
#include "tally/band_stats.h"
#include "tally/time_chart.h"

namespace telvor {

namespace {

constexpr std::size_t kPromptedNameLength = 79;

void printBanner() {
  consolePrintf("  TELVOR.EXE  ver %-5s", kVersionText);
  consolePrintf(" (C) The TELVOR authors\n");
}

int failRun(const char* message) {
  consolePrintf("%s", message);
  return kExitFailure;
}

// A log that could not be read to its end: no report is written from part of it.
int failRead(const RunSettings& settings, int error) {
  printReadError(logFileName(settings.logName), error);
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
  consolePrintf(" %4ld data read\n", counters.linesRead);
  consolePrintf(" %4ld QSO(s) accept\n", counters.recordsChecked);
  consolePrintf(" %4ld station(s) confirm\n", counters.stations);
}

void countListHits(std::span<const StationRecord> stations, RunCounters& counters) {
  for (const StationRecord& station : stations) {
    if (station.onCheckList == 1) counters.checkListHits += 1;
    if (station.onDataList == 1) counters.dataListHits += 1;
  }
}

void printReadError(const std::string& fileName, int error) {
  std::fprintf(stderr, "telvor: %s: %s; no report was written\n", fileName.c_str(),
               std::strerror(error));
}

void printHitCounts(const RunCounters& counters) {
  consolePrintf(" %4ld station(s) hit!!(.mbc file)\n", counters.checkListHits);
  consolePrintf(" %4ld station(s) hit!!(.mbl file)\n", counters.dataListHits);
}

int runTelvor(int argc, const char* const* argv) {
  setupConsoleOutput();
  setConsoleUtf8(hasArgument(argc, argv, kUtf8Option));
  if (hasArgument(argc, argv, kVersionOption)) {
    consolePrintf("telvor 0.30\n");
    return kExitSuccess;
  }
  printBanner();

  RunSettings settings;
  const bool nameGiven = parseArguments(settings, argc, argv);
  if (settings.helpRequested == 1) {
    printHelp();
    return kExitSuccess;
  }
  if (!nameGiven) promptForLogName(settings);

  // The records and the reader are large (the time chart, the read buffer): on the heap.
  auto log = std::make_unique<TextReader>();
  if (!openLog(*log, settings)) {
    printConsoleText(Msg::kLogNotFound, settings.logName.c_str());
    return kExitFailure;
  }
  const std::optional<RecordLayout> layout = detectLayout(*log);
  if (!layout) {
    if (log->error != 0) return failRead(settings, log->error);
    return failRun(msg(Msg::kBadLayout));
  }
  auto records = std::make_unique<RunRecords>();
  records->stations = makeStationTable(settings.rankByQsos);
  switch (readRecords(*log, *layout, *records, settings)) {
    case ReadResult::finished: break;
    case ReadResult::outOfMemory: return failRun(msg(Msg::kOutOfMemory));
    case ReadResult::readError: return failRead(settings, log->error);
  }
  closeTextReader(*log);
  orderStations(records->stations);

  RunCounters& counters = records->counters;
  completeBandStats(records->bandStats);
  printSummary(counters);
  countListHits(stationSpan(records->stations), counters);
  printHitCounts(counters);
  if (!writeReports(planReports(settings, counters), *records, settings))
    return failRun(msg(Msg::kNoReportToMake));
  return kExitSuccess;
}

}  // namespace telvor
