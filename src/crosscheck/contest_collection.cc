#include "crosscheck/contest_collection.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "console/console.h"
#include "console/diagnostics.h"
#include "crosscheck/on_threads.h"
#include "files/file_seam.h"
#include "files/text_reader.h"
#include "input/format_detect.h"
#include "input/log_input.h"
#include "input/log_record.h"
#include "log/field_decoders.h"
#include "log/log_records.h"
#include "log/qso_checker.h"
#include "log/record_reader.h"
#include "model/calendar.h"
#include "tally/band_stats.h"

namespace telvor {

namespace {

// A year for the month and day of a log without years, while it is read: a leap year, so that
// every date it writes has a day. The contest's own year replaces it once every log is read.
constexpr int kYearWhileReading = 2000;
constexpr std::int64_t kMinutesADay = std::int64_t{24} * 60;

std::string upperWithoutBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    out += c;
  }
  return out;
}

std::string_view trimmedField(std::string_view field) {
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) field.remove_suffix(1);
  return field;
}

// The minute of the day of an HHMM field; none for a time that is none.
std::optional<int> minuteOfDay(const char (&time)[5]) {
  for (int i = 0; i < 4; ++i)
    if (time[i] < '0' || time[i] > '9') return std::nullopt;
  const int hour = (time[0] - '0') * 10 + (time[1] - '0');
  const int minute = (time[2] - '0') * 10 + (time[3] - '0');
  if (hour > 23 || minute > 59) return std::nullopt;
  return hour * 60 + minute;
}

template <typename Date>
bool hasMonthAndDay(const Date& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31;
}

// The check of one log as its records come: the single-log checker's state, and what the
// cross-check keeps of each QSO.
struct LogCheck {
  RunSettings settings;
  std::optional<int> repeatAfter;
  Console console;  // what the checker prints is dropped
  std::unique_ptr<CheckedLog> checked = std::make_unique<CheckedLog>();
  DerivedMultipliers derived;
  ContestLog* log = nullptr;
  // The clock of a log without dates: the minutes of the day, rolled on a day each time they
  // go back by more than twelve hours.
  std::int64_t undatedDay = 0;
  int lastMinuteOfDay = -1;
  // --repeat-after: the minute of the last QSO of each station, band (and class where CW and
  // phone are apart) that was no dupe.
  std::unordered_map<std::string, std::int64_t> lastCounted;
};

RunSettings checkSettings(const RunSettings& settings) {
  RunSettings quiet = settings;
  quiet.keepQsoDetails = false;
  quiet.makeHtmlPage = false;
  quiet.makeJsonReport = false;
  quiet.showCounter = false;
  return quiet;
}

// The QSO's minute in the log's contest time while it is read (see kYearWhileReading).
std::int64_t readingMinute(LogCheck& check, const QsoDate& date, int minute) {
  if (hasMonthAndDay(date)) {
    const int year = date.year > 0 ? date.year : kYearWhileReading;
    return daysFromCivil(year, date.month, date.day) * kMinutesADay + minute;
  }
  if (check.lastMinuteOfDay >= 0 && minute < check.lastMinuteOfDay - 12 * 60) ++check.undatedDay;
  check.lastMinuteOfDay = minute;
  return check.undatedDay * kMinutesADay + minute;
}

// True when --repeat-after makes the QSO a dupe: a repeat with the station on the band too
// soon after the last one that was not.
bool repeatsTooSoon(LogCheck& check, const QsoRecord& record, const DecodedQso& decoded,
                    std::int64_t minute) {
  std::string key(record.station.call());
  key += static_cast<char>('A' + decoded.band);
  if (check.settings.cwPhoneSeparate) key += decoded.mode == kModeCw ? 'C' : 'P';
  const auto [place, added] = check.lastCounted.try_emplace(std::move(key), minute);
  if (added) return false;
  if (minute - place->second < *check.repeatAfter) return true;
  place->second = minute;
  return false;
}

