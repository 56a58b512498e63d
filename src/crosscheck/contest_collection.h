// Reading every log of a contest: each is read by the reader of its format and checked as a
// single run would check it, then handed on as a ContestLog.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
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

// Told after each log is read: how many of how many are read. Called from one thread at a
// time, not always the same one.
using CollectionProgress = std::function<void(std::size_t logsRead, std::size_t logs)>;

// Reads and checks every log of cross.logFiles, several at a time on as many threads as the
// machine has cores (up to `threads` when it is not 0). `settings` holds the single-log rules
// (-M, --points, --utc-offset, --format, ...); `cross` the cross-check's (--repeat-after marks
// dupes here). Nothing is printed: the progress goes to `progress` when it is set.
CollectedContest collectContest(const RunSettings& settings, const CrossSettings& cross,
                                const CollectionProgress& progress = {}, unsigned threads = 0);

// The own call a file's name gives: its stem without the folder and the extension, upper
// case, an underscore read as '/' (JA1ABC_1.txt is JA1ABC/1).
std::string callOfFileName(std::string_view file);

}  // namespace telvor
