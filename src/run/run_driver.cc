#include "run/run_driver.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/console_encoding.h"
#include "console/console_input.h"
#include "console/console_output.h"
#include "console/diagnostics.h"
#include "console/messages.h"
#include "files/file_identity.h"
#include "files/file_seam.h"
#include "files/log_lock.h"
#include "files/log_name.h"
#include "files/signals.h"
#include "files/standard_streams.h"
#include "input/format_detect.h"
#include "input/log_input.h"
#include "log/log_records.h"
#include "log/qso_checker.h"
#include "log/record_reader.h"
#include "reports/report_sequence.h"
#include "run/cross_check_run.h"
#include "run/help_text.h"
#include "run/options.h"
#include "run/report_dialogue.h"
#include "telvor/version.h"

namespace telvor {

namespace {

constexpr std::size_t kPromptedNameLength = 79;

void printBanner(Console& console) {
  consolePrintf(console, "  TELVOR.EXE  ver %-5s", kVersionText);
  consolePrintf(console, " (C) The TELVOR authors\n");
}

int failRun(Console& console, Msg message) {
  consolePrintf(console, "%s", msg(console, message));
  return kExitFailure;
}

// A log that could not be read to its end: no report is written from part of it.
int failRead(Console& console, const RunSettings& settings, const IoError& error) {
  printReadError(console, logFileName(settings.logName), error.error);
  return kExitFailure;
}

// A log that is the run's own standard output or standard error would be read back as the
// run writes it (`telvor contest.txt >>contest.txt`): refused before a byte of it is read,
// and before a byte more goes into it through standard output.
std::optional<int> refuseOwnOutput(Console& console, const std::string& fileName,
                                   const FileIdentity& log) {
  const int stream = standardStreamOfFile(log);
  if (stream == 0) return std::nullopt;
  if (stream == STDOUT_FILENO) dropConsoleOutput(console);
  printDiagnostic(console, fileName,
                  stream == STDOUT_FILENO ? "is also the standard output; nothing was done"
                                          : "is also the standard error; nothing was done");
  return kExitFailure;
}

// The end of reading: the log read to its end, and as it was when it was opened. A log that
// was cut short, grown or rewritten meanwhile gives no report of a state it never had.
std::optional<int> finishReadingLog(Console& console, TextReader& log,
                                    const RunSettings& settings) {
  const bool changed = textChangedSinceOpen(log);
  if (const IoStatus closed = closeTextReader(log); !closed)
    return failRead(console, settings, closed.error());
  if (!changed) return std::nullopt;
  printDiagnostic(console, logFileName(settings.logName),
                  "the log changed while it was read; no report was written");
  return kExitFailure;
}

// Waits for another run on the same log to finish with its reports, or for any program that
// holds a lock on the log. With someone at the terminal (standard input and standard error on
// one) the wait lasts until the lock is free or the user ends it with Ctrl-C; without, at most
// --wait seconds, and a lock still held then ends the run with nothing changed. A log that
// cannot be locked (a file system without locks) is written as before, with a word of warning.
// Who holds the log's lock, for standard error: "process 1234 (backup)".
std::string describeLockHolder(const LogLock& lock) {
  const std::optional<LockHolder> holder = logLockHolder(lock);
  if (!holder) return "another run or program";
  std::string text = "process " + std::to_string(holder->pid);
  if (!holder->command.empty()) text += " (" + holder->command + ")";
  return text;
}

std::optional<int> takeTurnAtReports(Console& console, LogLock& lock, const std::string& fileName,
                                     const RunSettings& settings) {
  std::optional<int> most = settings.lockWaitSeconds;
  const bool someoneWatches = isatty(STDIN_FILENO) == 1 && isatty(console.errFd) == 1;
  if (!most && !someoneWatches) most = kDefaultLockWaitSeconds;
  std::optional<std::chrono::milliseconds> wait;
  if (most) wait = std::chrono::seconds(*most);
  const IoStatus taken = takeLogLock(
      lock,
      [&] {
        if (most == 0) return;  // not waited for: the reason follows at once
        std::string what =
            "waiting for " + describeLockHolder(lock) + ", which holds a lock on this log";
        if (most) what += " (at most " + std::to_string(*most) + " s)";
        printDiagnostic(console, fileName, what);
      },
      wait);
  if (taken) return std::nullopt;
  if (taken.error().error == EWOULDBLOCK) {
    const std::string holder = describeLockHolder(lock);
    printDiagnostic(console, fileName,
                    *most == 0 ? holder +
                                     " holds a lock on this log; no report was written "
                                     "(--wait=0)"
                               : holder + " still holds a lock on this log after " +
                                     std::to_string(*most) + " s; no report was written");
    return kExitFailure;
  }
  printDiagnostic(console, fileName,
                  std::string("cannot be locked (") + systemReason(taken.error().error) +
                      "); a run on it at the same time may mix its reports with these");
  return std::nullopt;
}

// Why a run has no report to write, for standard error.
std::string describeNoReport(const RunSettings& settings, const RunCounters& counters) {
  std::string wanted;
  for (const ReportRow& row : reportRows()) {
    if (!(settings.*row.wanted)) continue;
    if (!wanted.empty()) wanted += ", ";
    wanted += row.extension;
  }
  if (wanted.empty()) return "every report is switched off; nothing was written";
  if (counters.stations == 0) return "the log has no valid QSO; no report was written";
  return "no station qualifies for " + wanted + "; no report was written";
}

}  // namespace

void promptForLogName(Console& console, RunSettings& settings) {
  consolePrintf(console, "\n");
  consolePrintf(console, "%s", msg(console, Msg::kPromptName));
  consolePrintf(console, "%s", msg(console, Msg::kPromptNoExtension));
  flushConsole(console);
  settings.logName = readWord(console, kPromptedNameLength);
}

IoStatus openLog(TextReader& log, const RunSettings& settings, FileSeam* seam) {
  // No name (input ended at the prompt) names no file, not a file called ".txt".
  if (settings.logName.empty()) return IoError{ENOENT, FileCall::open};
  return openTextReader(log, logFileName(settings.logName), seam);
}

void printSummary(Console& console, const RunCounters& counters) {
  consolePrintf(console, "                \n");
  consolePrintf(console, " %4ld data read\n", counters.linesRead);
  consolePrintf(console, " %4ld QSO(s) accept\n", counters.recordsChecked);
  consolePrintf(console, " %4ld station(s) confirm\n", counters.stations);
}

void printReadError(Console& console, const std::string& fileName, int error) {
  printDiagnostic(console, fileName, std::string(systemReason(error)) + "; no report was written");
}

void printHitCounts(Console& console, const RunCounters& counters) {
  consolePrintf(console, " %4ld station(s) hit!!(.mbc file)\n", counters.checkListHits);
  consolePrintf(console, " %4ld station(s) hit!!(.mbl file)\n", counters.dataListHits);
}

namespace {

// The QSOs of a log of this many bytes, whose first `taken` gave `records`: the checker makes
// room for their stations at once.
std::size_t expectedQsos(std::uint64_t size, std::uint64_t taken, std::size_t records) {
  constexpr std::uint64_t kUsualBytes = 64;  // a short line of a text log
  constexpr std::uint64_t kMost = std::uint64_t{1} << 22;
  const std::uint64_t expected =
      taken > 0 ? size / std::max<std::uint64_t>(taken / records, 1) : size / kUsualBytes;
  return static_cast<std::size_t>(std::min(expected, kMost));
}

// Reads a log of another format than the fixed-column text with its reader, a part at a time,
// and checks its records as they come. A file the reader cannot take ends the run before any
// message line: standard output is held until the file has been read to its end, and dropped
// when it could not be. The exit status of a run that ends here, else none.
std::optional<int> readOtherFormat(TextReader& log, LogFormat format, CheckedLog& checked,
                                   const RunSettings& settings, Console& console, ReadOutcome& read,
                                   FormatAssumptions& assumed) {
  const std::string_view head = peekFileHead(log);
  if (log.readFailure) return failRead(console, settings, *log.readFailure);
  std::optional<IoError> readError;
  const std::uint64_t size = textFileSize(log);
  std::vector<LogRecord> records;
  RecordCheck check;
  bool checking = true;  // false once the checker ran out of memory: the rest is only read
  bool expected = false;
  std::vector<std::string> held;
  try {
    LogInput input = partInput(head, size, [&log, &readError](char* into, std::size_t room) {
      for (;;) {
        const ssize_t got = seamRead(log.seam, log.fd, into, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) readError = IoError{errno, FileCall::read};
        return static_cast<long>(got);
      }
    });
    if (head.empty()) input.ended = true;
    // Not a file of known size (a pipe, a device): read whole, and its size is what came.
    if (size == 0) {
      fillAll(input, records);
      input.size = input.rest.size();
    }
    input.takeRecords = [&](std::vector<LogRecord>& part) {
      if (!expected) {
        expectQsos(checked, expectedQsos(input.size, input.handedAt, part.size()));
        expected = true;
      }
      if (checking) checking = checkRecordPart(check, part, checked, settings, console);
      part.clear();
    };
    input.assumed = formatAssumptions(format);
    withholdOutput(console, held);
    ReadOptions options{settings.utcOffsetMinutes, settings.qsoPoints};
    options.encoding = settings.logEncoding;
    const std::optional<FormatError> error = partReaderFor(format)(input, options, records);
    // Nothing more is read as lines.
    log.ended = true;
    log.position = log.filled = 0;
    if (readError || input.outOfMemory) {
      releaseOutput(console, false);
      return failRead(console, settings, readError.value_or(IoError{ENOMEM, FileCall::read}));
    }
    if (error) {
      releaseOutput(console, false);
      printDiagnostic(console, logFileName(settings.logName),
                      readAsText(format) + ": " + error->place + ": " + error->reason +
                          "; no report was written");
      return kExitFailure;
    }
    releaseOutput(console, true);
    handOnRecords(input, records);
    for (const FormatError& note : input.notes)
      printDiagnostic(console, logFileName(settings.logName), note.place + ": " + note.reason);
    if (input.notesLeftOut > 0)
      printDiagnostic(console, logFileName(settings.logName),
                      std::to_string(input.notesLeftOut) + " more lines like these");
    // Said once, so that a score is never taken for the log's own where the run made it up.
    assumed = input.assumed;
    if (const std::string text = assumptionText(assumed, settings.qsoPoints); !text.empty())
      printDiagnostic(console, logFileName(settings.logName),
                      std::string(formatTitle(format)) + ": " + text);
  } catch (const std::bad_alloc&) {
    releaseOutput(console, false);
    return failRead(console, settings, IoError{ENOMEM, FileCall::read});
  }
  read = check.outcome;
  if (!checking) read.result = ReadResult::outOfMemory;
  return std::nullopt;
}

int runOnce(Console& console, int argc, const char* const* argv, FileSeam* seam) {
  installSignalHandlers();
  // A reader that goes away (`telvor contest | head -1`) must not stop the reports: a write
  // to the closed pipe then fails with EPIPE and is told at the end.
  std::signal(SIGPIPE, SIG_IGN);

  // The command line prints nothing on standard output, so it is read before the banner:
  // --version shows only the version, and the console texts need the encoding it chooses.
  // What the run learns later has values of its own; the settings are only read from here on.
  RunSettings settings;
  CrossSettings cross;
  const ParsedArguments arguments = parseArguments(settings, cross, argc, argv);
  // The running counter is for a person watching; a pipe or a file would only fill up.
  if (!console.outIsTerminal) settings.showCounter = false;
  console.utf8 = settings.consoleTexts == kTextsUtf8 ||
                 (settings.consoleTexts == kTextsFromLocale && localeIsUtf8());
  if (settings.versionRequested) {
    consolePrintf(console, "telvor %s\n", kVersionText);
    return kExitSuccess;
  }
  if (arguments.nameGiven && !settings.helpRequested && !settings.crossCheck) {
    // Looked at before the banner goes out into a file that is the log; the open log is
    // looked at again below.
    const std::string fileName = logFileName(settings.logName);
    if (const std::optional<int> refused =
            refuseOwnOutput(console, fileName, identityOfNamedFile(fileName)))
      return *refused;
  }
  printBanner(console);
  for (const ArgumentNote& note : arguments.notes)
    printDiagnostic(console, note.argument, note.reason);
  if (settings.helpRequested) {
    printHelp(console);
    if (settings.longOptionHelp) printLongOptionHelp(console);
    return kExitSuccess;
  }
  if (settings.crossCheck) return runCrossCheck(console, settings, cross, seam);
  if (!arguments.nameGiven) promptForLogName(console, settings);

  // The records and the reader are large (the time chart, the read buffer): on the heap.
  auto log = std::make_unique<TextReader>();
  if (const IoStatus opened = openLog(*log, settings, seam); !opened) {
    printConsoleText(console, Msg::kLogNotFound, settings.logName.c_str());
    if (settings.logName.empty()) printDiagnostic(console, "log name", "no log name was given");
    else
      printDiagnostic(console, logFileName(settings.logName), systemReason(opened.error().error));
    return kExitFailure;
  }
  const FileIdentity logFile = identityOfOpenFile(log->fd);
  if (const std::optional<int> refused =
          refuseOwnOutput(console, logFileName(settings.logName), logFile))
    return *refused;
  LogLock lock = logLockFor(log->fd);
  std::string reportStemOfLog = reportStem(settings.logName, log->fd);
  const LogFormat format = settings.forcedFormat.value_or(
      recognizeFormat(peekFileHead(*log), logFileName(settings.logName), textFileSize(*log)));
  auto checked = std::make_unique<CheckedLog>();
  // What the page and the JSON report show of the QSOs, kept as the checker tells of them.
  std::unique_ptr<QsoDetails> details;
  if (settings.keepQsoDetails) {
    details = std::make_unique<QsoDetails>(detailsFor(settings));
    checked->details = details.get();
  }
  ReadOutcome read;
  std::string_view layoutName;
  FormatAssumptions assumed;
  if (format == LogFormat::fixedColumn) {
    const HeaderFound header = detectLayout(*log);
    if (!header.layout) {
      if (const IoStatus closed = closeTextReader(*log); !closed)
        return failRead(console, settings, closed.error());
      // A file that was recognized as nothing else may be of a format not told by its start.
      std::string reason = readAsText(format) + ": " + describeHeader(header);
      if (!settings.forcedFormat) reason += "; " + otherFormatsText();
      printDiagnostic(console, logFileName(settings.logName), reason);
      return failRun(console, Msg::kBadLayout);
    }
    layoutName = header.layout->name;
    read = readRecords(*log, *header.layout, *checked, settings, console);
  } else {
    if (const std::optional<int> failed =
            readOtherFormat(*log, format, *checked, settings, console, read, assumed))
      return *failed;
  }
  if (read.result == ReadResult::outOfMemory) {
    printReadError(console, logFileName(settings.logName), ENOMEM);
    return failRun(console, Msg::kOutOfMemory);
  }
  if (const std::optional<int> failed = finishReadingLog(console, *log, settings)) return *failed;
  const auto records = std::make_unique<RunRecords>(
      finishCheckedLog(std::move(*checked), read.counts, settings.rankByQsos));
  checked.reset();
  details.reset();
  records->format = format;
  records->formatName = formatName(format);
  records->layoutName = layoutName;
  records->assumed = assumed;
  records->reportStem = std::move(reportStemOfLog);

  const RunCounters& counters = records->counters;
  printSummary(console, counters);
  printHitCounts(console, counters);
  if (const std::optional<int> failed =
          takeTurnAtReports(console, lock, logFileName(settings.logName), settings))
    return *failed;
  removeLeftReports(console, records->reportStem, logFile, seam);
  const ReportsOutcome reports =
      writeReports(console, planReports(settings, counters), *records, settings, logFile, seam);
  if (reports == ReportsOutcome::noneEnabled) {
    printDiagnostic(console, logFileName(settings.logName), describeNoReport(settings, counters));
    return failRun(console, Msg::kNoReportToMake);
  }
  return reports == ReportsOutcome::someFailed ? kExitFailure : kExitSuccess;
}

// Memory ran out where no step could say so: the whole run ends as a run without memory
// does. The line is made without asking for more memory.
int failWithoutMemory(Console& console) {
  consolePrintf(console, "%s", msg(console, Msg::kOutOfMemory));
  flushConsole(console);
  static constexpr char kLine[] = "telvor: Cannot allocate memory; no report was written\n";
  const ssize_t written = write(console.errFd, kLine, sizeof kLine - 1);
  (void)written;  // standard error itself is gone: nothing more can be told
  return kExitFailure;
}

}  // namespace

int runTelvor(int argc, const char* const* argv, FileSeam* seam) {
  // Before anything is opened: the number of a closed standard descriptor would go to the log
  // or a report, and console text into it.
  if (const IoStatus opened = openClosedStandardStreams(); !opened) {
    Console console = openConsole();
    printDiagnostic(console, "/dev/null",
                    std::string(systemReason(opened.error().error)) +
                        "; a closed standard stream cannot be replaced; nothing was done");
    return kExitFailure;
  }
  Console console = openConsole();
  int status;
  try {
    status = runOnce(console, argc, argv, seam);
  } catch (const std::bad_alloc&) {
    status = failWithoutMemory(console);
  }
  if (const IoStatus output = finishConsole(console); !output) {
    printDiagnostic(console, "standard output", systemReason(output.error().error));
    status = kExitFailure;
  }
  return status;
}

}  // namespace telvor
