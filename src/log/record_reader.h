// The log's layout, from its header line, and the reading of its record lines.
#pragma once

#include "console/text_reader.h"
#include "model/records.h"
#include "run/run_settings.h"

namespace telvor {

// Where the fields of a record line stand; columns count from 0, without the line end.
struct RecordLayout {
  int multiColumn;   // first of the six multiplier columns
  int bandColumn;    // first of four
  int modeColumn;    // first of three
  int pointsColumn;  // first of two
};

inline constexpr int kTimeColumn = 8;
inline constexpr int kCallColumn = 13;
inline constexpr RecordLayout kNarrowLayout = {50, 58, 64, 68};
inline constexpr RecordLayout kWideLayout = {92, 100, 106, 110};

// Reads the header line and decides the layout by its length: 71 or 76 narrow, 113, 118
// or 132 wide (wideLayout is set). False for any other length or an empty file.
bool detectLayout(TextReader& log, RunSettings& settings);

// Reads every line after the header: skipped lines ("m" or ";" first) are counted, record
// lines are cut into their fields and checked. False when memory ran out; the log is then
// already closed.
bool readRecords(TextReader& log, StationList& list, RunCounters& counters,
                 BandStatsTable& bandStats, TimeChart& chart, const RunSettings& settings);

// Cuts one line, read up to and including its line end, into the fields of the layout. A
// line that ends before its points columns reads as if padded with blanks. Returns the
// character that ended the line: '\n' or kEndOfText.
int cutRecordLine(TextReader& log, int firstChar, const RecordLayout& layout, QsoFields& fields);

}  // namespace telvor
