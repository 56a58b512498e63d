// Checking one QSO: decoding its fields, then counting it for its station and the tallies.
#pragma once

#include <cstdint>

#include "model/band_table.h"
#include "model/records.h"
#include "model/run_records.h"
#include "model/run_settings.h"

namespace telvor {

enum class CheckResult { accepted, rejected, outOfMemory };

// The values of a record whose fields passed the decoders.
struct DecodedQso {
  std::uint8_t hourIndex = 0;
  std::uint8_t slot = 0;
  std::uint8_t multiMark = 0;
  BandIndex band = 0;
  std::uint8_t mode = 0;
  std::uint8_t points = 0;
};

// What the decoding of a record's fields gives: the decoded QSO, or the label of the message
// line that refuses it. A zero-point QSO is decoded and carries the "0pts  " label all the
// same; it is refused only with dropZeroPoint.
struct QsoDecoding {
  bool rejected = false;
  const char* label = nullptr;  // the message line to print, or none
  DecodedQso qso;
};

// Decodes the six fields, in the order time, multiplier mark, band, mode, points. Prints
// nothing and changes nothing.
QsoDecoding decodeQso(const QsoFields& fields, const RunSettings& settings);

// Counts a decoded QSO: finds or adds its station, tells a new QSO from a dupe, feeds the band
// statistics and the time chart, and sets the list flags. Prints the check-call and "DUPE!!"
// lines. outOfMemory when a new station could not be had; nothing has changed then.
CheckResult countQso(const QsoFields& fields, const DecodedQso& qso, RunRecords& records,
                     const RunSettings& settings);
// The same, given the reduced call of fields.call as reduceCallKey makes it.
CheckResult countQso(const QsoFields& fields, const CallKey& key, const DecodedQso& qso,
                     RunRecords& records, const RunSettings& settings);

// Both steps for one record line, with its message lines; with keepFlaggedQsos every line
// printed is kept in records.flagged as well.
CheckResult checkQso(const QsoFields& fields, RunRecords& records, const RunSettings& settings);
// The same, given the reduced call of fields.call as reduceCallKey makes it.
CheckResult checkQso(const QsoFields& fields, const CallKey& station, RunRecords& records,
                     const RunSettings& settings);

// One message line: the six-character label and the raw fields.
void printQsoMessage(const QsoFields& fields, const char* label);

// The line that shows a call written otherwise than the station's first QSO.
void printCheckCall(const char* call, BandIndex band, const char* loggedCall);

// One counted QSO for the station.
void addStationQso(StationRecord& station, BandIndex band, std::uint8_t modeBit);

// True when a QSO in this mode is a dupe of the station's QSOs on its band so far.
bool isDupe(std::uint8_t bandModes, std::uint8_t modeBit, std::uint8_t cwPhoneSeparate);

}  // namespace telvor
