// The formats of the logs telvor reads, named here so that the settings can force one.
#pragma once

#include <string>

namespace telvor {

// The logs telvor reads; fixedColumn is the text export with the header line of a known length.
enum class LogFormat {
  fixedColumn,
  zlogBinary,      // zLog .ZLO: 256-byte records, no magic
  zlogBinaryX,     // zLog .ZLOX: "ZLOX", a record count, 384-byte records
  zlogAll,         // zLog "ALL" text
  ctestwinBinary,  // CTESTWIN .LG8: "CQsoData" at offset 8
  ctestwinText,    // CTESTWIN text export: "Worked N stations"
  cabrillo,        // Cabrillo 3.0 QSO: lines
  adi,             // ADIF, tagged text
  adx,             // ADIF, XML
  jarlSheet,       // the JARL E-log log sheet
};

// How the text of a log in another logger's format is taken: told by its bytes (text that is
// valid UTF-8 with bytes above 127 is UTF-8, else CP932), or as --log-encoding says.
enum class LogEncoding {
  detect,
  cp932,
  utf8,
};

// What a log's format does not hold and the run supplies: every QSO worth the --points, and
// multipliers derived from the received numbers.
struct FormatAssumptions {
  bool points = false;
  bool multipliers = false;
};

// "1 point a QSO (--points), multipliers derived from the received numbers"; empty when
// nothing was assumed.
inline std::string assumptionText(const FormatAssumptions& assumed, int points) {
  std::string text;
  if (assumed.points) {
    text = std::to_string(points) + (points == 1 ? " point" : " points") + " a QSO (--points)";
  }
  if (assumed.multipliers) {
    if (!text.empty()) text += ", ";
    text += "multipliers derived from the received numbers";
  }
  return text;
}

// A QSO's place is the number of its record in a binary log, of its line in a text one.
inline bool placesAreRecords(LogFormat format) {
  return format == LogFormat::zlogBinary || format == LogFormat::zlogBinaryX ||
         format == LogFormat::ctestwinBinary;
}

}  // namespace telvor
