// ADIF logs in their tagged text form (ADI), and what both ADIF forms share: the fields a QSO
// is made of and how they become the six fields of a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "input/field_text.h"
#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

// The fields of an ADIF record that a QSO is read from; every other field is left aside.
// The RSTs, the sent exchange and the own calls are read for a cross-check only.
enum class AdifField {
  call,
  qsoDate,
  timeOn,
  band,
  freq,
  mode,
  submode,
  srxString,
  srx,
  rstRcvd,
  rstSent,
  stxString,
  stx,
  stationCallsign,
  operatorCall,
  none
};
inline constexpr std::size_t kAdifFieldCount = static_cast<std::size_t>(AdifField::none);

// The field of this name, in any case; none for a field the QSO is not read from.
AdifField adifFieldNamed(std::string_view name);

// One record's fields as their text stands in the file (or, for ADX, as its XML gives it).
// A field not given reads as empty.
struct AdifFields {
  std::string_view value[kAdifFieldCount];
  std::uint32_t present = 0;  // one bit per field given

  void set(AdifField field, std::string_view text) {
    value[static_cast<std::size_t>(field)] = text;
    present |= std::uint32_t{1} << static_cast<unsigned>(field);
  }
  bool has(AdifField field) const {
    return (present & (std::uint32_t{1} << static_cast<unsigned>(field))) != 0;
  }
  std::string_view operator[](AdifField field) const {
    return has(field) ? value[static_cast<std::size_t>(field)] : std::string_view();
  }
  // Ready for the next record, without clearing the values the bits now leave unused.
  void clear() { present = 0; }
};

// What the records of one log share while they are made.
struct AdifReading {
  ReadOptions options;
  ContestDay day;  // of the last QSO_DATE read, which most records repeat
};

// The record of one ADIF QSO standing at `place` (its line): the call cut to 10 (splitting no
// CP932 character), QSO_DATE and TIME_ON (UTC, the seconds dropped) moved into contest time,
// the band from BAND (or FREQ), the mode in capitals (SUBMODE where MODE is MFSK), the run's
// points, no multiplier, and the exchange from SRX_STRING, else SRX; blanks around a value are
// dropped. A time, date, band or mode that is none (or a time or date not given) marks that
// field bad, so that the checker refuses the QSO alone; a record without CALL has an empty call.
void adifRecord(const AdifFields& fields, Count place, AdifReading& reading, LogRecord& record);

// The band text of an ADIF BAND ("160m" ... "3cm", any case); 80m is 3.8 when FREQ says
// 3.8-4.0 MHz. Without BAND (or with an empty one) the band comes from FREQ alone. None for any
// other band.
std::optional<std::string_view> bandOfAdif(std::optional<std::string_view> band,
                                           std::optional<std::string_view> freqMhz);

// Reads an ADI log: an optional header of free text ending <EOH>, then fields <NAME:LEN>data or
// <NAME:LEN:T>data (LEN in bytes), each record ending <EOR>; text outside the tags is ignored.
// The place of a record is the line its first field stands on.
std::optional<InputError> readAdi(std::string_view file, const ReadOptions& options,
                                  std::vector<LogRecord>& records);

// The same, from an input that may be read a part at a time.
std::optional<InputError> readAdiFrom(LogInput& input, const ReadOptions& options,
                                      std::vector<LogRecord>& records);

// True when the start of a file reads as ADI: a header ending <EOH> (any case) within it, or,
// after blanks, a first tag that is a field tag such as <CALL:6>.
bool looksLikeAdi(std::string_view head);

}  // namespace telvor
