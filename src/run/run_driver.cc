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

// How a phase of the run ends: the run goes on with the next phase, or it ends here.
enum class PhaseEnd : std::uint8_t { goOn, succeeded, failed };

int exitStatus(PhaseEnd end) { return end == PhaseEnd::failed ? kExitFailure : kExitSuccess; }

// Where the run is, for the line of a run that runs out of memory: the log, once it is named,
// and whether reports are being written.
struct RunPlace {
  std::string logFile;
  bool writingReports = false;
};

// The log of the run, from its name to its lock.
struct OpenedLog {
  std::string name;      // as given or typed, without any ".txt" added
  std::string fileName;  // as opened (files/log_name logFileName)
  // The reader is large (the read buffer): on the heap.
  std::unique_ptr<TextReader> reader = std::make_unique<TextReader>();
  FileIdentity identity;
  LogLock lock;
  std::string reportStem;  // what the reports are named after (files/log_name reportStem)
};

// What reading the log gave.
struct LogRead {
  LogFormat format = LogFormat::fixedColumn;
  std::string_view layoutName;
  FormatAssumptions assumed;  // what the format lacked and the run supplied
  // The checked QSOs are large (the time chart): on the heap.
  std::unique_ptr<CheckedLog> checked = std::make_unique<CheckedLog>();
  // What the page and the JSON report show of the QSOs, kept as the checker tells of them.
  std::unique_ptr<QsoDetails> details;
  ReadOutcome outcome;
};

void printBanner(Console& console) {
  consolePrintf(console, "  TELVOR.EXE  ver %-5s", kVersionText);
  consolePrintf(console, " (C) The TELVOR authors\n");
}

PhaseEnd failRun(Console& console, Msg message) {
  consolePrintf(console, "%s", msg(console, message));
  return PhaseEnd::failed;
}

// A log that could not be read to its end: no report is written from part of it.
PhaseEnd failRead(Console& console, const OpenedLog& log, const IoError& error) {
  printReadError(console, log.fileName, error.error);
  return PhaseEnd::failed;
}

// Memory ran out: the line on standard error, then the console's memory message. Should even
// the line find no memory, it is written as it stands, without the log's name; without a
// console (its buffer found no memory) the line alone is written.
PhaseEnd failWithoutMemory(Console* console, const RunPlace& place) {
  bool told = false;
  if (console != nullptr && !place.logFile.empty()) {
    try {
      printDiagnostic(*console, place.logFile,
                      std::string(systemReason(ENOMEM)) + (place.writingReports
                                                               ? "; no further report was written"
                                                               : "; no report was written"));
      told = true;
    } catch (const std::bad_alloc&) {}
  }
  if (!told) {
    if (console != nullptr) flushConsole(*console);
    static constexpr char kLine[] = "telvor: Cannot allocate memory; no report was written\n";
    const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    (void)written;  // standard error itself is gone: nothing more can be told
  }
  if (console == nullptr) return PhaseEnd::failed;
  return failRun(*console, Msg::kOutOfMemory);
}

// A log that is the run's own standard output or standard error would be read back as the
// run writes it (`telvor contest.txt >>contest.txt`): refused before a byte of it is read,
// and before a byte more goes into it through standard output.
PhaseEnd refuseOwnOutput(Console& console, const std::string& fileName, const FileIdentity& log) {
  const int stream = standardStreamOfFile(log);
  if (stream == 0) return PhaseEnd::goOn;
  if (stream == STDOUT_FILENO) dropConsoleOutput(console);
  printDiagnostic(console, fileName,
                  stream == STDOUT_FILENO ? "is also the standard output; nothing was done"
                                          : "is also the standard error; nothing was done");
  return PhaseEnd::failed;
}

// ------------------------------------------------------------------ the command line

struct CommandLine {
  RunSettings settings;
  CrossSettings cross;  // with --cross-check
  ParsedArguments arguments;
};

// The settings are made here once and only read from then on; what the run learns later has
// values of its own.
CommandLine readCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  line.arguments = parseArguments(line.settings, line.cross, argc, argv);
  return line;
}