// Checks one record as the single-log run does and keeps it as a CrossQso. Throws
// std::bad_alloc when the checker runs out of memory.
void checkRecord(LogCheck& check, const LogRecord& record, const QsoDetail* detail) {
  ContestLog& log = *check.log;
  CheckedLog& checked = *check.checked;
  const RunSettings& settings = check.settings;
  QsoRecord qso = makeQsoRecord(record.fields, record.place, record.date);
  QsoDecoding decoding = decodeQso(qso.fields, settings);
  bool dupe = false;
  if (!decoding.rejected) {
    const StationRecord* station = findStation(checked.stations, qso.station);
    dupe = station != nullptr && isDupe(station->bandModes[decoding.qso.band], decoding.qso.mode,
                                        settings.cwPhoneSeparate);
  }
  // A format without multipliers: the first counted QSO of a band with a value makes it, as in
  // the single-log run.
  const bool derives = record.exchange[0] != '\0';
  const std::string_view derivedValue = derives ? trimmedField(record.exchange) : "";
  if (!derivedValue.empty() && !decoding.rejected && !dupe) {
    std::uint64_t key = decoding.qso.band;
    for (int i = 0; i < 6; ++i) key = key << 8 | static_cast<unsigned char>(record.exchange[i]);
    if (addDerived(check.derived, key)) {
      std::memcpy(qso.fields.multi, record.exchange, sizeof qso.fields.multi);
      decoding.qso.multiMark = decodeMultiMark(qso.fields.multi);
    }
  }
  if (checkDecodedQso(qso, decoding, checked, settings, check.console) == CheckResult::outOfMemory)
    throw std::bad_alloc();

  CrossQso& cross = log.qsos.emplace_back();
  cross.qso = static_cast<Count>(log.qsos.size());
  cross.place = record.place;
  cross.date = packDate(record.date);
  std::memcpy(cross.time, record.fields.time, 4);
  const std::optional<int> minute = minuteOfDay(record.fields.time);
  cross.minute = readingMinute(check, record.date, minute.value_or(0));
  if (detail != nullptr) {
    cross.call = upperWithoutBlanks(detail->call);
    cross.sent = detail->sent;
    cross.received = detail->received;
    cross.sentRst = detail->sentRst;
    cross.receivedRst = detail->receivedRst;
  } else {
    cross.call = upperWithoutBlanks(trimmedField(record.fields.call));
  }
  cross.multiplier.assign(derives ? derivedValue : trimmedField(record.fields.multi));
  if (decoding.rejected) {
    cross.single = SingleVerdict::invalid;
    return;
  }
  cross.band = decoding.qso.band;
  cross.modeBit = decoding.qso.mode;
  cross.phone = decoding.qso.mode != kModeCw;
  cross.points = decoding.qso.points;
  if (check.repeatAfter) dupe = repeatsTooSoon(check, qso, decoding.qso, cross.minute);
  cross.single = dupe ? SingleVerdict::dupe : SingleVerdict::counted;
}

// Checks the records the reader made so far and the details made with them, and lets both go.
void checkPart(LogCheck& check, std::vector<LogRecord>& records, LogDetails* details,
               std::size_t& detailsTaken) {
  for (const LogRecord& record : records) {
    const QsoDetail* detail = nullptr;
    if (details != nullptr && detailsTaken < details->qsos.size())
      detail = &details->qsos[detailsTaken++];
    checkRecord(check, record, detail);
  }
  records.clear();
  if (details != nullptr && detailsTaken == details->qsos.size()) {
    details->qsos.clear();
    detailsTaken = 0;
  }
}

bool isSkippedLine(const TextLine& line) {
  return line.length > 0 && (line.text[0] == 'm' || line.text[0] == ';');
}

// The fixed-column text: its header's layout, then every record line cut at its columns. It
// keeps no exchange of either side as a field. Why it cannot be read, or none.
std::optional<std::string> readFixedColumn(TextReader& reader, LogCheck& check) {
  const HeaderFound header = detectLayout(reader);
  if (!header.layout) return describeHeader(header);
  check.log->keepsSent = false;
  check.log->keepsReceived = false;
  Count lineNumber = 1;
  TextLine line;
  LogRecord record;
  while (readTextLine(reader, line) == LineStatus::line) {
    ++lineNumber;
    if (isSkippedLine(line)) continue;
    cutRecordLine(line, *header.layout, record.fields);
    record.date = cutRecordDate(line);
    record.place = lineNumber;
    checkRecord(check, record, nullptr);
  }
  return std::nullopt;
}

// Any other format, by its reader, a part at a time. Why it cannot be read, or none.
std::optional<std::string> readByReader(TextReader& reader, LogFormat format, LogCheck& check) {
  const std::string_view head = peekFileHead(reader);
  if (reader.readFailure) return systemReason(reader.readFailure->error);
  std::optional<IoError> readError;
  LogInput input = partInput(head, textFileSize(reader), [&](char* into, std::size_t room) {
    for (;;) {
      const ssize_t got = seamRead(reader.seam, reader.fd, into, room);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) readError = IoError{errno, FileCall::read};
      return static_cast<long>(got);
    }
  });
  std::vector<LogRecord> records;
  if (head.empty()) input.ended = true;
  if (input.size == 0) {
    fillAll(input, records);
    input.size = input.rest.size();
  }
  LogDetails details;
  std::size_t detailsTaken = 0;
  input.takeRecords = [&](std::vector<LogRecord>& part) {
    checkPart(check, part, &details, detailsTaken);
  };
  ReadOptions options{check.settings.utcOffsetMinutes, check.settings.qsoPoints, &details,
                      check.settings.logEncoding};
  const std::optional<InputError> error = readAs(format, input, options, records);
  reader.ended = true;
  reader.position = reader.filled = 0;
  if (readError) return systemReason(readError->error);
  if (error) return error->place + ": " + error->reason;
  checkPart(check, records, &details, detailsTaken);
  const std::string_view own = !details.ownCall.empty() ? details.ownCall : details.operatorCall;
  if (!own.empty()) check.log->call = upperWithoutBlanks(own);
  return std::nullopt;
}

