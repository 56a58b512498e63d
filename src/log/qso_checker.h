// Checking QSOs: decoding the fields of each, then counting it for its station and the
// tallies. Whatever reads a log hands its QSOs over here one by one, in log order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "log/field_decoders.h"
#include "log/qso_details.h"
#include "log/qso_record.h"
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
  // What the page and the JSON report keep of the QSOs, passed in by a run that writes either;
  // none for a run without them.
  QsoDetails* details = nullptr;
};

// Room for the stations of a log of up to this many QSOs, made at once, and for the details of
// its QSOs, where the run keeps them, once the first is kept. Only a hint.
void expectQsos(CheckedLog& checked, std::size_t qsos);

// Hints for a reader that keeps a few QSOs in hand, so that their look-ups overlap: as a QSO
// is read, lookAhead asks the memory for the tags of its station's places and for its first
// place; right before the QSO ahead of it is checked, lookAheadStation asks for the place the
// tags name. Only hints: nothing changes. Always inline, as the table's prefetches are.
[[gnu::always_inline]] inline void lookAhead(const CheckedLog& checked, const QsoRecord& qso) {
  prefetchStationPlace(checked.stations, qso.station);
  if (checked.details != nullptr) lookAheadDetails(*checked.details, qso.station);
}
[[gnu::always_inline]] inline void lookAheadStation(const CheckedLog& checked,
                                                    const QsoRecord& qso) {
  prefetchStation(checked.stations, qso.station);
}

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
// lines, and tells the details, where the run keeps them, what became of the QSO.
// outOfMemory when a new station or the details could not be had; the QSO is not counted then.
CheckResult countQso(const QsoRecord& qso, const DecodedQso& decoded, CheckedLog& checked,
                     const RunSettings& settings, Console& console);

// Both steps for one QSO, with its message lines; every line printed is told to the details as
// well, where the run keeps them.
CheckResult checkQso(const QsoRecord& qso, CheckedLog& checked, const RunSettings& settings,
                     Console& console);

// The same for a QSO whose fields were decoded already (decodeQso of them as they stand).
CheckResult checkDecodedQso(const QsoRecord& qso, const QsoDecoding& decoding, CheckedLog& checked,
                            const RunSettings& settings, Console& console);

// The records of the run once the last QSO of its log is checked: the stations in report
// order, the band statistics completed, every count of the run, and the details the run kept.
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
// with that field as the log had it, told to the details as every message line is.
// rejected, or outOfMemory when the room for the details could not be had.
CheckResult refuseQso(const QsoRecord& qso, const char* label, const ShownField& shown,
                      CheckedLog& checked, Console& console);

// The line that shows a call written otherwise than the station's first QSO.
void printCheckCall(Console& console, const char* call, BandIndex band, const char* loggedCall);

// One counted QSO for the station.
void addStationQso(StationRecord& station, BandIndex band, std::uint8_t modeBit);

// True when a QSO in this mode is a dupe of the station's QSOs on its band so far.
bool isDupe(std::uint8_t bandModes, std::uint8_t modeBit, bool cwPhoneSeparate);

}  // namespace telvor
