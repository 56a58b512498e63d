// Which format a log is in, told by its first bytes (and, for zLog's .ZLO, which has no
// magic, by its name and size); the names --format takes; the reader of each format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/log_input.h"
#include "input/log_record.h"

namespace telvor {

// As much of a file's start as recognition looks at.
inline constexpr std::size_t kRecognitionHeadSize = std::size_t{64} * 1024;

// The format of a file whose first bytes (up to kRecognitionHeadSize) are head. What a format
// writes first decides: "ZLOX" at offset 0; "CQsoData" at offset 8; a UTF-16 byte order mark
// (ADX); a first line "zLog for Windows", the log sheet's DATE (JST) or DATE (UTC) header or an
// E-log's <SUMMARYSHEET> or <LOGSHEET>, "Worked N stations", START-OF-LOG: (any case); XML
// with an <ADX> element; ADI by its first field tag or by a header whose <EOH> comes before
// the first field of a QSO and is followed by tags; Cabrillo's QSO: lines after nothing but
// tag lines; a name ending .zlo (a whole number of 256-byte records, or a first record with a
// NUL byte). Anything else is the fixed-column text.
LogFormat recognizeFormat(std::string_view head, std::string_view fileName, std::uint64_t fileSize);

// The format --format=NAME names: text, zlo, zlox, all, lg8, ctestwin, cabrillo, adi, adx,
// jarl; none for any other name.
std::optional<LogFormat> formatByName(std::string_view name);

// The short name formatByName takes for the format.
std::string_view formatName(LogFormat format);

// What the format is called in a message: "Cabrillo log", "log sheet", "fixed-column text".
std::string_view formatTitle(LogFormat format);

// "read as Cabrillo log (--format=cabrillo)", for a refusal of a file read as the format.
std::string readAsText(LogFormat format);

// For a file that is no fixed-column text either: the other formats, which it was not
// recognized as, and how --format reads it as one of them.
std::string otherFormatsText();

// What a log of the format lacks and the run supplies; a log sheet tells by its header
// whether it has Pts and Mlt.
FormatAssumptions formatAssumptions(LogFormat format);

// The reader of the format; nullptr for the fixed-column text, which the run reads itself.
ReadLog readerFor(LogFormat format);

// The same reader, for an input that may be read a part at a time.
ReadLogInput partReaderFor(LogFormat format);

// Reads the input with the format's reader (not the fixed-column text's); an error it ends
// with carries the format.
std::optional<InputError> readAs(LogFormat format, LogInput& input, const ReadOptions& options,
                                 std::vector<LogRecord>& records);

// "read as Cabrillo log (--format=cabrillo): line 12: REASON", for standard error.
std::string inputErrorText(const InputError& error);

}  // namespace telvor
