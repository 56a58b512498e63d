#include "log/qso_details.h"

#include <cstring>
#include <new>
#include <utility>

#include "tally/time_chart.h"

namespace telvor {

namespace {

// A record prints at most three lines: "0pts  ", the check-call line, "DUPE!!".
constexpr std::size_t kMostLinesPerRecord = 3;

// A log's QSOs are new on their bands, as a rule: room is made at once for the first places
// of half of them where the JSON report keeps every dupe (the page alone needs those of its
// first rows only, and grows the table from small), for every QSO on the clock, and for the
// message lines of every other QSO, more than a log has as a rule. The room of the vectors is
// only address space until it is written, and a vector that need not grow is never copied:
// a copy would hold the old and the new memory at once.
constexpr std::size_t kQsosPerFirstPlace = 2;
constexpr std::size_t kQsosPerMessageLine = 2;

// True when the page alone keeps the details and its list of flagged lines is full: the lines
// after it are only counted, and no dupe after it needs the place of the QSO it repeats.
bool pageRowsFull(const QsoDetails& details) {
  return !details.everyLine && details.flagCounts.lines >= kMostPageRows;
}

// Room in the vector for `more` entries, so that adding them cannot fail halfway through a QSO.
template <typename Entry>
bool makeRoom(std::vector<Entry>& entries, std::size_t more) {
  if (entries.capacity() - entries.size() >= more) return true;
  try {
    entries.reserve(entries.size() * 2 + 64);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Room made at once for the details of the QSOs the log is expected to hold, before the first
// one is kept; only a hint: the vectors grow as they need to otherwise.
void makeExpectedRoom(QsoDetails& details) {
  try {
    if (details.everyLine) {
      reserveFirstPlaces(details.firstPlaces, details.expectedQsos / kQsosPerFirstPlace);
      details.flagged.reserve(details.expectedQsos / kQsosPerMessageLine);
    }
    details.timed.reserve(details.expectedQsos);
  } catch (const std::bad_alloc&) {}
}

}  // namespace

QsoDetails detailsFor(const RunSettings& settings) {
  QsoDetails details;
  details.everyLine = settings.makeJsonReport;
  details.countDupes = settings.countDupes;
  details.startHour = settings.startHour;
  return details;
}

void expectQsoDetails(QsoDetails& details, std::size_t qsos) { details.expectedQsos = qsos; }

bool makeRoomForQso(QsoDetails& details) {
  if (details.timed.capacity() == 0) makeExpectedRoom(details);
  return makeRoom(details.flagged, kMostLinesPerRecord) && makeRoom(details.timed, 1) &&
         makeRoom(details.multipliers, 1);
}

FlaggedQso* noteMessage(QsoDetails& details, const QsoRecord& qso, const char* label) {
  if (qso.place != details.lastFlaggedPlace) {
    details.lastFlaggedPlace = qso.place;
    ++details.flagCounts.lines;
  }
  countFlag(details.flagCounts, flagKindOfLabel(label));
  if (!details.everyLine && details.flagCounts.lines > kMostPageRows) return nullptr;
  // Room was made before the QSO was checked.
  FlaggedQso& flagged = details.flagged.emplace_back();
  flagged.lineNumber = qso.place;
  flagged.kind = flagKindOfLabel(label);
  flagged.fields = qso.fields;
  return &flagged;
}

void noteCheckCall(QsoDetails& details, const QsoRecord& qso, const char (&loggedCall)[kCallSize]) {
  if (FlaggedQso* kept = noteMessage(details, qso, "check call"))
    std::memcpy(kept->originalCall, loggedCall, kCallSize);
}

void noteDupe(QsoDetails& details, const QsoRecord& qso, const StationRecord& station,
              BandIndex band) {
  if (FlaggedQso* kept = noteMessage(details, qso, "DUPE!!"))
    kept->repeats = firstPlaceOf(details.firstPlaces, station, qso.station, band);
}

bool noteQso(QsoDetails& details, const QsoRecord& qso, const DecodedQso& decoded,
             const StationRecord& station, bool dupe) {
  if (dupe && !details.countDupes) return true;
  if (station.bandModes[decoded.band] == 0 && !pageRowsFull(details) &&
      !keepFirstPlace(details.firstPlaces, station, qso.station, decoded.band, qso.place))
    return false;
  const auto hour = static_cast<std::uint8_t>(clockHour(decoded.hourIndex, details.startHour));
  details.timed.push_back({qso.date, hour, decoded.slot, decoded.band});
  if (!dupe && decoded.multiMark)
    details.multipliers.push_back({qso.place, decoded.band, unpackDate(qso.date), qso.fields});
  return true;
}

void releaseFirstPlaces(QsoDetails& details) { details.firstPlaces = {}; }

void moveDetailsInto(RunRecords& records, QsoDetails& details) {
  records.flagged = std::move(details.flagged);
  records.flagCounts = details.flagCounts;
  records.timed = std::move(details.timed);
  records.multipliers = std::move(details.multipliers);
}

}  // namespace telvor