// The console as the settings want it: the texts' encoding, and the running counter, which is
// for a person watching (a pipe or a file would only fill up).
void setUpConsole(Console& console, const RunSettings& settings) {
  console.showsCounter = settings.showCounter && console.outIsTerminal;
  console.utf8 = settings.consoleTexts == kTextsUtf8 ||
                 (settings.consoleTexts == kTextsFromLocale && localeIsUtf8());
}

// What comes before the log: --version alone, the banner, the notes of the command line, the
// help. The command line prints nothing on standard output, so it is read before the banner.
PhaseEnd greet(Console& console, const CommandLine& line) {
  const RunSettings& settings = line.settings;
  if (settings.versionRequested) {
    consolePrintf(console, "telvor %s\n", kVersionText);
    return PhaseEnd::succeeded;
  }
  if (line.arguments.nameGiven && !settings.helpRequested && !settings.crossCheck) {
    // Looked at before the banner goes out into a file that is the log; the open log is
    // looked at again.
    const std::string fileName = logFileName(settings.logName);
    if (refuseOwnOutput(console, fileName, identityOfNamedFile(fileName)) == PhaseEnd::failed)
      return PhaseEnd::failed;
  }
  printBanner(console);
  for (const ArgumentNote& note : line.arguments.notes)
    printDiagnostic(console, note.argument, note.reason);
  if (!settings.helpRequested) return PhaseEnd::goOn;
  printHelp(console);
  if (settings.longOptionHelp) printLongOptionHelp(console);
  return PhaseEnd::succeeded;
}

// ------------------------------------------------------------------ the log

// Opens the named log and takes what the run keeps of it: its identity and its lock.
PhaseEnd openNamedLog(Console& console, OpenedLog& log, FileSeam* seam) {
  if (const IoStatus opened = openLog(*log.reader, log.name, seam); !opened) {
    printConsoleText(console, Msg::kLogNotFound, log.name.c_str());
    if (log.name.empty()) printDiagnostic(console, "log name", "no log name was given");
    else printDiagnostic(console, log.fileName, systemReason(opened.error().error));
    return PhaseEnd::failed;
  }
  log.identity = identityOfOpenFile(log.reader->fd);
  if (refuseOwnOutput(console, log.fileName, log.identity) == PhaseEnd::failed)
    return PhaseEnd::failed;
  log.lock = logLockFor(log.reader->fd);
  log.reportStem = reportStem(log.name, log.reader->fd);
  if (isSystemFolder(folderPrefix(log.reportStem))) {
    printDiagnostic(console, log.fileName,
                    "its reports would be made in the current folder, a system folder (/dev, "
                    "/proc or /sys); nothing was done");
    return PhaseEnd::failed;
  }
  return PhaseEnd::goOn;
}

// The fixed-column text: its layout from the header line, then its record lines.
PhaseEnd readFixedColumns(Console& console, OpenedLog& log, const RunSettings& settings,
                          LogRead& read) {
  const HeaderFound header = detectLayout(*log.reader);
  if (!header.layout) {
    if (const IoStatus closed = closeTextReader(*log.reader); !closed)
      return failRead(console, log, closed.error());
    // A file that was recognized as nothing else may be of a format not told by its start.
    std::string reason = readAsText(read.format) + ": " + describeHeader(header);
    if (!settings.forcedFormat) reason += "; " + otherFormatsText();
    printDiagnostic(console, log.fileName, reason);
    return failRun(console, Msg::kBadLayout);
  }
  read.layoutName = header.layout->name;
  read.outcome = readRecords(*log.reader, *header.layout, *read.checked, settings, console);
  return PhaseEnd::goOn;
}

// The QSOs of a log of this many bytes, whose first `taken` gave `records`: the checker makes
// room for their stations at once.
std::size_t expectedQsos(std::uint64_t size, std::uint64_t taken, std::size_t records) {
  constexpr std::uint64_t kUsualBytes = 64;  // a short line of a text log
  constexpr std::uint64_t kMost = std::uint64_t{1} << 22;
  const std::uint64_t expected =
      taken > 0 ? size / std::max<std::uint64_t>(taken / records, 1) : size / kUsualBytes;
  return static_cast<std::size_t>(std::min(expected, kMost));
}

