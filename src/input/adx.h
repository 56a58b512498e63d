// ADIF logs in their XML form (ADX), read with libexpat.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

// Reads an ADX log: <ADX><HEADER>...</HEADER><RECORDS><RECORD><CALL>...</CALL>...</RECORD>...
// with element names in any case. The place of a record is the line of its <RECORD>. The call
// and the exchange come as CP932 bytes, as every Japanese log holds them: a character that
// CP932 has not becomes '?'. XML that is not well formed gives expat's line and error text.
std::optional<InputError> readAdx(std::string_view file, const ReadOptions& options,
                                  std::vector<LogRecord>& records);

// The same, from an input that may be read a part at a time: the parser is given each part as
// it is read.
std::optional<InputError> readAdxFrom(LogInput& input, const ReadOptions& options,
                                      std::vector<LogRecord>& records);

// True when the start of a file reads as ADX: after blanks (and a byte order mark) "<?xml",
// and within it an <ADX> element (any case).
bool looksLikeAdx(std::string_view head);

}  // namespace telvor
