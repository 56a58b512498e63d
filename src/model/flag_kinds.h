// What the message lines of a run say, counted by kind: the checker counts them as it prints
// them, the page and the JSON report show the counts.
#pragma once

#include <cstring>
#include <span>
#include <string_view>

#include "model/records.h"

namespace telvor {

inline FlagKind flagKindOfLabel(std::string_view label) {
  if (label == "time??") return FlagKind::badTime;
  if (label == "band??") return FlagKind::badBand;
  if (label == "mode??") return FlagKind::badMode;
  if (label == "pts ??") return FlagKind::badPoints;
  if (label == "0pts  ") return FlagKind::zeroPoints;
  if (label == "check call") return FlagKind::checkCall;
  return FlagKind::dupe;
}

inline FlagKind flagKind(const FlaggedQso& qso) { return qso.kind; }

// The label of a message line of the kind, as the console prints it.
inline const char* flagLabel(FlagKind kind) {
  constexpr const char* kLabels[] = {"time??", "band??",     "mode??", "pts ??",
                                     "0pts  ", "check call", "DUPE!!"};
  return kLabels[static_cast<std::size_t>(kind)];
}

// The longest label: "check call".
inline constexpr std::size_t kLongestFlagLabel = 10;

// The rows a list of the page shows at most: the grid, the flagged QSOs, each band's
// multipliers. The page of a log of a million QSOs stays a few megabytes, which a browser
// opens; the .mbl and the JSON report hold every row.
constexpr Count kMostPageRows = 2000;

// Every message line of a run by kind, and the lines of the log (or records) that printed one.
struct FlagCounts {
  Count dupes = 0;
  Count invalid = 0;
  Count zeroPoints = 0;
  Count checkCalls = 0;
  Count lines = 0;
};

inline void countFlag(FlagCounts& counts, FlagKind kind) {
  if (kind == FlagKind::dupe) ++counts.dupes;
  else if (kind == FlagKind::zeroPoints) ++counts.zeroPoints;
  else if (kind == FlagKind::checkCall) ++counts.checkCalls;
  else ++counts.invalid;
}

// The counts of a whole list of message lines in log order.
inline FlagCounts countFlags(std::span<const FlaggedQso> flagged) {
  FlagCounts counts;
  for (std::size_t i = 0; i < flagged.size(); ++i) {
    countFlag(counts, flagKind(flagged[i]));
    if (i == 0 || flagged[i].lineNumber != flagged[i - 1].lineNumber) ++counts.lines;
  }
  return counts;
}

}  // namespace telvor
