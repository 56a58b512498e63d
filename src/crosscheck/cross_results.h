// What the cross-check found: the verdicts of every QSO of every log, the partner QSO each
// link names, what each log is credited with, and the checked score.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace telvor {

// The verdicts a QSO may carry, several at once; none means good. The order is the order of
// the reports' columns.
enum class Verdict : std::uint8_t {
  dupe,                   // a repeat under the dupe rule; not matched
  invalid,                // refused by the single-log check; not matched
  outOfPeriod,            // outside --period; not matched
  nil,                    // the worked station sent a log and no QSO of it matches
  bustedCall,             // the call is not the one worked: another log has this QSO
  bustedExchange,         // the exchange received differs from what the partner sent
  partnerBustedCall,      // the partner logged this log's call a few edits wrong
  partnerBustedExchange,  // the partner received this log's exchange wrong
  time,                   // the only match is outside the window
  bandMode,               // the only match is on another band or mode class
  noLog,                  // the station sent no log and stands in another log
  unique,                 // the station sent no log and stands in no other log
};

inline constexpr int kVerdictCount = 12;

// The verdict's name in every report and in the JSON.
std::string_view verdictName(Verdict verdict);

// The verdict in words, for the operator's report.
std::string_view verdictWords(Verdict verdict);

using VerdictSet = std::uint16_t;

inline constexpr VerdictSet verdictBit(Verdict verdict) {
  return static_cast<VerdictSet>(1u << static_cast<unsigned>(verdict));
}

inline bool hasVerdict(VerdictSet set, Verdict verdict) { return (set & verdictBit(verdict)) != 0; }

// A QSO of another log: its log (the index in the contest) and its index in that log.
struct QsoRef {
  std::uint32_t log = 0;
  std::uint32_t qso = 0;
};

// The cross-check of one QSO, beside the CrossQso it is about.
struct QsoCheck {
  VerdictSet verdicts = 0;
  bool credited = false;
  // The QSO of the other log it is linked with; for a busted call the right station's QSO,
  // whose log's call is the right call.
  std::optional<QsoRef> partner;
  std::int32_t minutesOff = 0;  // partner's time minus this QSO's time, in minutes
};

// A station that copied this log's call or exchange wrong: its QSO and what it got wrong.
struct CopiedWrong {
  QsoRef by;
  bool call = false;      // logged this log's call wrong (this log's QSO is its right call)
  bool exchange = false;  // received this log's exchange wrong
};

static_assert(sizeof(QsoCheck) <= 20, "a check of every QSO of a contest is held at once");

struct LogCheck {
  std::vector<QsoCheck> qsos;  // one per QSO of the log, in its order
  std::array<Count, kVerdictCount> counts = {};
  Count credited = 0;
  Count creditedPoints = 0;
  Count penaltyPoints = 0;
  Count multipliers = 0;  // over the bands, of the credited QSOs
  Count checkedScore = 0;
  // false: the log keeps no sent exchange or no received one, and that side is left out
  bool exchangesChecked = true;
  std::vector<CopiedWrong> copiedWrong;
};

struct ContestCheck {
  std::vector<LogCheck> logs;  // one per log of the contest, in its order
  Count qsosMatched = 0;       // QSOs linked to a partner
};

}  // namespace telvor
