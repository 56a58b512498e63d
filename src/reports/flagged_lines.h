// The message lines of the run's QSOs, one QSO at a time: the page and the JSON report show
// one row per line of the log (or record) with all its messages.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "model/records.h"

namespace telvor {

// What a message line says is wrong, in the order a QSO prints them.
enum class FlagKind { badTime, badBand, badMode, badPoints, zeroPoints, checkCall, dupe };

inline FlagKind flagKind(const FlaggedQso& qso) {
  const std::string_view label(qso.label, strnlen(qso.label, sizeof qso.label));
  if (label == "time??") return FlagKind::badTime;
  if (label == "band??") return FlagKind::badBand;
  if (label == "mode??") return FlagKind::badMode;
  if (label == "pts ??") return FlagKind::badPoints;
  if (label == "0pts  ") return FlagKind::zeroPoints;
  if (label == "check call") return FlagKind::checkCall;
  return FlagKind::dupe;
}

inline bool isInvalid(FlagKind kind) {
  return kind == FlagKind::badTime || kind == FlagKind::badBand || kind == FlagKind::badMode ||
         kind == FlagKind::badPoints;
}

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