// The log's bytes for a reader of another format, a part at a time from the file after its
// head; a read that fails ends the input, and its error is kept.
LogInput otherFormatInput(TextReader& log, LogFormat format, std::string_view head,
                          std::optional<IoError>& readError, std::vector<LogRecord>& records) {
  const std::uint64_t size = textFileSize(log);
  LogInput input = partInput(head, size, [&log, &readError](char* into, std::size_t room) {
    for (;;) {
      const ssize_t got = seamRead(log.seam, log.fd, into, room);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) readError = IoError{errno, FileCall::read};
      return static_cast<long>(got);
    }
  });
  if (head.empty()) input.ended = true;
  // Not a file of known size (a pipe, a FIFO, a device): a text is read in parts as any file;
  // a binary log, whose reader checks its record count against its size, is read whole, and
  // its size is what came.
  if (size == 0 && placesAreRecords(format)) {
    fillAll(input, records);
    input.size = input.rest.size();
  }
  return input;
}

// What the reader of another format has to say of a log it took: the lines it passed over,
// and, once, what the format lacked and the run supplied, so that a score is never taken for
// the log's own where the run made it up.
void tellReadersNotes(Console& console, const OpenedLog& log, const LogInput& input,
                      const LogRead& read, const RunSettings& settings) {
  for (const InputError& note : input.notes)
    printDiagnostic(console, log.fileName, note.place + ": " + note.reason);
  if (input.notesLeftOut > 0)
    printDiagnostic(console, log.fileName,
                    std::to_string(input.notesLeftOut) + " more lines like these");
  if (const std::string text = assumptionText(read.assumed, settings.qsoPoints); !text.empty())
    printDiagnostic(console, log.fileName, std::string(formatTitle(read.format)) + ": " + text);
}

// Reads a log of another format than the fixed-column text with its reader, a part at a time,
// and checks its records as they come. A file the reader cannot take ends the run before any
// message line: standard output is held until the file has been read to its end, and dropped
// when it could not be.
PhaseEnd readOtherFormat(Console& console, OpenedLog& log, const RunSettings& settings,
                         LogRead& read) {
  TextReader& reader = *log.reader;
  const std::string_view head = peekFileHead(reader);
  if (reader.readFailure) return failRead(console, log, *reader.readFailure);
  std::optional<IoError> readError;
  std::vector<LogRecord> records;
  LogInput input = otherFormatInput(reader, read.format, head, readError, records);
  RecordCheck check;
  bool checking = true;  // false once the checker ran out of memory: the rest is only read
  input.takeRecords = [&, expected = false](std::vector<LogRecord>& part) mutable {
    if (!std::exchange(expected, true))
      expectQsos(*read.checked, expectedQsos(input.size, input.handedAt, part.size()));
    if (checking) checking = checkRecordPart(check, part, *read.checked, settings, console);
    part.clear();
  };
  input.assumed = formatAssumptions(read.format);
  HeldOutput held(console);
  ReadOptions options{settings.utcOffsetMinutes, settings.qsoPoints};
  options.encoding = settings.logEncoding;
  const std::optional<InputError> error = readAs(read.format, input, options, records);
  // Nothing more is read as lines.
  reader.ended = true;
  reader.position = reader.filled = 0;
  if (readError) return failRead(console, log, *readError);
  if (error) {
    printDiagnostic(console, log.fileName, inputErrorText(*error) + "; no report was written");
    return PhaseEnd::failed;
  }
  held.keep();
  handOnRecords(input, records);
  read.assumed = input.assumed;
  tellReadersNotes(console, log, input, read, settings);
  read.outcome = check.outcome;
  if (!checking) read.outcome.result = ReadResult::outOfMemory;
  return PhaseEnd::goOn;
}

// Reads the log as the format it is recognized as, or the one --format names.
PhaseEnd readLog(Console& console, OpenedLog& log, const RunSettings& settings, LogRead& read) {
  read.format = settings.forcedFormat.value_or(
      recognizeFormat(peekFileHead(*log.reader), log.fileName, textFileSize(*log.reader)));
  if (settings.keepQsoDetails) {
    read.details = std::make_unique<QsoDetails>(detailsFor(settings));
    read.checked->details = read.details.get();
  }
  return read.format == LogFormat::fixedColumn ? readFixedColumns(console, log, settings, read)
                                               : readOtherFormat(console, log, settings, read);
}

