// The records one run shares between reading, checking, tallying and reporting.
#pragma once

#include <array>
#include <cstdint>

#include "model/band_table.h"

namespace telvor {

// Every count of the run: wide enough for any log, however many operators merged into it.
// Printed with the "%ld" conversions of the console and report formats.
using Count = long;
static_assert(sizeof(Count) == 8, "counts are printed with %ld and must hold any log");

// The lines of a log and the QSO records among them, as its reader counted them.
struct LineCounts {
  Count lines = 0;    // lines after the header line, skipped lines included
  Count records = 0;  // record lines handed to the QSO check
};

// The counts of a whole run, made at once when its last QSO has been checked.
struct RunCounters {
  Count linesRead = 0;       // lines after the header line, skipped lines included
  Count recordsChecked = 0;  // record lines handed to the QSO check
  Count stations = 0;        // stations worked
  Count checkListHits = 0;   // stations flagged for the .mbc report
  Count dataListHits = 0;    // stations flagged for the .mbl report
};

inline constexpr int kCallSize = 11;  // 10 columns of the call field and a NUL

// 64 bytes on a cache line of their own: a look-up touches one line of the stations.
struct alignas(64) StationRecord {
  char loggedCall[kCallSize] = {};          // call field of the first accepted QSO, blanks kept
  char call[kCallSize] = {};                // reduced call, the station's identity (CallKey)
  std::uint8_t bandModes[kBandCount] = {};  // ModeBits of the new QSOs per band
  Count bandCount = 0;
  Count qsoCount = 0;
  bool onCheckList = false;
  bool onDataList = false;
  std::int16_t orderKey = 0;
  // 1 for the first station met in the log, 2 for the next, and so on: the same station's
  // number wherever its record moves; 0 only for a free place of the station table.
  std::uint32_t number = 0;
};
static_assert(sizeof(StationRecord) == 64, "a station fills its cache line, no more");

// The count the stations are ranked and grouped by: bands worked, or QSOs with -ST; the
// other one ranks within a group.
inline Count primaryCount(const StationRecord& station, bool rankByQsos) {
  return rankByQsos ? station.qsoCount : station.bandCount;
}
inline Count secondaryCount(const StationRecord& station, bool rankByQsos) {
  return rankByQsos ? station.bandCount : station.qsoCount;
}

struct BandStats {
  Count points = 0;
  Count qsos = 0;
  Count modeQsos[kModePositions] = {};  // CW, SSB, FM, AM
  Count multis = 0;
  float pointsPerMulti = 0;
  float qsosPerMulti = 0;
  float multisPerQso = 0;
  float modeShare[kModePositions] = {};
  float bandShare = 0;
};

inline constexpr int kTotalEntry = 17;
using BandStatsTable = std::array<BandStats, kBandCount + 1>;  // bands 0..16, then the total

inline constexpr int kHours = 24;
inline constexpr int kSlotsPerHour = 6;

// QSO counts per ten-minute slot. Hour index 0 is the start hour.
struct TimeChart {
  Count slotCounts[kBandCount][kHours][kSlotsPerHour] = {};
  Count slotSums[kHours][kSlotsPerHour] = {};
  Count bandTotals[kBandCount] = {};
  Count hourTotals[kHours] = {};
};

// The six text fields of one record line, exactly as they stand in their columns.
struct QsoFields {
  char time[5] = {};
  char call[11] = {};
  char multi[7] = {};
  char band[5] = {};
  char mode[4] = {};
  char points[3] = {};
};

// The date of a QSO in contest time; 0 where the log does not give it (the year of the
// fixed-column text and of CTESTWIN's text export, every part of a log without dates).
struct QsoDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

inline bool operator==(const QsoDate& a, const QsoDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// A date in four bytes, as a QSO carries it to the checker; all 0 for none, and for a date no
// calendar has (a year past 65535, a month past 12, a day past 31).
struct PackedDate {
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
};

inline PackedDate packDate(const QsoDate& date) {
  if (date.year < 0 || date.year > 65535 || date.month < 0 || date.month > 12 || date.day < 0 ||
      date.day > 31)
    return {};
  return {static_cast<std::uint16_t>(date.year), static_cast<std::uint8_t>(date.month),
          static_cast<std::uint8_t>(date.day)};
}

inline bool operator==(const PackedDate& a, const PackedDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

inline QsoDate unpackDate(const PackedDate& date) { return {date.year, date.month, date.day}; }

// What a message line says is wrong, in the order a QSO prints them: "time??", "band??",
// "mode??", "pts ??", "0pts  ", "check call", "DUPE!!" (flagLabel in model/flag_kinds.h).
enum class FlagKind : std::uint8_t {
  badTime,
  badBand,
  badMode,
  badPoints,
  zeroPoints,
  checkCall,
  dupe
};

// One message line printed while the log was read, under the place of its QSO: the line
// number of a text log (the header line being line 1), the record number of a binary one.
// 64 bytes: the JSON report keeps one for every line.
struct FlaggedQso {
  Count lineNumber = 0;
  Count repeats = 0;  // "DUPE!!": the place of the QSO it repeats
  QsoFields fields;
  FlagKind kind = FlagKind::dupe;
  char originalCall[kCallSize] = {};  // "check call": the call as the station was first logged
};
static_assert(sizeof(FlaggedQso) == 64);

// A QSO the run counted, on the clock: its date as the log gives it, its hour and slot. Eight
// bytes: the page and the JSON report keep one for every counted QSO.
struct TimedQso {
  PackedDate date;
  std::uint8_t hour = 0;  // 0 to 23, on the clock
  std::uint8_t slot = 0;  // ten minutes of the hour, 0 to 5
  BandIndex band = 0;
};

// A counted QSO with a multiplier: it made the multiplier on its band.
struct MultiplierQso {
  Count place = 0;
  BandIndex band = 0;
  QsoDate date;
  QsoFields fields;
};

}  // namespace telvor
