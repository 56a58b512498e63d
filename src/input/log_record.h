// One QSO as an input reader gives it: the six fields the checker takes, as the fixed-column
// text export would hold them, with the QSO's place in its file and its date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/log_format.h"
#include "model/records.h"

namespace telvor {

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

// What a reader needs to know of the run.
struct ReadOptions {
  int utcOffsetMinutes = 9 * 60;  // contest time = UTC + this (JST unless --utc-offset)
  int points = 1;                 // formats without points: every QSO is worth this (--points)
  // Set only by a cross-check: the readers fill it as they make the records. A single run
  // leaves it null and pays one test a record.
  LogDetails* details = nullptr;
};

// Why a file could not be read: where ("line 12", "record 3", "byte 16") and what is wrong.
struct FormatError {
  std::string place;
  std::string reason;
};

// Every reader has this shape: it reads the whole file, given as its bytes, and appends one
// record per QSO in file order; an error ends the reading, and the records are then not used.
using ReadLog = std::optional<FormatError> (*)(std::string_view file, const ReadOptions& options,
                                               std::vector<LogRecord>& records);

}  // namespace telvor
