// What the input readers share: putting a value into a field as the fixed-column export writes
// it, the band and mode names loggers use, and contest time from a logger's clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "input/log_record.h"
#include "model/calendar.h"

namespace telvor {

// A field of a binary record marked bad, showing its code as a number.
void markBadCode(LogRecord& record, BadField field, std::size_t code);

// The band field of zLog's and CTESTWIN's band index; a code of no band marks the band bad.
inline void putBandOfCode(std::size_t code, LogRecord& record);

// The small rules of text every reader shares: ASCII digits, letters in any case, the place of
// a binary record.
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the name is upperName (written in capitals) in any case.
inline bool isNamed(std::string_view name, std::string_view upperName) {
  if (name.size() != upperName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upperCase(name[i]) != upperName[i]) return false;
  return true;
}

// True when the text begins with upperStart (written in capitals) in any case.
inline bool startsWithNoCase(std::string_view text, std::string_view upperStart) {
  return text.size() >= upperStart.size() && isNamed(text.substr(0, upperStart.size()), upperStart);
}

// True when the text ends with upperEnd (written in capitals) in any case.
inline bool endsWithNoCase(std::string_view text, std::string_view upperEnd) {
  return text.size() >= upperEnd.size() &&
         isNamed(text.substr(text.size() - upperEnd.size()), upperEnd);
}

// "record 3": where a QSO of a binary log stands (record 0 is its header).
std::string recordPlace(std::size_t number);

// The band text of zLog's band byte and CTESTWIN's band index 0 to 15 ("1.9", "3.5", "7",
// "10", ..., "10G"); none for any other code.
std::optional<std::string_view> bandOfIndex(int index);

inline void putBandOfCode(std::size_t code, LogRecord& record) {
  const std::optional<std::string_view> band =
      code < 256 ? bandOfIndex(static_cast<int>(code)) : std::nullopt;
  if (band) putRight(record.fields.band, *band);
  else markBadCode(record, BadField::band, code);
}

// A band written in MHz as zLog ALL, the JARL log sheet and CTESTWIN's text export write it
// ("1.9", "7", "1200", "10G", "14MHz", "1.2GHz"), as the band text of the fixed-column export;
// none when it names no band of the program.
std::optional<std::string_view> bandOfMhzText(std::string_view text);

// The mode field: CW; SSB, LSB, USB and PH as SSB; FM; AM; any other mode keeps its name, cut
// to three characters, so that the checker refuses it.
void putMode(char (&field)[4], std::string_view mode);

// HHMM, the hour and minute as two digits each. Inline: every QSO of a binary log comes here.
inline void putTime(char (&field)[5], int hour, int minute) {
  field[0] = static_cast<char>('0' + hour / 10 % 10);
  field[1] = static_cast<char>('0' + hour % 10);
  field[2] = static_cast<char>('0' + minute / 10 % 10);
  field[3] = static_cast<char>('0' + minute % 10);
  field[4] = '\0';
}

// Points that are not one digit, for putPoints.
void putPointsOfTwoDigitsOrMore(char (&field)[3], int points);

// Points left-aligned in the two columns ("1 ", "10"). Nearly every QSO is worth 0 to 9.
inline void putPoints(char (&field)[3], int points) {
  if (points >= 0 && points < 10) {
    field[0] = static_cast<char>('0' + points);
    field[1] = ' ';
    field[2] = '\0';
    return;
  }
  putPointsOfTwoDigitsOrMore(field, points);
}

// A moment in contest time.
struct ContestTime {
  QsoDate date;
  int hour = 0;
  int minute = 0;
};

// The moment given as a civil date and time, moved by offsetMinutes (UTC to contest time:
// the contest's offset; a time already in contest time: 0), across midnight and month ends.
ContestTime shiftCivil(int year, int month, int day, int hour, int minute, int offsetMinutes);

// A civil day's midnight in contest time, and the contest date of the next midnight: every time
// of the day falls on one of the two dates, whatever the offset. A log's QSOs come day after
// day, so this is worked out once a day, not once a QSO.
struct ContestDay {
  bool known = false;
  QsoDate civil;
  QsoDate midnight;
  int midnightMinutes = 0;  // the contest time of the midnight, in minutes of its day
  QsoDate next;
};

// The contest day of a date of the calendar, kept in `day` until another date is asked for.
inline const ContestDay& contestDayOf(ContestDay& day, const QsoDate& civil, int offsetMinutes) {
  if (day.known && day.civil == civil) return day;
  const ContestTime midnight = shiftCivil(civil.year, civil.month, civil.day, 0, 0, offsetMinutes);
  day.known = true;
  day.civil = civil;
  day.midnight = midnight.date;
  day.midnightMinutes = midnight.hour * 60 + midnight.minute;
  day.next = shiftCivil(civil.year, civil.month, civil.day, 24, 0, offsetMinutes).date;
  return day;
}

// hour:minute of the day in contest time: the time field and the date.
inline void putTimeOnDay(const ContestDay& day, int hour, int minute, LogRecord& record) {
  const int minutes = day.midnightMinutes + hour * 60 + minute;
  const bool nextDay = minutes >= 24 * 60;
  const int inDay = nextDay ? minutes - 24 * 60 : minutes;
  putTime(record.fields.time, inDay / 60, inDay % 60);
  record.date = nextDay ? day.next : day.midnight;
}

// Seconds since 1970-01-01 00:00 UTC, in contest time.
ContestTime fromUnixSeconds(std::int64_t seconds, int offsetMinutes);

// The last day fromUnixSeconds worked out the date of: a log's QSOs come in time order, so the
// calendar is asked once a day, not once a QSO.
struct ContestClock {
  bool known = false;
  std::int64_t day = 0;  // days since 1970-01-01 in contest time
  QsoDate date;
};

// Inline: every QSO of a binary log comes here, and the calendar only once a day.
inline ContestTime fromUnixSeconds(std::int64_t seconds, int offsetMinutes, ContestClock& clock) {
  std::int64_t minutes = seconds / 60;
  if (seconds % 60 < 0) minutes -= 1;
  minutes += offsetMinutes;
  std::int64_t days = minutes / 1440;
  std::int64_t inDay = minutes % 1440;
  if (inDay < 0) {
    inDay += 1440;
    days -= 1;
  }
  if (!clock.known || days != clock.day) {
    clock.known = true;
    clock.day = days;
    clock.date = civilFromDays(days);
  }
  ContestTime time;
  time.date = clock.date;
  time.hour = static_cast<int>(inDay / 60);
  time.minute = static_cast<int>(inDay % 60);
  return time;
}

// The value a multiplier is derived from, of a received exchange: with rstRunTogether the RST
// is taken off its front (3 characters for CW, 2 for phone), then one trailing power letter
// H, M, L or P after a digit. Surrounding blanks are dropped.
std::string_view exchangeValue(std::string_view received, bool rstRunTogether, bool cw);

// A record's detail for a cross-check (LogDetails); the RSTs are empty where the format runs
// them together with the numbers or keeps none, the sent texts where it keeps no sent exchange.
// Blanks around each text are dropped.
void appendQsoDetail(LogDetails& details, std::string_view call, std::string_view sentRst,
                     std::string_view sent, std::string_view receivedRst,
                     std::string_view received);

// The same when details are asked for; nothing else to a single run.
inline void addQsoDetail(LogDetails* details, std::string_view call, std::string_view sentRst,
                         std::string_view sent, std::string_view receivedRst,
                         std::string_view received) {
  if (details != nullptr) [[unlikely]]
    appendQsoDetail(*details, call, sentRst, sent, receivedRst, received);
}

// True when the mode field (as putMode writes it) is one the checker takes: CW, SSB, FM, AM.
inline bool isCheckedMode(const char (&mode)[4]) {
  return std::memcmp(mode, "CW ", 3) == 0 || std::memcmp(mode, "SSB", 3) == 0 ||
         std::memcmp(mode, "FM ", 3) == 0 || std::memcmp(mode, "AM ", 3) == 0;
}

// True when the mode field (as putMode writes it) is CW.
inline bool isCwField(const char (&mode)[4]) { return std::memcmp(mode, "CW ", 3) == 0; }

}  // namespace telvor
