/*
 * Turns a verdict into its report texts, using the enum's value as the row number in one constant
 * table that both lookups share.
 */
#include "crosscheck/cross_results.h"

namespace telvor {

namespace {

struct VerdictTexts {
  std::string_view name;
  std::string_view words;
};

// Rows must keep the order of the Verdict enumerators: swapping two still compiles but swaps their
// texts, and a row too few leaves the last one empty.
constexpr VerdictTexts kVerdictTexts[kVerdictCount] = {
    {"dupe", "a repeat of an earlier QSO with the station on the band"},
    {"invalid", "refused by the log check"},
    {"out-of-period", "outside the contest period"},
    {"nil", "not in the station's log"},
    {"busted-call", "the call was copied wrong"},
    {"busted-exchange", "the exchange was copied wrong"},
    {"partner-busted-call", "the station copied this log's call wrong"},
    {"partner-busted-exchange", "the station copied this log's exchange wrong"},
    {"time", "in the station's log only at another time"},
    {"band-mode", "in the station's log only on another band or mode"},
    {"no-log", "the station sent no log"},
    {"unique", "the station sent no log and stands in no other log"},
};

}  // namespace

// Takes one verdict, not a VerdictSet: nil is 3 and reads the fourth row, while its bit in a set
// is 8.
std::string_view verdictName(Verdict verdict) {
  return kVerdictTexts[static_cast<std::size_t>(verdict)].name;
}

std::string_view verdictWords(Verdict verdict) {
  return kVerdictTexts[static_cast<std::size_t>(verdict)].words;
}

}  // namespace telvor
