// Cabrillo 3.0: tag lines "TAG: value"; a "QSO:" line is a QSO, an "X-QSO:" line is one left
// out of the score. Times are UTC. Tags, modes and calls may be written in any case.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

// True for a line of the shape "TAG:" or "TAG: value", the tag of letters, digits and '-'.
bool isCabrilloTagLine(std::string_view line);

// True when the line, after any blanks before it, begins with the tag in any case ("QSO:",
// "qso:", " Qso:"; "START-OF-LOG:").
bool hasCabrilloTag(std::string_view line, std::string_view upperTag);

// The fields of a QSO: line as the log has them, without blanks around them. The sent exchange
// is every field between the own call and the worked call, the received exchange every field
// after the worked call; where an exchange has more than one field and its first is an RST
// (59, 599, 5NN), the RST stands apart from the rest.
struct CabrilloQso {
  std::string_view frequency;
  std::string_view mode;
  std::string_view date;
  std::string_view time;
  std::string_view ownCall;  // empty where the log leaves it blank
  std::string_view sentRst;
  std::string_view sent;  // its fields with the blanks between them, as the line has them
  std::string_view call;
  std::string_view receivedRst;
  std::string_view received;
  std::string_view lastReceived;  // the received exchange's last field
  std::string_view transmitter;   // empty where none is given
  std::size_t sentFields = 0;     // the RST counted
  std::size_t receivedFields = 0;
};

// Splits the QSO: line (its tag first, after any blanks) by its fields: the first five after
// the tag are the frequency, mode, date, time and own call. The two exchanges have the same
// number of fields, and a field left over at the end is the transmitter. A line at the standard
// template's columns is read by them where its fields leave that open: an own call left blank
// (its columns blank), a worked call at column 55, a transmitter at column 79 or later. False
// for a line without a worked call.
bool splitCabrilloQso(std::string_view line, CabrilloQso& qso);

// The QSO: lines into records: the band of the frequency or designator, the mode (PH as SSB),
// the date and time moved from UTC into contest time by options.utcOffsetMinutes, the worked
// call; every QSO worth options.points, a blank multiplier, and the value of the received
// exchange's last field as the exchange. A frequency, date, time or mode of no value marks the
// field bad. A line that begins like a QSO line but cannot be read, and a QSO: line after
// END-OF-LOG:, are noted in the input and not read.
std::optional<InputError> readCabrillo(std::string_view file, const ReadOptions& options,
                                       std::vector<LogRecord>& records);

// The same, from an input that may be read a part at a time.
std::optional<InputError> readCabrilloFrom(LogInput& input, const ReadOptions& options,
                                           std::vector<LogRecord>& records);

}  // namespace telvor
