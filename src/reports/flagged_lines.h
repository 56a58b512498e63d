// The message lines of the run's QSOs, one QSO at a time: the page and the JSON report show
// one row per line of the log (or record) with all its messages.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "model/flag_kinds.h"
#include "model/records.h"

namespace telvor {

// The messages of one QSO: "0pts  ", the check-call line and "DUPE!!" at most.
struct FlaggedLine {
  static constexpr std::size_t kMostFlags = 3;
  const FlaggedQso* flags[kMostFlags] = {};
  std::size_t count = 0;
  Count place() const { return flags[0]->lineNumber; }
  const QsoFields& fields() const { return flags[0]->fields; }
  // A dupe's: the place of the QSO it repeats, 0 where none is known.
  Count repeats() const {
    for (std::size_t i = 0; i < count; ++i)
      if (flagKind(*flags[i]) == FlagKind::dupe) return flags[i]->repeats;
    return 0;
  }
  // A check call's: the call as the station was first logged, or none.
  const FlaggedQso* checkCall() const {
    for (std::size_t i = 0; i < count; ++i)
      if (flagKind(*flags[i]) == FlagKind::checkCall) return flags[i];
    return nullptr;
  }
};

// Calls each(line) for the messages of every QSO in log order; the messages of one QSO stand
// together under its place.
template <typename Each>
void forEachFlaggedLine(std::span<const FlaggedQso> flagged, Each each) {
  std::size_t at = 0;
  while (at < flagged.size()) {
    FlaggedLine line;
    line.flags[line.count++] = &flagged[at++];
    while (at < flagged.size() && flagged[at].lineNumber == line.place() &&
           line.count < FlaggedLine::kMostFlags)
      line.flags[line.count++] = &flagged[at++];
    each(line);
  }
}

}  // namespace telvor
