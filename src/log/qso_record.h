// One QSO as the readers hand it to the checker, and its values once its fields are decoded.
#pragma once

#include <cstdint>

#include "log/field_decoders.h"
#include "model/band_table.h"
#include "model/records.h"
#include "model/station_table.h"

namespace telvor {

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

// The values of a record whose fields passed the decoders.
struct DecodedQso {
  std::uint8_t hourIndex = 0;
  std::uint8_t slot = 0;
  bool multiMark = false;
  BandIndex band = 0;
  std::uint8_t mode = 0;
  std::uint8_t points = 0;
};

}  // namespace telvor