// The end of reading: the log read to its end, and as it was when it was opened. A log that
// was cut short, grown or rewritten meanwhile gives no report of a state it never had.
PhaseEnd finishReadingLog(Console& console, OpenedLog& log) {
  const bool changed = textChangedSinceOpen(*log.reader);
  if (const IoStatus closed = closeTextReader(*log.reader); !closed)
    return failRead(console, log, closed.error());
  if (!changed) return PhaseEnd::goOn;
  printDiagnostic(console, log.fileName,
                  "the log changed while it was read; no report was written");
  return PhaseEnd::failed;
}

// The checked log in report order, with what the reports say of the log itself.
std::unique_ptr<RunRecords> recordsOfRun(LogRead& read, const OpenedLog& log,
                                         const RunSettings& settings) {
  auto records = std::make_unique<RunRecords>(
      finishCheckedLog(std::move(*read.checked), read.outcome.counts, settings.rankByQsos));
  read.checked.reset();
  read.details.reset();
  records->format = read.format;
  records->formatName = formatName(read.format);
  records->layoutName = read.layoutName;
  records->assumed = read.assumed;
  records->logFile = log.fileName;
  records->reportStem = log.reportStem;
  return records;
}

// ------------------------------------------------------------------ the reports

// Who holds the log's lock, for standard error: "process 1234 (backup)".
std::string describeLockHolder(const LogLock& lock) {
  const std::optional<LockHolder> holder = logLockHolder(lock);
  if (!holder) return "another run or program";
  std::string text = "process " + std::to_string(holder->pid);
  if (!holder->command.empty()) text += " (" + holder->command + ")";
  return text;
}

// Waits for another run on the same log to finish with its reports, or for any program that
// holds a lock on the log. With someone at the terminal (standard input and standard error on
// one) the wait lasts until the lock is free or the user ends it with Ctrl-C; without, at most
// --wait seconds, and a lock still held then ends the run with nothing changed. A log that
// cannot be locked (a file system without locks) is written as before, with a word of warning.
PhaseEnd takeTurnAtReports(Console& console, OpenedLog& log, const RunSettings& settings) {
  std::optional<int> most = settings.lockWaitSeconds;
  const bool someoneWatches = isatty(STDIN_FILENO) == 1 && isatty(console.errFd) == 1;
  if (!most && !someoneWatches) most = kDefaultLockWaitSeconds;
  std::optional<std::chrono::milliseconds> wait;
  if (most) wait = std::chrono::seconds(*most);
  const IoStatus taken = takeLogLock(
      log.lock,
      [&] {
        if (most == 0) return;  // not waited for: the reason follows at once
        std::string what =
            "waiting for " + describeLockHolder(log.lock) + ", which holds a lock on this log";
        if (most) what += " (at most " + std::to_string(*most) + " s)";
        printDiagnostic(console, log.fileName, what);
      },
      wait);
  if (taken) return PhaseEnd::goOn;
  if (taken.error().error == EWOULDBLOCK) {
    const std::string holder = describeLockHolder(log.lock);
    printDiagnostic(console, log.fileName,
                    *most == 0 ? holder +
                                     " holds a lock on this log; no report was written "
                                     "(--wait=0)"
                               : holder + " still holds a lock on this log after " +
                                     std::to_string(*most) + " s; no report was written");
    return PhaseEnd::failed;
  }
  printDiagnostic(console, log.fileName,
                  std::string("cannot be locked (") + systemReason(taken.error().error) +
                      "); a run on it at the same time may mix its reports with these");
  return PhaseEnd::goOn;
}

// Why a run has no report to write, for standard error. A log of no valid QSO is refused as
// any other log that gives nothing: by the format it was read as.
std::string describeNoReport(const RunSettings& settings, const RunCounters& counters,
                             LogFormat format) {
  std::string wanted;
  for (const ReportRow& row : reportRows()) {
    if (!(settings.*row.wanted)) continue;
    if (!wanted.empty()) wanted += ", ";
    wanted += row.extension;
  }
  if (wanted.empty()) return "every report is switched off; nothing was written";
  if (counters.stations == 0)
    return readAsText(format) + ": the log has no valid QSO; no report was written";
  return "no station qualifies for " + wanted + "; no report was written";
}

