// CTESTWIN's text export: a first line "Worked N stations", a blank line, then one QSO a line
// cut at columns 0, 5, 16, 28, 36, 41, 54 and 67, its times in JST without the year.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

// True for the export's first line (without its line end): "Worked N stations".
bool isCtestwinTextBanner(std::string_view line);

// The QSO lines into records: the month and day (the year is not written), the time as
// written, call, band and mode; every QSO worth options.points, a blank multiplier, and the
// received number without its RST (run together with it) as the exchange.
std::optional<InputError> readCtestwinText(std::string_view file, const ReadOptions& options,
                                           std::vector<LogRecord>& records);

// The same, from an input that may be read a part at a time.
std::optional<InputError> readCtestwinTextFrom(LogInput& input, const ReadOptions& options,
                                               std::vector<LogRecord>& records);

}  // namespace telvor
