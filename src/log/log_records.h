// Checking the QSOs an input reader gave, in file order, as the reading loop checks the lines
// of the fixed-column log; for a format without multipliers, the multipliers derived on the way.
#pragma once

#include <vector>

#include "input/log_record.h"
#include "log/qso_checker.h"
#include "log/record_reader.h"
#include "model/run_settings.h"

namespace telvor {

// Hands every record to the checker under its place. A record with an exchange gets it as its
// multiplier when it is the first QSO of its band with that value that the run counts (valid
// time, band, mode and points, and no dupe under the run's dupe rule); every other QSO keeps
// a blank multiplier. Each record read is one line read and one record checked.
ReadOutcome checkLogRecords(const std::vector<LogRecord>& records, CheckedLog& checked,
                            const RunSettings& settings, Console& console);

}  // namespace telvor
