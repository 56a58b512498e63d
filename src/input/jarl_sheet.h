// The JARL E-log log sheet: a header line "DATE (JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo
// Mlt Pts", then one QSO a line, its fields separated by blanks or tabs. It stands alone or
// between <LOGSHEET TYPE=...> and </LOGSHEET> in a full E-log, after its summary sheet.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

// True for the sheet's header line (without its line end): "DATE (JST)" or "DATE(JST)" first.
bool isJarlSheetHeader(std::string_view line);

// The QSO lines after the header into records: the date, the time as written, band, mode and
// the received call, and the optional columns the header names: Mlt as the multiplier ("-":
// none) and Pts as the points. A sheet without Pts gives every QSO options.points; one without
// Mlt has blank multipliers and the received number's value as the exchange.
std::optional<InputError> readJarlSheet(std::string_view file, const ReadOptions& options,
                                        std::vector<LogRecord>& records);

// The same, from an input that may be read a part at a time.
std::optional<InputError> readJarlSheetFrom(LogInput& input, const ReadOptions& options,
                                            std::vector<LogRecord>& records);

}  // namespace telvor
