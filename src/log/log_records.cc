#include "log/log_records.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_set>

#include "console/console_output.h"

namespace telvor {

namespace {

// The multipliers derived so far, one per band and value: the band and the six characters of
// the value in one number.
using DerivedMultipliers = std::unordered_set<std::uint64_t>;

std::uint64_t multiplierKey(BandIndex band, const char (&value)[7]) {
  std::uint64_t key = band;
  for (int i = 0; i < 6; ++i) key = key << 8 | static_cast<unsigned char>(value[i]);
  return key;
}

bool isBlank(const char (&value)[7]) { return std::memcmp(value, "      ", 6) == 0; }

// True when the run counts the QSO as new: its fields pass the decoders and its station has
// no QSO on the band that makes it a dupe.
bool countsAsNew(const QsoRecord& qso, CheckedLog& checked, const RunSettings& settings,
                 BandIndex& band) {
  const QsoDecoding decoding = decodeQso(qso.fields, settings);
  if (decoding.rejected) return false;
  band = decoding.qso.band;
  StationLookup lookup;
  const StationRecord* station = findStation(checked.stations, qso.station, lookup);
  return station == nullptr ||
         !isDupe(station->bandModes[band], decoding.qso.mode, settings.cwPhoneSeparate);
}

}  // namespace

ReadOutcome checkLogRecords(const std::vector<LogRecord>& records, CheckedLog& checked,
                            const RunSettings& settings, Console& console) {
  ReadOutcome outcome;
  expectQsos(checked, records.size());
  DerivedMultipliers derived;
  for (const LogRecord& record : records) {
    QsoRecord qso = makeQsoRecord(record.fields, record.place);
    if (record.exchange[0] != '\0' && !isBlank(record.exchange)) {
      BandIndex band = 0;
      if (countsAsNew(qso, checked, settings, band)) {
        try {
          if (derived.insert(multiplierKey(band, record.exchange)).second)
            std::memcpy(qso.fields.multi, record.exchange, sizeof qso.fields.multi);
        } catch (const std::bad_alloc&) {
          outcome.result = ReadResult::outOfMemory;
          return outcome;
        }
      }
    }
    const CheckResult result = checkQso(qso, checked, settings, console);
    if (result == CheckResult::outOfMemory) {
      outcome.result = ReadResult::outOfMemory;
      return outcome;
    }
    outcome.counts.lines += 1;
    outcome.counts.records += 1;
    if (settings.showCounter) showProgress(console, outcome.counts.lines);
  }
  return outcome;
}

}  // namespace telvor
