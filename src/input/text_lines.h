// The lines and fields of a text log as the text readers take them: lines found with memchr,
// without their line ends, and fields cut at columns or split at blanks, all in place.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "input/field_text.h"
#include "input/log_input.h"
#include "input/log_record.h"
#include "input/text_encoding.h"

namespace telvor {

// Where the reading of a text log stands: the bytes not read yet and the number of the line
// given last (the first line of the file is line 1). A text read a part at a time is read on
// from its input as the lines need, the records made so far handed on first.
struct LineCursor {
  std::string_view rest;
  Count lineNumber = 0;
  LogInput* input = nullptr;
  std::vector<LogRecord>* records = nullptr;
  // Set for a log whose text may be UTF-8: its lines are given in CP932.
  LineDecoder* decoder = nullptr;
  // Set when the line after lineNumber is longer than kLongestLine: the lines end there.
  bool overlong = false;
};

// The text of a file: a UTF-8 byte order mark before it is not part of it, and a Ctrl-Z ends
// it, as in the fixed-column log.
std::string_view fileText(std::string_view file);

inline LineCursor startLines(std::string_view file) { return LineCursor{fileText(file), 0}; }

// The lines of the input's text, from its start; with a decoder, in CP932 whatever the
// text's encoding (a UTF-8 byte order mark makes it UTF-8 unless the decoder was told CP932).
LineCursor startLines(LogInput& input, std::vector<LogRecord>& records,
                      LineDecoder* decoder = nullptr);

// Reads on until the rest holds a line end or the text ends; false when nothing more came.
bool readOnForLine(LineCursor& cursor);

// The next line, without its LF or CR LF; false at the end of the text. The line is valid until
// the next one is asked for.
inline bool nextLine(LineCursor& cursor, std::string_view& line) {
  const auto findLineEnd = [&cursor]() -> const void* {
    return cursor.rest.empty() ? nullptr
                               : std::memchr(cursor.rest.data(), '\n', cursor.rest.size());
  };
  const void* lf = findLineEnd();
  if (lf == nullptr && cursor.input != nullptr && !cursor.input->ended && readOnForLine(cursor))
    lf = findLineEnd();
  if (cursor.rest.empty()) return false;
  const char* begin = cursor.rest.data();
  std::size_t length = cursor.rest.size();
  std::size_t taken = length;
  if (lf != nullptr) {
    length = static_cast<std::size_t>(static_cast<const char*>(lf) - begin);
    taken = length + 1;
  }
  if (length > 0 && begin[length - 1] == '\r') --length;
  if (length > kLongestLine) [[unlikely]] {
    cursor.overlong = true;
    cursor.rest = {};
    return false;
  }
  line = std::string_view(begin, length);
  cursor.rest.remove_prefix(taken);
  ++cursor.lineNumber;
  if (cursor.decoder != nullptr) line = decodeLine(*cursor.decoder, line);
  return true;
}

// Room for the records of a text of this size whose QSO lines take at least usualQsoLine bytes:
// bounded by the file, so that a file of blank lines reserves little, and reserved at once, so
// that the records are not copied as they grow (a log of shorter lines grows them past it).
std::size_t recordsBound(std::string_view text, std::size_t usualQsoLine);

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

// A date written yyyy<separator>mm<separator>dd into date, its parts as written (no range is
// checked); false for any other text.
inline bool parseDate(std::string_view text, char separator, QsoDate& date) {
  if (text.size() != 10 || text[4] != separator || text[7] != separator) return false;
  const int century = twoDigits(text.data());
  const int yearInCentury = twoDigits(text.data() + 2);
  const int month = twoDigits(text.data() + 5);
  const int day = twoDigits(text.data() + 8);
  if ((century | yearInCentury | month | day) < 0) return false;
  date = QsoDate{century * 100 + yearInCentury, month, day};
  return true;
}

// True when the month and day name a day of the year's calendar.
bool isCalendarDay(const QsoDate& date);

// Up to eight bytes of text in one number, the first byte lowest.
inline std::uint64_t packedBytes(std::string_view text) {
  const std::size_t size = text.size();
  const auto load4 = [](const char* at) {
    std::uint32_t word;
    std::memcpy(&word, at, 4);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return static_cast<std::uint64_t>(word);
  };
  // Two loads of four that overlap where the text is shorter than eight.
  if (size >= 4) return load4(text.data()) | (load4(text.data() + size - 4) << (8 * (size - 4)));
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < size; ++i)
    packed |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return packed;
}

