// The log's layout, from its header line, and the reading of its record lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "console/console.h"
#include "files/text_reader.h"
#include "log/qso_checker.h"
#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

// Where the fields of a record line stand; columns count from 0, without the line end.
struct RecordLayout {
  int multiColumn;   // first of the six multiplier columns
  int bandColumn;    // first of four
  int modeColumn;    // first of three
  int pointsColumn;  // first of two
  const char* name;  // in the diagnostic of a refused header
};

inline constexpr int kMonthColumn = 0;  // the month and the day right-aligned in three columns
inline constexpr int kDayColumn = 4;
inline constexpr int kTimeColumn = 8;
inline constexpr int kCallColumn = 13;
inline constexpr RecordLayout kNarrowLayout = {50, 58, 64, 68, "narrow"};
inline constexpr RecordLayout kWideLayout = {92, 100, 106, 110, "wide"};

inline bool operator==(const RecordLayout& a, const RecordLayout& b) {
  return a.multiColumn == b.multiColumn && a.bandColumn == b.bandColumn &&
         a.modeColumn == b.modeColumn && a.pointsColumn == b.pointsColumn;
}

// The header lengths a log may have, and the layout each one stands for; the rows of one layout
// stand together.
struct HeaderLayout {
  std::size_t headerLength;
  RecordLayout layout;
};
inline constexpr HeaderLayout kHeaderLayouts[] = {
    {71, kNarrowLayout}, {76, kNarrowLayout}, {113, kWideLayout},
    {118, kWideLayout},  {132, kWideLayout},
};

// The longest header line there is; a longer one is refused before the rest of it is read.
inline constexpr std::size_t kLongestHeader = 133;

// What the header line was found to be, for the diagnostic of a refused log.
struct HeaderFound {
  std::optional<RecordLayout> layout;  // none for a length of no layout
  bool present = false;                // false: the log is empty
  bool tooLong = false;                // longer than kLongestHeader, and not read to its end
  std::size_t length = 0;
};

// Reads the header line and gives the layout its length stands for; none for any other
// length, an empty file, or a failed read (closing the reader then tells).
HeaderFound detectLayout(TextReader& log);

// Why a header was refused, and the header lengths of kHeaderLayouts: "the header line has 72
// characters; a log begins with a header line of 71 or 76 characters (narrow layout) or ...".
std::string describeHeader(const HeaderFound& found);

enum class ReadResult {
  finished,     // the end of the text was reached (closing the reader tells a failed read)
  outOfMemory,  // a new station could not be had; the log is closed
};

struct ReadOutcome {
  ReadResult result = ReadResult::finished;
  LineCounts counts;  // the line that ran out of memory is not counted
};

// Reads every line after the header: skipped lines ("m" or ";" first) are counted, record
// lines are cut into their fields and handed to the checker, under their line numbers.
ReadOutcome readRecords(TextReader& log, const RecordLayout& layout, CheckedLog& checked,
                        const RunSettings& settings, Console& console);

// The month and day of a record line, the same in every layout; none (all 0) unless both are
// numbers of one or two digits, a month 1 to 12 and a day 1 to 31.
QsoDate cutRecordDate(const TextLine& line);

// Cuts one line (without its line end) into the fields of the layout. A line that ends before
// its points columns reads as if padded with blanks.
void cutRecordLine(const TextLine& line, const RecordLayout& layout, QsoFields& fields);

}  // namespace telvor
