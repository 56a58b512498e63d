/*
 * Turns the verdicts of the matching into credit and a score for each log. A QSO is credited when
 * none of its verdict bits is in the refused set, which two settings can widen. Penalties, points
 * and multipliers are then gathered in one pass over the log's QSOs and combined at its end. The
 * totals are added to what the check already holds, so a second pass over the same check would
 * count them twice.
 */
#include "crosscheck/contest_credit.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "crosscheck/on_threads.h"
#include "crosscheck/seeded_hash.h"

namespace telvor {

namespace {

constexpr VerdictSet kNeverCredited =
    verdictBit(Verdict::dupe) | verdictBit(Verdict::invalid) | verdictBit(Verdict::outOfPeriod) |
    verdictBit(Verdict::nil) | verdictBit(Verdict::bustedCall) |
    verdictBit(Verdict::bustedExchange) | verdictBit(Verdict::time) | verdictBit(Verdict::bandMode);
constexpr VerdictSet kPartnerErrors =
    verdictBit(Verdict::partnerBustedCall) | verdictBit(Verdict::partnerBustedExchange);
constexpr VerdictSet kNoPartnerLog = verdictBit(Verdict::noLog) | verdictBit(Verdict::unique);
constexpr VerdictSet kPenalised = verdictBit(Verdict::nil) | verdictBit(Verdict::bustedCall);

// A multiplier of one band: the band and the multiplier's text, for the set of those counted.
struct BandMultiplierHash {
  SeededTextHash text;
  std::size_t operator()(const std::pair<BandIndex, std::string_view>& m) const noexcept {
    return text(m.second) ^ m.first;
  }
};

}  // namespace

bool isCredited(VerdictSet verdicts, const CrossSettings& settings) {
  VerdictSet refused = kNeverCredited;
  if (settings.partnerErrors) refused |= kPartnerErrors;
  if (settings.needLog) refused |= kNoPartnerLog;
  return (verdicts & refused) == 0;
}

void creditContest(const std::vector<ContestLog>& logs, ContestCheck& check,
                   const CrossSettings& settings, std::uint8_t rateFactor) {
  // Each log's credit is its own: the logs are credited on several threads.
  onThreads(std::min(logs.size(), check.logs.size()), [&](std::size_t l) {
    LogCheck& logCheck = check.logs[l];
    const std::vector<CrossQso>& qsos = logs[l].qsos;
    // The multipliers of one log: at most its own QSOs, however its texts were made.
    std::unordered_set<std::pair<BandIndex, std::string_view>, BandMultiplierHash> multipliers;
    for (std::size_t i = 0; i < logCheck.qsos.size() && i < qsos.size(); ++i) {
      QsoCheck& result = logCheck.qsos[i];
      const CrossQso& qso = qsos[i];
      // Comes before the credit test: nil and busted calls are never credited, so after the
      // `continue` they would cost nothing. With a penalty of 3, a nil QSO of 2 points takes off
      // 6.
      if ((result.verdicts & kPenalised) != 0)
        logCheck.penaltyPoints += static_cast<Count>(settings.penalty) * qso.points;
      result.credited = isCredited(result.verdicts, settings);
      if (!result.credited) continue;
      ++logCheck.credited;
      logCheck.creditedPoints += qso.points;
      // The set keeps views of the texts in `logs`, which must stay unchanged until the log is
      // done. One text on two bands counts twice.
      if (!qso.multiplier.empty()) multipliers.insert({qso.band, qso.multiplier});
    }
    logCheck.multipliers = static_cast<Count>(multipliers.size());
    // Penalties can exceed the points: 10 credited less 12 gives 0, not -2.
    const Count points = std::max<Count>(logCheck.creditedPoints - logCheck.penaltyPoints, 0);
    logCheck.checkedScore = points * logCheck.multipliers * (rateFactor == 2 ? 2 : 1);
  });
}

}  // namespace telvor
