// The lines and fields of a text log as the text readers take them: lines found with memchr,
// without their line ends, and fields cut at columns or split at blanks, all in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "input/log_record.h"

namespace telvor {

// Where the reading of a text log stands: the bytes not read yet and the number of the line
// given last (the first line of the file is line 1).
struct LineCursor {
  std::string_view rest;
  Count lineNumber = 0;
};

// The text of a file: a UTF-8 byte order mark before it is not part of it, and a Ctrl-Z ends
// it, as in the fixed-column log.
std::string_view fileText(std::string_view file);

inline LineCursor startLines(std::string_view file) { return LineCursor{fileText(file), 0}; }

// The next line, without its LF or CR LF; false at the end of the text.
inline bool nextLine(LineCursor& cursor, std::string_view& line) {
  if (cursor.rest.empty()) return false;
  const char* begin = cursor.rest.data();
  const void* lf = std::memchr(begin, '\n', cursor.rest.size());
  std::size_t length = cursor.rest.size();
  std::size_t taken = length;
  if (lf != nullptr) {
    length = static_cast<std::size_t>(static_cast<const char*>(lf) - begin);
    taken = length + 1;
  }
  if (length > 0 && begin[length - 1] == '\r') --length;
  line = std::string_view(begin, length);
  cursor.rest.remove_prefix(taken);
  ++cursor.lineNumber;
  return true;
}

// Room for the records a text of this size may hold, given the fewest bytes a QSO line of the
// format takes: bounded by the file, so that a file of blank lines reserves little.
std::size_t recordsBound(std::string_view text, std::size_t shortestQsoLine);

inline bool isBlankByte(char c) { return c == ' ' || c == '\t'; }

inline std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlankByte(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankByte(text.back())) text.remove_suffix(1);
  return text;
}

inline bool isBlankLine(std::string_view line) { return trimBlanks(line).empty(); }

// The bytes of columns first to end - 1 of the line, blanks dropped; the part past the line's
// end reads as blank.
inline std::string_view columns(std::string_view line, std::size_t first, std::size_t end) {
  if (first >= line.size()) return {};
  return trimBlanks(line.substr(first, end - first));
}

// Splits the line at runs of blanks and tabs into at most capacity fields and gives how many
// fields the line has, those past the capacity counted too.
std::size_t splitFields(std::string_view line, std::string_view* fields, std::size_t capacity);

// The value of a text of one to nine ASCII digits; none for anything else.
std::optional<int> digitsValue(std::string_view text);

// The value of a text of exactly two ASCII digits, or -1.
inline int twoDigits(const char* text) {
  const unsigned tens = static_cast<unsigned char>(text[0]) - static_cast<unsigned>('0');
  const unsigned units = static_cast<unsigned char>(text[1]) - static_cast<unsigned>('0');
  if (tens > 9 || units > 9) return -1;
  return static_cast<int>(tens * 10 + units);
}

// A date written yyyy<separator>mm<separator>dd, its parts as written (no range is checked).
std::optional<QsoDate> parseDate(std::string_view text, char separator);

// True when the month and day name a day of the year's calendar.
bool isCalendarDay(const QsoDate& date);

// "line 12"
std::string linePlace(Count lineNumber);

// The reason a field could not be taken: `time "09x00" is not hh:mm`, or `no time where hh:mm
// must be` for a blank one. The text is cut to 20 bytes and a byte that is not printable ASCII
// shows as '?', so that the line on standard error stays one line of plain text.
std::string fieldReason(std::string_view field, std::string_view text, std::string_view expected);

}  // namespace telvor
