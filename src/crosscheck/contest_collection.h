// Reading every log of a contest: each is read by the reader of its format and checked as a
// single run would check it, then handed on as a ContestLog.
#pragma once

#include <string>
#include <vector>

#include "crosscheck/contest_log.h"
#include "crosscheck/cross_settings.h"
#include "model/run_settings.h"

namespace telvor {

struct CollectedContest {
  std::vector<ContestLog> logs;  // in command-line order; unreadable ones with readable=false
  // Two or more logs with one own call: the run stops before writing anything and names them.
  std::vector<std::vector<std::string>> sameCallFiles;
};

// `settings` holds the single-log rules (-M, --points, --utc-offset, --format, ...);
// `cross` the cross-check's (--repeat-after marks dupes here). Progress goes to stderr on a
// terminal through `progress` when it is set.
CollectedContest collectContest(const RunSettings& settings, const CrossSettings& cross);

}  // namespace telvor
