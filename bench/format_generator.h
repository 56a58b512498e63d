// The generated contest of log_generator.h written in each format telvor reads: the same QSOs
// as the fixed-column log of the same shape, laid out as each logger writes its file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "log_generator.h"

namespace telvor::bench {

// The formats by the names --format takes for them.
inline constexpr std::string_view kFormatNames[] = {
    "text", "zlo", "zlox", "all", "lg8", "ctestwin", "cabrillo", "adi", "adx", "jarl",
};

// True for a name of kFormatNames.
bool isFormatName(std::string_view format);

// True for the binary formats: .ZLO, .ZLOX and .LG8.
bool isBinaryFormat(std::string_view format);

// The most QSOs a file of the format can hold: the .LG8 header counts its records in 16 bits.
long mostRecords(std::string_view format);

// The end of a file name telvor takes for the format (".txt", ".zlo", "-jarl.txt", ...); a .ZLO
// is recognised by its name, every other format by its content.
std::string_view formatFileEnding(std::string_view format);

// The contest of the shape in the format, in bytes: "text" is generateLog itself. In the other
// formats the QSOs keep their time (JST, moved to UTC where the format counts in UTC: Cabrillo,
// ADIF and .LG8), call, band, mode, number sent and received, points and multiplier where the
// format has them, and memo; the year is 2023. A slip the format cannot write as it stands
// (a letter in the time, where every reader of that format would refuse the file) is written as
// a band of no contest, so that the checker refuses that QSO as the fixed-column log's is
// refused. The comment lines of the fixed-column log are left out. False, with nothing written,
// for an unknown format or more QSOs than it holds.
bool generateFormatLog(std::string_view format, const LogShape& shape, std::string& bytes);

// Any QSOs in log order, for a log of one station of a contest: how many, the station's own
// call (Cabrillo's CALLSIGN:), and the QSOs given one after the other to the function `each` is
// given.
struct LogQsos {
  long records = 0;
  std::string_view ownCall;
  std::function<void(const std::function<void(const GeneratedQso&)>&)> each;
};

// The QSOs written in the format as generateFormatLog writes the generated contest's; "text" is
// the fixed-column log (its header line and the QSO lines, no comment). False, with nothing
// written, for an unknown format or more QSOs than it holds.
bool writeFormatLog(std::string_view format, const LogQsos& log, std::string& bytes);

}  // namespace telvor::bench
