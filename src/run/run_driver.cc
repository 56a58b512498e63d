#include "run/run_driver.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <vector>

#include "console/console_encoding.h"
#include "console/console_input.h"
#include "console/console_output.h"
#include "console/diagnostics.h"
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

namespace {

int runOnce(int argc, const char* const* argv) {
  setupConsoleOutput();
  // A reader that goes away (`telvor contest | head -1`) must not stop the reports: a write
  // to the closed pipe then fails with EPIPE and is told at the end.
  std::signal(SIGPIPE, SIG_IGN);

  // The records are large (the time chart above all): they live on the heap for the run.
  auto records = std::make_unique<RunRecords>();
  RunSettings& settings = records->settings;
  RunCounters& counters = records->counters;
  setDefaultSettings(records->stations, settings);
  for (BandStats& stats : records->bandStats) clearBandStats(stats);
  clearTimeChart(records->chart);
  counters = RunCounters{};

  // The command line prints nothing on standard output, so it is read before the banner:
  // --version shows only the version, and the console texts need the encoding it chooses.
  std::vector<ArgumentNote> notes;
  const bool nameGiven = parseArguments(settings, argc, argv, &notes);
  setConsoleUtf8(settings.consoleTexts == kTextsUtf8 ||
                 (settings.consoleTexts == kTextsFromLocale && localeIsUtf8()));
  if (settings.versionRequested == 1) {
    consolePrintf("telvor 0.30\n");
    return kExitSuccess;
  }
  printBanner();
  for (const ArgumentNote& note : notes) printDiagnostic(note.argument, note.reason);
  if (settings.helpRequested == 1) {
    printHelp();
    if (settings.longOptionHelp == 1) printLongOptionHelp();
    return kExitSuccess;
  }
  // The running counter is for a person watching; a pipe or a file would only fill up.
  if (!consoleIsTerminal()) settings.showCounter = 0;
  if (!nameGiven) promptForLogName(settings);

  TextReader& log = records->log;
  if (!openLog(log, settings)) {
    const int openError = errno;
    consolePrintf(msg(Msg::kLogNotFound), settings.logName.c_str());
    if (settings.logName.empty()) printDiagnostic("log name", "no log name was given");
    else printDiagnostic(logFileName(settings.logName), systemReason(openError));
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

}  // namespace

int runTelvor(int argc, const char* const* argv) {
  int status = runOnce(argc, argv);
  if (const int outputError = finishConsole(); outputError != 0) {
    printDiagnostic("standard output", systemReason(outputError));
    status = kExitFailure;
  }
  return status;
}

}  // namespace telvor
