// Synthetic contest logs in the narrow layout, for timing whole runs on logs of any size.
#pragma once

#include <cstdint>
#include <string>

namespace telvor::bench {

struct LogShape {
  long records = 1000;  // QSO lines (comment lines come on top)
  long stations = 100;  // distinct stations worked, by reduced call
  std::uint64_t seed = 1;
};

// The whole log: a 76-character header line, then the QSOs of one 24-hour contest that
// starts at 21:00, in time order. Every station is worked at least once when there are
// at least as many records as stations; busy stations are worked on several bands and
// modes, some again on the same band (dupes), some logged once with a portable suffix.
// A few comment lines, zero-point QSOs and mistyped fields are mixed in, as in a real
// log. The same shape always gives the same text.
std::string generateLog(const LogShape& shape);

}  // namespace telvor::bench
