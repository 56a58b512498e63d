#include "run/run_driver.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console_encoding.h"
#include "console/console_input.h"
#include "console/console_output.h"
#include "console/diagnostics.h"
#include "console/messages.h"
#include "log/record_reader.h"
#include "log/station_order.h"
#include "files/signals.h"
#include "reports/report_sequence.h"
#include "run/report_dialogue.h"
#include "run/help_text.h"
#include "run/options.h"
#include "tally/band_stats.h"
#include "tally/time_chart.h"
#include "telvor/version.h"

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

IoStatus openLog(TextReader& log, const RunSettings& settings, FileSeam* seam) {
  // No name (input ended at the prompt) names no file, not a file called ".txt".
  if (settings.logName.empty()) return IoError{ENOENT, FileCall::open};
  return openTextReader(log, logFileName(settings.logName), seam);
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
  printDiagnostic(fileName, std::string(systemReason(error)) + "; no report was written");
}

std::string describeHeader(const HeaderFound& found) {
  const std::string accepted =
      "a log begins with a header line of 71 or 76 characters (narrow layout) or of 113, "
      "118 or 132 characters (wide layout)";
  if (!found.present) return "the log is empty; " + accepted;
  if (found.tooLong)
    return "the header line is longer than " + std::to_string(kLongestHeader) + " characters; " +
           accepted;
  return "the header line has " + std::to_string(found.length) + " characters; " + accepted;
}

void printHitCounts(const RunCounters& counters) {
  consolePrintf(" %4ld station(s) hit!!(.mbc file)\n", counters.checkListHits);
  consolePrintf(" %4ld station(s) hit!!(.mbl file)\n", counters.dataListHits);
}

namespace {

int runOnce(int argc, const char* const* argv, FileSeam* seam) {
  setupConsoleOutput();
  installSignalHandlers();
  // A reader that goes away (`telvor contest | head -1`) must not stop the reports: a write
  // to the closed pipe then fails with EPIPE and is told at the end.
  std::signal(SIGPIPE, SIG_IGN);

  // The command line prints nothing on standard output, so it is read before the banner:
  // --version shows only the version, and the console texts need the encoding it chooses.
  // What the run learns later has values of its own; the settings are only read from here on.
  RunSettings settings;
  std::vector<ArgumentNote> notes;
  const bool nameGiven = parseArguments(settings, argc, argv, &notes);
  // The running counter is for a person watching; a pipe or a file would only fill up.
  if (!consoleIsTerminal()) settings.showCounter = false;
  setConsoleUtf8(settings.consoleTexts == kTextsUtf8 ||
                 (settings.consoleTexts == kTextsFromLocale && localeIsUtf8()));
  if (settings.versionRequested == 1) {
    consolePrintf("telvor %s\n", kVersionText);
    return kExitSuccess;
  }
  printBanner();
  for (const ArgumentNote& note : notes) printDiagnostic(note.argument, note.reason);
  if (settings.helpRequested == 1) {
    printHelp();
    if (settings.longOptionHelp == 1) printLongOptionHelp();
    return kExitSuccess;
  }
  if (!nameGiven) promptForLogName(settings);

  // The records and the reader are large (the time chart, the read buffer): on the heap.
  auto log = std::make_unique<TextReader>();
  if (const IoStatus opened = openLog(*log, settings, seam); !opened) {
    printConsoleText(Msg::kLogNotFound, settings.logName.c_str());
    if (settings.logName.empty()) printDiagnostic("log name", "no log name was given");
    else printDiagnostic(logFileName(settings.logName), systemReason(opened.error().error));
    return kExitFailure;
  }
  const FileIdentity logFile = identityOfOpenFile(log->fd);
  HeaderFound header;
  const std::optional<RecordLayout> layout = detectLayout(*log, &header);
  if (!layout) {
    if (log->error != 0) return failRead(settings, log->error);
    printDiagnostic(logFileName(settings.logName), describeHeader(header));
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
  const ReportsOutcome reports =
      writeReports(planReports(settings, counters), *records, settings, logFile, seam);
  if (reports == ReportsOutcome::noneEnabled) return failRun(msg(Msg::kNoReportToMake));
  return reports == ReportsOutcome::someFailed ? kExitFailure : kExitSuccess;
}

}  // namespace

int runTelvor(int argc, const char* const* argv, FileSeam* seam) {
  int status = runOnce(argc, argv, seam);
  if (const int outputError = finishConsole(); outputError != 0) {
    printDiagnostic("standard output", systemReason(outputError));
    status = kExitFailure;
  }
  return status;
}

}  // namespace telvor
