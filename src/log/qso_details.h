// What the page and the JSON report keep of the QSOs while the log is read: the message
// lines, every counted QSO on the clock, the QSOs that made a multiplier, and the place of each
// station's first QSO on a band, which its dupes repeat. The run passes one to the checker when
// it writes either report; the checker tells it what happened to each QSO, and it alone decides
// what is kept: every message line for the JSON report, the page's rows alone without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "log/qso_record.h"
#include "model/flag_kinds.h"
#include "model/records.h"
#include "model/run_records.h"
#include "model/run_settings.h"
#include "model/station_table.h"

namespace telvor {

struct QsoDetails {
  bool everyLine = false;   // the JSON report keeps every message line; the page only its rows
  bool countDupes = false;  // -D: a dupe is counted, on the clock too
  std::uint8_t startHour = 0;
  std::vector<FlaggedQso> flagged;
  FlagCounts flagCounts;        // of every message line
  Count lastFlaggedPlace = -1;  // the place of the last QSO that printed one
  std::vector<TimedQso> timed;
  std::vector<MultiplierQso> multipliers;
  FirstPlaces firstPlaces;
  std::size_t expectedQsos = 0;  // the hint of expectQsoDetails, for the room made at once
};

// The details for the reports the settings ask for.
QsoDetails detailsFor(const RunSettings& settings);

// The log is expected to hold about this many QSOs: room for their details is made at once,
// before the first is kept. Only a hint.
void expectQsoDetails(QsoDetails& details, std::size_t qsos);

// Room for everything one QSO may add, asked for before it is checked, so that nothing fails
// halfway through it; false when the memory cannot be had.
bool makeRoomForQso(QsoDetails& details);

// A message line the QSO printed, "time??" to "DUPE!!": counted, and kept where the reports
// show it. The kept line, or null.
FlaggedQso* noteMessage(QsoDetails& details, const QsoRecord& qso, const char* label);

// The check-call line: the call as the station was first logged kept beside it.
void noteCheckCall(QsoDetails& details, const QsoRecord& qso, const char (&loggedCall)[kCallSize]);

// The "DUPE!!" line of a dupe of the station on the band, with the place of the QSO it repeats.
void noteDupe(QsoDetails& details, const QsoRecord& qso, const StationRecord& station,
              BandIndex band);

// A QSO the checker decided on, before the station counts it: a dupe or a new one. Keeps a
// counted QSO's slot on the clock, a new one's multiplier, and a station's first QSO on the
// band. False when the memory for it could not be had.
bool noteQso(QsoDetails& details, const QsoRecord& qso, const DecodedQso& decoded,
             const StationRecord& station, bool dupe);

// Asks the memory for the first places of the QSO's station, a few QSOs ahead; only a hint.
[[gnu::always_inline]] inline void lookAheadDetails(const QsoDetails& details, const CallKey& key) {
  prefetchFirstPlaces(details.firstPlaces, key);
}

// Once the last QSO is checked: the first places are needed no more.
void releaseFirstPlaces(QsoDetails& details);

// The details into the records the reports read.
void moveDetailsInto(RunRecords& records, QsoDetails& details);

}  // namespace telvor
