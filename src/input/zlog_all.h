// zLog's "ALL" text: a first line "zLog for Windows", then one QSO a line at fixed columns,
// its times in JST as the logger kept them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/log_input.h"
#include "input/log_record.h"
#include "input/text_lines.h"

namespace telvor {

// True for the first line of an ALL file (without its line end).
bool isZlogAllBanner(std::string_view line);

// One QSO line into the record (its place left to the caller) and, where asked, its detail;
// or the reason it cannot be.
std::optional<std::string> readZlogAllLine(std::string_view line, FieldMemos& memos,
                                           LogRecord& record, LogDetails* details);

// The QSO lines into records: the date, the time as written, call, band, mode, the Pt column as
// the points and the Mult column as the multiplier ("-": not new, a blank multiplier). Blank
// lines and the banner are passed over.
std::optional<InputError> readZlogAll(std::string_view file, const ReadOptions& options,
                                      std::vector<LogRecord>& records);

// The same, from an input that may be read a part at a time.
std::optional<InputError> readZlogAllFrom(LogInput& input, const ReadOptions& options,
                                          std::vector<LogRecord>& records);

}  // namespace telvor
