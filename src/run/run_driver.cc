#include "run/run_driver.h"

#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console_encoding.h"
#include "console/console_input.h"
#include "console/console_output.h"
#include "console/diagnostics.h"
#include "console/messages.h"
#include "files/signals.h"
#include "log/qso_checker.h"
#include "log/record_reader.h"
#include "reports/report_sequence.h"
#include "run/help_text.h"
#include "run/options.h"
#include "run/report_dialogue.h"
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

void printReadError(const std::string& fileName, int error) {
  printDiagnostic(fileName, std::string(systemReason(error)) + "; no report was written");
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
  auto checked = std::make_unique<CheckedLog>();
  const ReadOutcome read = readRecords(*log, *layout, *checked, settings);
  switch (read.result) {
    case ReadResult::finished: break;
    case ReadResult::outOfMemory: return failRun(msg(Msg::kOutOfMemory));
    case ReadResult::readError: return failRead(settings, log->error);
  }
  closeTextReader(*log);
  const auto records = std::make_unique<RunRecords>(
      finishCheckedLog(std::move(*checked), read.counts, settings.rankByQsos));
  checked.reset();

  const RunCounters& counters = records->counters;
  printSummary(counters);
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