// The summary, then the reports in turn with the other runs on the log.
PhaseEnd writeRunReports(Console& console, OpenedLog& log, const RunSettings& settings,
                         const RunRecords& records, FileSeam* seam) {
  const RunCounters& counters = records.counters;
  printSummary(console, counters);
  printHitCounts(console, counters);
  if (takeTurnAtReports(console, log, settings) == PhaseEnd::failed) return PhaseEnd::failed;
  removeLeftReports(console, records.reportStem, log.identity, seam);
  const ReportsOutcome reports =
      writeReports(console, planReports(settings, counters), records, settings, log.identity, seam);
  if (reports == ReportsOutcome::noneEnabled) {
    printDiagnostic(console, log.fileName, describeNoReport(settings, counters, records.format));
    return failRun(console, Msg::kNoReportToMake);
  }
  return reports == ReportsOutcome::someFailed ? PhaseEnd::failed : PhaseEnd::succeeded;
}

// ------------------------------------------------------------------ the run

// What the process needs before a run: the signals that would end it mid-report.
void prepareProcess() {
  installSignalHandlers();
  // A reader that goes away (`telvor contest | head -1`) must not stop the reports: a write
  // to the closed pipe then fails with EPIPE and is told at the end.
  std::signal(SIGPIPE, SIG_IGN);
}

// The phases of a run, each going on only when the one before did.
PhaseEnd runPhases(Console& console, RunPlace& place, const CommandLine& line, FileSeam* seam) {
  const RunSettings& settings = line.settings;
  if (const PhaseEnd end = greet(console, line); end != PhaseEnd::goOn) return end;
  if (settings.crossCheck)
    return runCrossCheck(console, settings, line.cross, seam) == kExitSuccess ? PhaseEnd::succeeded
                                                                              : PhaseEnd::failed;
  OpenedLog log;
  log.name = line.arguments.nameGiven ? settings.logName : promptForLogName(console);
  log.fileName = logFileName(log.name);
  place.logFile = log.fileName;
  LogRead read;
  PhaseEnd end = openNamedLog(console, log, seam);
  if (end == PhaseEnd::goOn) end = readLog(console, log, settings, read);
  if (end == PhaseEnd::goOn && read.outcome.result == ReadResult::outOfMemory)
    return failWithoutMemory(&console, place);
  if (end == PhaseEnd::goOn) end = finishReadingLog(console, log);
  if (end != PhaseEnd::goOn) return end;
  const std::unique_ptr<RunRecords> records = recordsOfRun(read, log, settings);
  place.writingReports = true;
  return writeRunReports(console, log, settings, *records, seam);
}

}  // namespace

std::string promptForLogName(Console& console) {
  consolePrintf(console, "\n");
  consolePrintf(console, "%s", msg(console, Msg::kPromptName));
  consolePrintf(console, "%s", msg(console, Msg::kPromptNoExtension));
  flushConsole(console);
  return readWord(console, kPromptedNameLength);
}

IoStatus openLog(TextReader& log, const std::string& logName, FileSeam* seam) {
  // No name (input ended at the prompt) names no file, not a file called ".txt".
  if (logName.empty()) return IoError{ENOENT, FileCall::open};
  return openTextReader(log, logFileName(logName), seam);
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

int runTelvor(int argc, const char* const* argv, FileSeam* seam) {
  std::optional<Console> console;
  RunPlace place;
  PhaseEnd end;
  // The one place where running out of memory is caught: wherever it happens, the run ends
  // as a run without memory does.
  try {
    // Before anything is opened: the number of a closed standard descriptor would go to the
    // log or a report, and console text into it.
    const IoStatus opened = openClosedStandardStreams();
    console.emplace(openConsole());
    if (!opened) {
      printDiagnostic(*console, "/dev/null",
                      std::string(systemReason(opened.error().error)) +
                          "; a closed standard stream cannot be replaced; nothing was done");
      return kExitFailure;
    }
    prepareProcess();
    const CommandLine line = readCommandLine(argc, argv);
    setUpConsole(*console, line.settings);
    end = runPhases(*console, place, line, seam);
  } catch (const std::bad_alloc&) {
    end = failWithoutMemory(console ? &*console : nullptr, place);
  }
  if (!console) return kExitFailure;
  int status = exitStatus(end);
  if (const IoStatus output = finishConsole(*console); !output) {
    printDiagnostic(*console, "standard output", systemReason(output.error().error));
    status = kExitFailure;
  }
  return status;
}

}  // namespace telvor
