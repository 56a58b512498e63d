// One QSO as an input reader gives it: the six fields the checker takes, as the fixed-column
// text export would hold them, with the QSO's place in its file and its date.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/log_format.h"
#include "model/records.h"

namespace telvor {

// The fields a reader may find no value in, in the order the checker tells them: a time (or
// date) that is none, a band or mode the program does not know, points that are no number.
enum class BadField : std::uint8_t { none, time, band, mode, points };

// The bytes of a bad field's text a message line shows at most.
inline constexpr std::size_t kShownTextSize = 16;

struct LogRecord {
  // time: HHMM in contest time; call: left-aligned in 10; multi: right-aligned in 6, blank
  // where none (and always blank in a format without multipliers); band: the export's band
  // text right-aligned in 4 ("   7", " 3.5", " 10G"); mode: left-aligned in 3 ("CW ", "SSB",
  // "FT8" cut to "FT8", "RTTY" to "RTT"); points: left-aligned in 2 ("1 ", "10").
  QsoFields fields;
  // Formats without a multiplier: the value a multiplier is derived from (the received number
  // without its RST and power letter), right-aligned in 6, cut to 6; else empty.
  char exchange[7] = {};
  // Where the QSO stands: the line number of a text format (the first line of the file is
  // line 1), the record number of a binary one (the first QSO record is record 1).
  Count place = 0;
  QsoDate date;
  // A field the log gave no value in: the checker refuses the QSO with that field's message
  // line, which shows shownText (what the log had there) in the field's place, and goes on with
  // the rest of the log. none for a QSO whose fields the checker decodes as they stand.
  BadField bad = BadField::none;
  std::uint8_t shownSize = 0;
  char shownText[kShownTextSize] = {};
};

// What a cross-check takes of a QSO beyond the six fields: the worked call whole (the call
// field may cut it) and both exchanges as the log has them. An RST the log keeps in a field of
// its own stands first, followed by one blank, and its length is kept, so that a comparison can
// leave it out; an RST run together with the number counts as part of it (length 0).
struct QsoDetail {
  std::string call;
  std::string sent;  // empty where the format keeps no sent exchange
  std::string received;
  std::uint8_t sentRst = 0;
  std::uint8_t receivedRst = 0;
};

// What a cross-check takes of a whole log: its own call where the format names one, and one
// QSO detail per record, in step with the records the reader makes (the detail of a record
// is added before the record is handed on).
struct LogDetails {
  std::string ownCall;       // Cabrillo CALLSIGN:, ADIF STATION_CALLSIGN, the sheet's call
  std::string operatorCall;  // ADIF OPERATOR: the own call where no station call is given
  std::vector<QsoDetail> qsos;
};

// The text left-aligned in the field, blank-padded and cut to the field's width (N - 1). An
// empty text may have no data at all: memcpy must not be given its null pointer.
template <std::size_t N>
void putLeft(char (&field)[N], std::string_view text) {
  const std::size_t width = N - 1;
  const std::size_t taken = text.size() < width ? text.size() : width;
  if (taken > 0) std::memcpy(field, text.data(), taken);
  std::memset(field + taken, ' ', width - taken);
  field[width] = '\0';
}

// The text right-aligned in the field, blank-padded; a longer text keeps its first characters.
template <std::size_t N>
void putRight(char (&field)[N], std::string_view text) {
  const std::size_t width = N - 1;
  const std::size_t taken = text.size() < width ? text.size() : width;
  std::memset(field, ' ', width - taken);
  if (taken > 0) std::memcpy(field + (width - taken), text.data(), taken);
  field[width] = '\0';
}

// Marks the QSO's field bad, with the text the log had in it (its first kShownTextSize bytes,
// and as much as fits in the field itself, for the reports that keep the fields). A field the
// checker tells before it, once marked, stays the one told; a later one still fills its field.
inline void markBadField(LogRecord& record, BadField field, std::string_view text) {
  switch (field) {
    case BadField::time: putRight(record.fields.time, text); break;
    case BadField::band: putRight(record.fields.band, text); break;
    case BadField::mode: putLeft(record.fields.mode, text); break;
    case BadField::points: putLeft(record.fields.points, text); break;
    case BadField::none: break;
  }
  if (field == BadField::none || (record.bad != BadField::none && record.bad < field)) return;
  record.bad = field;
  const std::size_t shown = text.size() < kShownTextSize ? text.size() : kShownTextSize;
  record.shownSize = static_cast<std::uint8_t>(shown);
  if (shown > 0) std::memcpy(record.shownText, text.data(), shown);
}

// The text a bad field's message line shows.
inline std::string_view shownText(const LogRecord& record) {
  return {record.shownText, record.shownSize};
}

// What a reader needs to know of the run.
struct ReadOptions {
  int utcOffsetMinutes = 9 * 60;  // contest time = UTC + this (JST unless --utc-offset)
  int points = 1;                 // formats without points: every QSO is worth this (--points)
  // Set only by a cross-check: the readers fill it as they make the records. A single run
  // leaves it null and pays one test a record.
  LogDetails* details = nullptr;
  LogEncoding encoding = LogEncoding::detect;  // of a text log (--log-encoding)
};

// Why a file could not be read as a log: where ("line 12", "record 3", "byte 16"), what is
// wrong, and the format it was read as. A reader tells the place and the reason; the format is
// set where the reader was chosen (readAs), so that no reader needs to know its own.
struct InputError {
  std::string place;
  std::string reason;
  LogFormat format = LogFormat::fixedColumn;
};

// Every reader has this shape: it reads the whole file, given as its bytes, and appends one
// record per QSO in file order; an error ends the reading, and the records are then not used.
using ReadLog = std::optional<InputError> (*)(std::string_view file, const ReadOptions& options,
                                              std::vector<LogRecord>& records);

}  // namespace telvor
