// Checking the QSOs an input reader gave, in file order, as the reading loop checks the lines
// of the fixed-column log; for a format without multipliers, the multipliers derived on the way.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "input/log_record.h"
#include "log/qso_checker.h"
#include "log/record_reader.h"
#include "model/run_settings.h"

namespace telvor {

// What the checking of a log's records keeps from one part of them to the next.
struct RecordCheck {
  // The multipliers derived so far, one per band and value: the band and the six characters of
  // the value in one number.
  std::unordered_set<std::uint64_t> derived;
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
