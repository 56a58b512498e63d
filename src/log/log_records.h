// Checking the QSOs an input reader gave, in file order, as the reading loop checks the lines
// of the fixed-column log; for a format without multipliers, the multipliers derived on the way.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "input/log_record.h"
#include "log/qso_checker.h"
#include "log/record_reader.h"
#include "model/run_settings.h"

namespace telvor {

// The multipliers derived so far, one per band and value: the band and the six characters of
// the value in one number, kept one above it (0 is a free place) in places found by the
// number's hash, the next place taken where one is in use. Asked once for every QSO a log
// without multipliers counts, so no division and no node to follow per look-up.
struct DerivedMultipliers {
  std::vector<std::uint64_t> places;
  std::size_t count = 0;
};

// True when the key is new: it is added. Throws std::bad_alloc when the places cannot grow.
bool addDerived(DerivedMultipliers& derived, std::uint64_t key);

// What the checking of a log's records keeps from one part of them to the next.
struct RecordCheck {
  DerivedMultipliers derived;
  ReadOutcome outcome;
};

// Hands every record of the part to the checker under its place, after the parts before it.
// A record with an exchange gets it as its multiplier when it is the first QSO of its band with
// that value that the run counts (valid time, band, mode and points, and no dupe under the
// run's dupe rule); every other QSO keeps a blank multiplier. Each record read is one line read
// and one record checked. False when the run ran out of memory (check.outcome tells it): the
// records after that one are not checked.
bool checkRecordPart(RecordCheck& check, std::span<const LogRecord> records, CheckedLog& checked,
                     const RunSettings& settings, Console& console);

// All the records of a log as one part.
ReadOutcome checkLogRecords(const std::vector<LogRecord>& records, CheckedLog& checked,
                            const RunSettings& settings, Console& console);

}  // namespace telvor