// The fields that short texts gave, for the texts that come again on line after line (a log's
// bands and modes): the last ones met are kept, keyed by their bytes, so that each is worked
// out once and not on every line.
template <std::size_t N>
struct FieldMemo {
  static constexpr std::uint8_t kUnused = 0xFF;
  struct Entry {
    std::uint64_t key = 0;
    std::uint8_t size = kUnused;
    bool taken = false;  // what compute gave: false for a text that is no value of the field
    char field[N] = {};
  };
  Entry entries[32];
  Entry scratch;  // for a text too long to be kept
};

// The entry of the text, compute(text, field) filling it the first time the text is met (and
// telling whether the text was taken).
template <std::size_t N, typename Compute>
const typename FieldMemo<N>::Entry& memoField(FieldMemo<N>& memo, std::string_view text,
                                              Compute compute) {
  using Entry = typename FieldMemo<N>::Entry;
  if (text.size() > sizeof(std::uint64_t)) {
    memo.scratch.taken = compute(text, memo.scratch.field);
    return memo.scratch;
  }
  const std::uint64_t key = packedBytes(text);
  // Two places a text may stand in: a log's few bands do not push each other out as they
  // would with one place each. A new text takes the first, the one there moves to the second.
  Entry* pair = memo.entries + ((((key + text.size()) * 0x9E3779B97F4A7C15u) >> 59) & ~1u);
  const auto holds = [&](const Entry& entry) {
    return entry.key == key && entry.size == text.size();
  };
  if (holds(pair[0])) return pair[0];
  if (holds(pair[1])) return pair[1];
  pair[1] = pair[0];
  pair[0].taken = compute(text, pair[0].field);
  pair[0].key = key;
  pair[0].size = static_cast<std::uint8_t>(text.size());
  return pair[0];
}

// The band and mode fields of a reading, and its points, each text worked out once.
struct FieldMemos {
  FieldMemo<5> band;
  FieldMemo<4> mode;
  FieldMemo<3> points;
};

// The band field of a band written in MHz (bandOfMhzText), blank for no band of the program;
// false then.
bool putBandOfMhz(char (&field)[5], std::string_view text);
inline bool putMhzBand(FieldMemos& memos, char (&field)[5], std::string_view text) {
  const auto& entry = memoField(memos.band, text, [](std::string_view mhz, char(&band)[5]) {
    return putBandOfMhz(band, mhz);
  });
  std::memcpy(field, entry.field, sizeof field);
  return entry.taken;
}

// The mode field of a mode's name (putMode); false for a mode the checker does not take.
void putModeOfName(char (&field)[4], std::string_view text);
inline bool putModeOf(FieldMemos& memos, char (&field)[4], std::string_view text) {
  const auto& entry = memoField(memos.mode, text, [](std::string_view name, char(&mode)[4]) {
    putModeOfName(mode, name);
    return isCheckedMode(mode);
  });
  std::memcpy(field, entry.field, sizeof field);
  return entry.taken;
}

// The points field of a number written in the log; false for text that is no number.
bool putPointsOfText(std::string_view text, char (&field)[3]);
inline bool putPointsOf(FieldMemos& memos, char (&field)[3], std::string_view text) {
  const auto& entry = memoField(memos.points, text, putPointsOfText);
  std::memcpy(field, entry.field, sizeof field);
  return entry.taken;
}

// "line 12"
std::string linePlace(Count lineNumber);

// Runs read(), the reading of a text log by its lines; a line longer than kLongestLine ends
// it, as an error at that line.
template <typename Read>
std::optional<InputError> readByLines(const LineCursor& cursor, Read read) {
  std::optional<InputError> error = read();
  if (cursor.overlong)
    return InputError{linePlace(cursor.lineNumber + 1),
                      "the line is longer than " + std::to_string(kLongestLine) + " bytes"};
  return error;
}

// The reason a field could not be taken: `time "09x00" is not hh:mm`, or `no time where hh:mm
// must be` for a blank one. The text is cut to 20 bytes and a byte that is not printable ASCII
// shows as '?', so that the line on standard error stays one line of plain text.
std::string fieldReason(std::string_view field, std::string_view text, std::string_view expected);

}  // namespace telvor
