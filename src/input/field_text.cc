/*
 * Turns the values a log reader finds into what the record's fields hold: band texts, the mode,
 * points, contest time and the value taken from a received exchange. The readers' hot paths stay
 * inline in the header, and the rarer cases land here. Times become one count of minutes before
 * they are split again into date, hour and minute, so an offset carries across days by plain
 * arithmetic.
 */
#include "input/field_text.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace telvor {

namespace {

// A band's position is its code, so the order must stay: index 0 gives "1.9", 5 gives "18" and 15
// gives "10G".
constexpr std::string_view kIndexedBands[] = {"1.9",  "3.5",  "7",    "10", "14",  "18",
                                              "21",   "24",   "28",   "50", "144", "430",
                                              "1200", "2400", "5600", "10G"};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

ContestTime fromMinutes(std::int64_t minutes) {
  std::int64_t days = minutes / 1440;
  std::int64_t inDay = minutes % 1440;
  // Division rounds toward zero, so a moment before 1970 leaves a negative remainder: -30 minutes
  // gives day 0 and -30, corrected here to day -1 at 23:30.
  if (inDay < 0) {
    inDay += 1440;
    days -= 1;
  }
  ContestTime time;
  time.date = civilFromDays(days);
  time.hour = static_cast<int>(inDay / 60);
  time.minute = static_cast<int>(inDay % 60);
  return time;
}

}  // namespace

std::optional<std::string_view> bandOfIndex(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kIndexedBands))) return std::nullopt;
  return kIndexedBands[index];
}

std::optional<std::string_view> bandOfMhzText(std::string_view text) {
  text = trimmed(text);
  // The unit has to be remembered once it is cut off, since "10GHz" and "10MHz" both leave "10"
  // but name different bands.
  bool gigahertz = false;
  if (endsWithNoCase(text, "GHZ")) {
    text.remove_suffix(3);
    gigahertz = true;
  } else if (endsWithNoCase(text, "MHZ")) {
    text.remove_suffix(3);
  }
  // Trimmed again for a blank before the unit: "14 MHz" has become "14 ".
  text = trimmed(text);
  if (gigahertz) {
    constexpr std::pair<std::string_view, std::string_view> kGigahertz[] = {
        {"1.2", "1200"}, {"2.4", "2400"}, {"2.3", "2400"},
        {"5.6", "5600"}, {"5.7", "5600"}, {"10", "10G"}};
    for (const auto& [written, band] : kGigahertz)
      if (text == written) return band;
    return std::nullopt;
  }
  if (text == "10G" || text == "10g") return std::string_view("10G");
  constexpr std::string_view kMegahertz[] = {"1.9", "3.5",  "3.8",  "7",   "10", "14",
                                             "18",  "21",   "24",   "28",  "50", "144",
                                             "430", "1200", "2400", "5600"};
  for (const std::string_view band : kMegahertz)
    if (text == band) return band;
  return std::nullopt;
}

std::string recordPlace(std::size_t number) { return "record " + std::to_string(number); }

void markBadCode(LogRecord& record, BadField field, std::size_t code) {
  markBadField(record, field, std::to_string(code));
}

void putMode(char (&field)[4], std::string_view mode) {
  mode = trimmed(mode);
  if (mode == "SSB" || mode == "LSB" || mode == "USB" || mode == "PH") mode = "SSB";
  putLeft(field, mode);
}

void putPointsOfTwoDigitsOrMore(char (&field)[3], int points) {
  // 0 to 9 never come from putPoints, which writes them itself; negative numbers and those from
  // 100 up take the general path below.
  if (points >= 10 && points < 100) {
    field[0] = static_cast<char>('0' + points / 10);
    field[1] = static_cast<char>('0' + points % 10);
    field[2] = '\0';
    return;
  }
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d", points);
  putLeft(field, std::string_view(text, length > 0 ? static_cast<std::size_t>(length) : 0));
}

ContestTime shiftCivil(int year, int month, int day, int hour, int minute, int offsetMinutes) {
  const std::int64_t minutes =
      daysFromCivil(year, month, day) * 1440 + std::int64_t{hour} * 60 + minute + offsetMinutes;
  return fromMinutes(minutes);
}

ContestTime fromUnixSeconds(std::int64_t seconds, int offsetMinutes) {
  // A fresh clock remembers no day, so this form asks the calendar on every call.
  ContestClock clock;
  return fromUnixSeconds(seconds, offsetMinutes, clock);
}

std::string_view exchangeValue(std::string_view received, bool rstRunTogether, bool cw) {
  received = trimmed(received);
  if (rstRunTogether) {
    const std::size_t rst = cw ? 3 : 2;
    // A text shorter than the RST becomes empty, because removing more than its size is undefined.
    received.remove_prefix(received.size() < rst ? received.size() : rst);
  }
  // A power letter follows the number: a value that ends in letters (a state, a section) keeps
  // them.
  if (received.size() >= 2 && isDigit(received[received.size() - 2])) {
    // For CW, "59915H" run together is "15H" by now and ends as "15".
    const char last = received.back();
    if (last == 'H' || last == 'M' || last == 'L' || last == 'P') received.remove_suffix(1);
  }
  return received;
}

namespace {

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The RST and the number as one text, the RST first and a blank between; the RST's length.
std::uint8_t joinExchange(std::string& into, std::string_view rst, std::string_view number) {
  rst = withoutBlanks(rst);
  number = withoutBlanks(number);
  into.assign(rst);
  if (!rst.empty() && !number.empty()) into += ' ';
  into.append(number);
  // Capped because a length of 256 would wrap to 0 in the one-byte result and read as no RST.
  return static_cast<std::uint8_t>(std::min<std::size_t>(rst.size(), 255));
}

}  // namespace

void appendQsoDetail(LogDetails& details, std::string_view call, std::string_view sentRst,
                     std::string_view sent, std::string_view receivedRst,
                     std::string_view received) {
  QsoDetail& detail = details.qsos.emplace_back();
  detail.call.assign(withoutBlanks(call));
  detail.sentRst = joinExchange(detail.sent, sentRst, sent);
  detail.receivedRst = joinExchange(detail.received, receivedRst, received);
}

}  // namespace telvor
