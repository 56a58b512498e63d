// Cabrillo 3.0: tag lines "TAG: value"; a "QSO:" line is a QSO, an "X-QSO:" line is one left
// out of the score. Times are UTC.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

// True for a line of the shape "TAG:" or "TAG: value", the tag of capitals, digits and '-'.
bool isCabrilloTagLine(std::string_view line);

// The QSO: lines into records: the band of the frequency or designator (blank for any other),
// the mode (PH as SSB), the date and time moved from UTC into contest time by
// options.utcOffsetMinutes, the received call; every QSO worth options.points, a blank
// multiplier, and the received exchange's value as the exchange.
std::optional<FormatError> readCabrillo(std::string_view file, const ReadOptions& options,
                                        std::vector<LogRecord>& records);

// The same, from an input that may be read a part at a time.
std::optional<FormatError> readCabrilloFrom(LogInput& input, const ReadOptions& options,
                                            std::vector<LogRecord>& records);

}  // namespace telvor
