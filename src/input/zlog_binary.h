// zLog's binary logs: .ZLO, records of 256 bytes, and .ZLOX, "ZLOX" and a record count, then
// records of 384 bytes whose first 256 are laid out as in .ZLO. Record 0 is a header that
// names the zone the QSO times are in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

inline constexpr std::size_t kZlogRecordSize = 256;
inline constexpr std::size_t kZlogXRecordSize = 384;

// A .ZLOX log: "ZLOX" at its start.
bool looksLikeZlogBinaryX(std::string_view head);

// A .ZLO log, which has no magic: a name ending ".zlo" in any case and a size that is a whole
// number of 256-byte records, one at least (the header), or a file cut short whose first
// record holds a NUL byte, as the header's binary numbers do.
bool looksLikeZlogBinary(std::string_view fileName, std::uint64_t fileSize,
                         std::string_view head = {});

// Reads a .ZLO log: one record per QSO record, the first QSO record being record 1.
std::optional<InputError> readZlogBinary(std::string_view file, const ReadOptions& options,
                                         std::vector<LogRecord>& records);

// Reads a .ZLOX log, whose record count must match its size.
std::optional<InputError> readZlogBinaryX(std::string_view file, const ReadOptions& options,
                                          std::vector<LogRecord>& records);

// The same, from an input that may be read a part at a time; its size is the file's.
std::optional<InputError> readZlogBinaryFrom(LogInput& input, const ReadOptions& options,
                                             std::vector<LogRecord>& records);
std::optional<InputError> readZlogBinaryXFrom(LogInput& input, const ReadOptions& options,
                                              std::vector<LogRecord>& records);

}  // namespace telvor
