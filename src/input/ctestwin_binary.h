// CTESTWIN's binary log, .LG8: a 16-byte header with the record count and "CQsoData", the QSO
// records of 168 bytes separated by the two bytes 01 80, then a footer of settings.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

inline constexpr std::size_t kCtestwinHeaderSize = 16;
inline constexpr std::size_t kCtestwinRecordSize = 168;
inline constexpr std::size_t kCtestwinFooterSize = 704;

// A .LG8 log: "CQsoData" at offset 8.
bool looksLikeCtestwinBinary(std::string_view head);

// Reads a .LG8 log: one record per QSO, the first being record 1. The log has neither points
// nor multipliers: every QSO is worth options.points, and its exchange is the received number
// without its RST and power letter.
std::optional<InputError> readCtestwinBinary(std::string_view file, const ReadOptions& options,
                                             std::vector<LogRecord>& records);

// The same, from an input that may be read a part at a time; its size is the file's.
std::optional<InputError> readCtestwinBinaryFrom(LogInput& input, const ReadOptions& options,
                                                 std::vector<LogRecord>& records);

}  // namespace telvor