// Reads and checks one log. A file that cannot be read as a log comes back unreadable, with
// its reason.
ContestLog readContestLog(const std::string& file, const RunSettings& settings,
                          const CrossSettings& cross) {
  ContestLog log;
  log.file = file;
  const auto fail = [&log](std::string reason) {
    log.readable = false;
    log.problem = std::move(reason);
    log.qsos.clear();
    log.qsos.shrink_to_fit();
    return std::move(log);
  };
  try {
    auto reader = std::make_unique<TextReader>();
    if (const IoStatus opened = openTextReader(*reader, file); !opened)
      return fail(systemReason(opened.error().error));
    const LogFormat format = settings.forcedFormat.value_or(
        recognizeFormat(peekFileHead(*reader), file, textFileSize(*reader)));
    log.format = format;
    LogCheck check;
    check.settings = checkSettings(settings);
    check.repeatAfter = cross.repeatAfterMinutes;
    check.console.outFd = -1;
    check.console.errFd = -1;
    check.console.dropped = true;
    check.log = &log;
    expectQsos(*check.checked, std::min<std::size_t>(textFileSize(*reader) / 64, 1u << 22));
    const std::optional<std::string> problem = format == LogFormat::fixedColumn
                                                   ? readFixedColumn(*reader, check)
                                                   : readByReader(*reader, format, check);
    const bool changed = textChangedSinceOpen(*reader);
    if (const IoStatus closed = closeTextReader(*reader); !closed)
      return fail(systemReason(closed.error().error));
    if (problem) return fail(*problem);
    if (changed) return fail("the log changed while it was read");
    // The vectors of a contest's logs hold all its QSOs at once: none keeps room it will not use.
    log.qsos.shrink_to_fit();
    if (log.call.empty()) log.call = callOfFileName(file);
    // The contest holds every log's QSOs at once: no room is kept for more.
    log.qsos.shrink_to_fit();
    completeBandStats(check.checked->bandStats);
    log.claimedScore = static_cast<Count>(
        totalScore(check.checked->bandStats[kTotalEntry], check.settings.rateFactor));
  } catch (const std::bad_alloc&) {
    return fail(systemReason(ENOMEM));
  }
  return log;
}

// The first day of the contest, in days from 1970: the earliest date of a QSO with a whole
// date, or where no log has years, the earliest month and day (in kYearWhileReading); none
// when no log has dates.
std::optional<std::int64_t> firstDay(const std::vector<ContestLog>& logs, bool withYears) {
  std::optional<std::int64_t> first;
  for (const ContestLog& log : logs)
    for (const CrossQso& qso : log.qsos)
      if ((qso.date.year > 0) == withYears && hasMonthAndDay(qso.date)) {
        const std::int64_t day = qso.minute / kMinutesADay;
        if (!first || day < *first) first = day;
      }
  return first;
}

// Puts the QSOs of logs without years, or without dates, on the contest's days.
void placeOnContestDays(ContestLog& log, std::int64_t firstDay, int year) {
  for (CrossQso& qso : log.qsos) {
    const std::int64_t inDay = ((qso.minute % kMinutesADay) + kMinutesADay) % kMinutesADay;
    if (hasMonthAndDay(qso.date) && qso.date.year > 0) continue;
    if (hasMonthAndDay(qso.date)) {
      std::int64_t day = daysFromCivil(year, qso.date.month, qso.date.day);
      // A contest over the new year: the months before its first are in the next year.
      if (day < firstDay - 180) day = daysFromCivil(year + 1, qso.date.month, qso.date.day);
      qso.minute = day * kMinutesADay + inDay;
    } else {
      qso.minute += firstDay * kMinutesADay;
    }
  }
}

}  // namespace

std::string callOfFileName(std::string_view file) {
  const std::size_t slash = file.rfind('/');
  if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  std::string call = upperWithoutBlanks(file);
  std::replace(call.begin(), call.end(), '_', '/');
  return call;
}

CollectedContest collectContest(const RunSettings& settings, const CrossSettings& cross,
                                const CollectionProgress& progress, unsigned threads) {
  CollectedContest contest;
  const std::vector<std::string>& files = cross.logFiles;
  contest.logs.resize(files.size());
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, files.size()));
  std::mutex told;
  std::size_t read = 0;
  onThreads(files.size(), threads, [&](std::size_t item) {
    contest.logs[item] = readContestLog(files[item], settings, cross);
    if (!progress) return;
    const std::lock_guard<std::mutex> lock(told);
    progress(++read, files.size());
  });

  std::optional<std::int64_t> first = firstDay(contest.logs, true);
  if (!first) first = firstDay(contest.logs, false);
  const std::int64_t day = first.value_or(daysFromCivil(kYearWhileReading, 1, 1));
  const int year = civilFromDays(day).year;
  for (ContestLog& log : contest.logs) placeOnContestDays(log, day, year);

  std::map<std::string, std::vector<std::string>> byCall;
  for (const ContestLog& log : contest.logs)
    if (log.readable) byCall[log.call].push_back(log.file);
  for (auto& [call, named] : byCall)
    if (named.size() > 1) contest.sameCallFiles.push_back(std::move(named));
  return contest;
}

}  // namespace telvor
