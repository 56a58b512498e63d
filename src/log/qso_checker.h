// Checking QSOs: decoding the fields of each, then counting it for its station and the
// tallies. Whatever reads a log hands its QSOs over here one by one, in log order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "log/field_decoders.h"
#include "model/band_table.h"
#include "model/flag_kinds.h"
#include "model/records.h"
#include "model/run_records.h"
#include "model/run_settings.h"
#include "model/station_table.h"

namespace telvor {

enum class CheckResult { accepted, rejected, outOfMemory };

// What the checked QSOs of a log build, in log order.
struct CheckedLog {
  StationTable stations;
  BandStatsTable bandStats{};
  TimeChart chart;
  // Filled only with keepQsoDetails: the message lines, every counted QSO on the clock, the
  // QSOs with a multiplier, and the place of every station's first QSO per band, which its
  // dupes repeat.
  std::vector<FlaggedQso> flagged;  // without the JSON report, the page's rows only
  FlagCounts flagCounts;            // of every message line
  Count lastFlaggedPlace = -1;      // the place of the last QSO that printed one
  std::vector<TimedQso> timed;
  std::vector<MultiplierQso> multipliers;
  FirstPlaces firstPlaces;
  std::size_t expectedQsos = 0;  // the hint of expectQsos, for the details' room
};

// One QSO for the checker: its six fields, its place in the log (the line number of a text log,
// its header being line 1; the record number of a binary one), its reduced call as the
// station table keys it (keyQso), and its date where the log gives one (read only for the
// reports that keep QSO details).
struct QsoRecord {
  QsoFields fields;
  PackedDate date;  // in the room the fields leave before the place
  Count place = 0;
  CallKey station;
};
static_assert(sizeof(QsoRecord) == 72, "the date costs a QSO in the reader's ring no room");

// Readies a QSO whose fields are in for the checker: its call reduced once, as the station
// table keys it, for the look-ups to come. The reader of the fixed-column log cuts its lines
// into their QSOs in place and keys them there.
inline void keyQso(QsoRecord& qso) { qso.station = reduceCall(qso.fields.call); }

// The QSO of these fields at its place, keyed.
inline QsoRecord makeQsoRecord(const QsoFields& fields, Count place, const QsoDate& date = {}) {
  QsoRecord qso{fields, packDate(date), place, {}};
  keyQso(qso);
  return qso;
}

// Room for the stations of a log of up to this many QSOs, made at once, and for the details of
// its QSOs once the first is kept. Only a hint.
void expectQsos(CheckedLog& checked, std::size_t qsos);

// Hints for a reader that keeps a few QSOs in hand, so that their look-ups overlap: as a QSO
// is read, lookAhead asks the memory for the tags of its station's places and for its first
// place; right before the QSO ahead of it is checked, lookAheadStation asks for the place the
// tags name. Only hints: nothing changes. Always inline, as the table's prefetches are.
[[gnu::always_inline]] inline void lookAhead(const CheckedLog& checked, const QsoRecord& qso) {
  prefetchStationPlace(checked.stations, qso.station);
  prefetchFirstPlaces(checked.firstPlaces, qso.station);
}
[[gnu::always_inline]] inline void lookAheadStation(const CheckedLog& checked,
                                                    const QsoRecord& qso) {
  prefetchStation(checked.stations, qso.station);
}

// The values of a record whose fields passed the decoders.
struct DecodedQso {
  std::uint8_t hourIndex = 0;
  std::uint8_t slot = 0;
  bool multiMark = false;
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
// lines. With keepQsoDetails it keeps what the page and the JSON report show of the QSO.
// outOfMemory when a new station or the details could not be had; the QSO is not counted then.
CheckResult countQso(const QsoRecord& qso, const DecodedQso& decoded, CheckedLog& checked,
                     const RunSettings& settings, Console& console);

// Both steps for one QSO, with its message lines; with keepQsoDetails every line printed is
// kept in checked.flagged as well, under the QSO's place, a dupe's with the place of the QSO it
// repeats and a check call's with the call first logged.
CheckResult checkQso(const QsoRecord& qso, CheckedLog& checked, const RunSettings& settings,
                     Console& console);

// The same for a QSO whose fields were decoded already (decodeQso of them as they stand).
CheckResult checkDecodedQso(const QsoRecord& qso, const QsoDecoding& decoding, CheckedLog& checked,
                            const RunSettings& settings, Console& console);

// The records of the run once the last QSO of its log is checked: the stations in report
// order, the band statistics completed, and every count of the run.
RunRecords finishCheckedLog(CheckedLog checked, const LineCounts& lines, bool rankByQsos);

// One message line: the six-character label and the raw fields.
void printQsoMessage(Console& console, const QsoFields& fields, const char* label);

// One field of a message line shown as the log had it, where the field could not hold it: the
// field (0 time, 1 call, 2 multiplier, 3 band, 4 mode, 5 points) and its text, which the line
// shows right-aligned in the field's width, or whole where it is longer, as the line's format
// prints a longer text.
struct ShownField {
  int field = -1;
  std::string_view text;
};

// The message line with that field shown so.
void printQsoMessage(Console& console, const QsoFields& fields, const char* label,
                     const ShownField& shown);

// Refuses a QSO whose reader found no value in one of its fields: its message line `label`
// with that field as the log had it, kept with keepQsoDetails as every message line is.
// rejected, or outOfMemory when the room for the details could not be had.
CheckResult refuseQso(const QsoRecord& qso, const char* label, const ShownField& shown,
                      CheckedLog& checked, const RunSettings& settings, Console& console);

// The line that shows a call written otherwise than the station's first QSO.
void printCheckCall(Console& console, const char* call, BandIndex band, const char* loggedCall);

// One counted QSO for the station.
void addStationQso(StationRecord& station, BandIndex band, std::uint8_t modeBit);

// True when a QSO in this mode is a dupe of the station's QSOs on its band so far.
bool isDupe(std::uint8_t bandModes, std::uint8_t modeBit, bool cwPhoneSeparate);

}  // namespace telvor
