// Which format a log is in, told by its first bytes (and, for zLog's .ZLO, which has no
// magic, by its name and size); the names --format takes; the reader of each format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

// As much of a file's start as recognition looks at.
inline constexpr std::size_t kRecognitionHeadSize = std::size_t{64} * 1024;

// The format of a file whose first bytes (up to kRecognitionHeadSize) are head, tested in this
// order: "ZLOX" at offset 0; "CQsoData" at offset 8; Cabrillo's START-OF-LOG: first or its
// QSO: lines; XML with an <ADX> element; an ADIF header ending <EOH> or a first field tag; a
// first line "zLog for Windows"; the log sheet's DATE (JST) header; a first line "Worked N
// stations"; a name ending .zlo whose size is a whole number of 256-byte records. Anything else
// is the fixed-column text.
LogFormat recognizeFormat(std::string_view head, std::string_view fileName, std::uint64_t fileSize);

// The format --format=NAME names: text, zlo, zlox, all, lg8, ctestwin, cabrillo, adi, adx,
// jarl; none for any other name.
std::optional<LogFormat> formatByName(std::string_view name);

// The short name formatByName takes for the format.
std::string_view formatName(LogFormat format);

// The reader of the format; nullptr for the fixed-column text, which the run reads itself.
ReadLog readerFor(LogFormat format);

// The same reader, for an input that may be read a part at a time.
ReadLogInput partReaderFor(LogFormat format);

}  // namespace telvor
