#include "crosscheck/contest_matching.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "crosscheck/call_edits.h"
#include "crosscheck/on_threads.h"
#include "crosscheck/seeded_hash.h"

namespace telvor {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// The busted-call search compares the calls of the QSOs that named the log's call near the
// time, nearest first: the right station's QSO is within a minute or two of the busted one, and
// among so few of them the other QSOs that named the call are rare, so fewer are looked at than
// in the other searches, each a comparison of two calls.
constexpr int kMostBustCandidates = 16;

enum class LinkKind : std::uint8_t { none, exact, bustedCall, partnerBustedCall, bandMode, time };

// One QSO in an index, in sixteen bytes: sorted by key (whose lowest six bits are the band
// and class), time, then its place in the contest.
struct IndexEntry {
  std::uint64_t key = 0;
  std::int32_t minute = 0;  // from the contest's first minute (contestMinute)
  std::uint32_t qso = 0;    // the QSO's number in the whole contest
};
static_assert(sizeof(IndexEntry) == 16, "an entry is two words");

constexpr int kBandClassBits = 6;
constexpr std::uint64_t kBandClassMask = (1u << kBandClassBits) - 1;

std::uint8_t bandClassOfEntry(const IndexEntry& e) {
  return static_cast<std::uint8_t>(e.key & kBandClassMask);
}

bool entryBefore(const IndexEntry& a, const IndexEntry& b) {
  if (a.key != b.key) return a.key < b.key;
  if (a.minute != b.minute) return a.minute < b.minute;
  return a.qso < b.qso;
}

using Index = std::vector<IndexEntry>;
using EntryRange = std::pair<Index::const_iterator, Index::const_iterator>;

// The entries whose key (without its band and class) is `pair`, of one band and class, or of
// every one when `bandClass` is negative.
EntryRange findGroup(const Index& index, std::uint64_t pair, int bandClass) {
  const std::uint64_t low =
      (pair << kBandClassBits) | (bandClass < 0 ? 0 : static_cast<std::uint64_t>(bandClass));
  const std::uint64_t high = bandClass < 0 ? low | kBandClassMask : low;
  const auto first =
      std::lower_bound(index.begin(), index.end(), low,
                       [](const IndexEntry& e, std::uint64_t k) { return e.key < k; });
  const auto last = std::upper_bound(
      first, index.end(), high, [](std::uint64_t k, const IndexEntry& e) { return k < e.key; });
  return {first, last};
}

// A possible link of two QSOs and how good it is: the lower the rank, the better.
struct Candidate {
  std::uint64_t rank = 0;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
};

std::uint64_t clampedMinutes(std::int64_t minutes) {
  constexpr std::int64_t kMost = (std::int64_t{1} << 32) - 1;
  return static_cast<std::uint64_t>(std::min(minutes < 0 ? -minutes : minutes, kMost));
}

// Fewer edits first, then agreeing exchanges (0, 1 or 2 sides that differ), then the nearer time.
std::uint64_t linkRank(int edits, int differing, std::int64_t minutesOff) {
  return (static_cast<std::uint64_t>(edits) << 40) | (static_cast<std::uint64_t>(differing) << 36) |
         clampedMinutes(minutesOff);
}

// Nearer time first, then agreeing exchanges.
std::uint64_t timeRank(int differing, std::int64_t minutesOff) {
  return (clampedMinutes(minutesOff) << 2) | static_cast<std::uint64_t>(differing);
}

// Hands `use` the entries of a group whose time is more than `inner` and at most `outer`
// minutes from `minute`, nearest first, and looks at no more than `most` of them.
template <typename Use>
void nearestEntries(const EntryRange& group, std::int64_t minute, std::int64_t inner,
                    std::int64_t outer, int most, Use&& use) {
  const auto atOrAfter = [&group](std::int64_t m) {
    return std::lower_bound(group.first, group.second, m,
                            [](const IndexEntry& e, std::int64_t v) { return e.minute < v; });
  };
  auto right = atOrAfter(minute + inner + 1);
  auto left = atOrAfter(minute - std::max<std::int64_t>(inner, 0));
  for (int looked = 0; looked < most; ++looked) {
    const bool rightIn = right != group.second && right->minute - minute <= outer;
    const bool leftIn = left != group.first && minute - (left - 1)->minute <= outer;
    if (!rightIn && !leftIn) return;
    if (rightIn && (!leftIn || right->minute - minute <= minute - (left - 1)->minute)) {
      use(*right);
      ++right;
    } else {
      --left;
      use(*left);
    }
  }
}

struct Matcher {
  const std::vector<ContestLog>& logs;
  const CrossSettings& settings;
  std::int64_t firstMinute = 0;             // the earliest minute of a matchable QSO
  std::vector<std::uint32_t> firstQso;      // per log, and the end after the last
  std::vector<std::uint32_t> ownCall;       // per log: its call's number, kNone if unreadable
  std::vector<std::uint32_t> logOfCall;     // per call: the log whose own call it is, or kNone
  std::vector<std::uint32_t> firstLogOf;    // per call: the first log it stands in, or kNone
  std::vector<std::uint8_t> inSeveralLogs;  // per call: it stands in two logs or more
  std::vector<std::string_view> callText;   // per call
  std::vector<std::uint32_t> workedCall;    // per QSO of the contest
  std::vector<std::uint8_t> matchable;      // per QSO: counted, in the period
  std::vector<std::uint32_t> partner;       // per QSO: the QSO it is linked with, or kNone
  std::vector<LinkKind> link;
  Index byStation;  // matchable QSOs by own log and worked call
};

// The logs cut into runs of about the same number of QSOs, each searched on one thread.
struct LogRun {
  std::uint32_t first = 0;
  std::uint32_t end = 0;
};

std::vector<LogRun> logRuns(const Matcher& m) {
  constexpr std::size_t kRuns = 64;
  const std::size_t total = m.workedCall.size();
  const std::size_t each = std::max<std::size_t>(total / kRuns, 1);
  std::vector<LogRun> runs;
  LogRun run;
  for (std::uint32_t l = 0; l < m.logs.size(); ++l) {
    run.end = l + 1;
    if (m.firstQso[l + 1] - m.firstQso[run.first] >= each) {
      runs.push_back(run);
      run.first = l + 1;
    }
  }
  if (run.end > run.first) runs.push_back(run);
  return runs;
}

std::uint32_t logOfQso(const Matcher& m, std::uint32_t qso) {
  const auto after = std::upper_bound(m.firstQso.begin(), m.firstQso.end(), qso);
  return static_cast<std::uint32_t>(after - m.firstQso.begin() - 1);
}

const CrossQso& qsoAt(const Matcher& m, std::uint32_t log, std::uint32_t qso) {
  return m.logs[log].qsos[qso - m.firstQso[log]];
}

std::uint8_t bandClassOf(const CrossQso& qso) {
  return static_cast<std::uint8_t>((qso.band * 2 + (qso.phone ? 1 : 0)) & kBandClassMask);
}

// A QSO's minute as the index keeps it: from the contest's first minute, within the range of
// an int32 (some 4,000 years; a date further off is held at the end of the range).
std::int32_t contestMinute(const Matcher& m, std::int64_t minute) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
  const std::int64_t from = minute - m.firstMinute;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(from, -kMost, kMost));
}

void internCalls(Matcher& m) {
  std::unordered_map<std::string_view, std::uint32_t, SeededTextHash> numbers;
  const auto number = [&](std::string_view call) {
    const auto [at, added] =
        numbers.try_emplace(call, static_cast<std::uint32_t>(m.callText.size()));
    if (added) {
      m.callText.push_back(call);
      m.logOfCall.push_back(kNone);
      m.firstLogOf.push_back(kNone);
      m.inSeveralLogs.push_back(0);
    }
    return at->second;
  };
  std::size_t total = 0;
  for (const ContestLog& log : m.logs) total += log.readable ? log.qsos.size() : 0;
  numbers.reserve(total / 4 + m.logs.size());
  m.ownCall.assign(m.logs.size(), kNone);
  for (std::uint32_t l = 0; l < m.logs.size(); ++l) {
    if (!m.logs[l].readable) continue;
    const std::uint32_t own = number(m.logs[l].call);
    m.ownCall[l] = own;
    if (m.logOfCall[own] == kNone) m.logOfCall[own] = l;
  }
  m.workedCall.reserve(total);
  m.firstQso.reserve(m.logs.size() + 1);
  for (std::uint32_t l = 0; l < m.logs.size(); ++l) {
    m.firstQso.push_back(static_cast<std::uint32_t>(m.workedCall.size()));
    if (!m.logs[l].readable) continue;
    for (const CrossQso& qso : m.logs[l].qsos) {
      const std::uint32_t call = number(qso.call);
      m.workedCall.push_back(call);
      if (m.firstLogOf[call] == kNone) m.firstLogOf[call] = l;
      else if (m.firstLogOf[call] != l) m.inSeveralLogs[call] = 1;
    }
  }
  m.firstQso.push_back(static_cast<std::uint32_t>(m.workedCall.size()));
}

// The key of a log and the call its QSO names, without the band and class: a log's number in
// the high bits, the call's number in the low 32.
std::uint64_t stationPair(std::uint32_t log, std::uint32_t call) {
  return (std::uint64_t{log} << 32) | call;
}

void buildStationIndex(Matcher& m) {
  const std::size_t total = m.workedCall.size();
  m.matchable.assign(total, 0);
  m.partner.assign(total, kNone);
  m.link.assign(total, LinkKind::none);
  bool first = true;
  for (std::uint32_t l = 0; l < m.logs.size(); ++l) {
    if (!m.logs[l].readable) continue;
    const std::vector<CrossQso>& qsos = m.logs[l].qsos;
    for (std::uint32_t i = 0; i < qsos.size(); ++i) {
      const CrossQso& qso = qsos[i];
      const std::uint32_t g = m.firstQso[l] + i;
      if (qso.single != SingleVerdict::counted || !inPeriod(qso.minute, m.settings)) continue;
      m.matchable[g] = 1;
      if (first || qso.minute < m.firstMinute) m.firstMinute = qso.minute;
      first = false;
    }
  }
  for (std::uint32_t l = 0; l < m.logs.size(); ++l) {
    if (!m.logs[l].readable) continue;
    const std::vector<CrossQso>& qsos = m.logs[l].qsos;
    for (std::uint32_t i = 0; i < qsos.size(); ++i) {
      const CrossQso& qso = qsos[i];
      const std::uint32_t g = m.firstQso[l] + i;
      if (m.matchable[g] == 0) continue;
      m.byStation.push_back({(stationPair(l, m.workedCall[g]) << kBandClassBits) | bandClassOf(qso),
                             contestMinute(m, qso.minute), g});
    }
  }
  std::sort(m.byStation.begin(), m.byStation.end(), entryBefore);
}

// How many sides of a link got the other's exchange wrong (a side that keeps no received
// exchange, or whose partner keeps no sent one, is not looked at).
struct ExchangeCheck {
  bool thisCopiedWrong = false;     // this QSO's received exchange is not what the partner sent
  bool partnerCopiedWrong = false;  // the partner's received exchange is not what this one sent
};

ExchangeCheck checkExchanges(const Matcher& m, std::uint32_t log, const CrossQso& qso,
                             std::uint32_t partnerLog, const CrossQso& other) {
  const bool skipRst = m.settings.ignoreRst;
  ExchangeCheck check;
  if (m.logs[partnerLog].keepsSent && m.logs[log].keepsReceived)
    check.thisCopiedWrong =
        !sameExchange(qso.received, qso.receivedRst, other.sent, other.sentRst, skipRst);
  if (m.logs[log].keepsSent && m.logs[partnerLog].keepsReceived)
    check.partnerCopiedWrong =
        !sameExchange(other.received, other.receivedRst, qso.sent, qso.sentRst, skipRst);
  return check;
}

int differingSides(const Matcher& m, std::uint32_t log, std::uint32_t g, std::uint32_t partnerLog,
                   std::uint32_t p) {
  const ExchangeCheck check =
      checkExchanges(m, log, qsoAt(m, log, g), partnerLog, qsoAt(m, partnerLog, p));
  return (check.thisCopiedWrong ? 1 : 0) + (check.partnerCopiedWrong ? 1 : 0);
}

// Links the candidates best first, each QSO at most once; `kindA` and `kindB` are what the
// link is to each side. Returns how many links were made.
Count linkBestFirst(Matcher& m, std::vector<Candidate>& candidates, LinkKind kindA,
                    LinkKind kindB) {
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
    if (x.rank != y.rank) return x.rank < y.rank;
    if (x.a != y.a) return x.a < y.a;
    return x.b < y.b;
  });
  Count made = 0;
  for (const Candidate& c : candidates) {
    if (m.partner[c.a] != kNone || m.partner[c.b] != kNone) continue;
    m.partner[c.a] = c.b;
    m.partner[c.b] = c.a;
    m.link[c.a] = kindA;
    m.link[c.b] = kindB;
    ++made;
  }
  candidates.clear();
  candidates.shrink_to_fit();
  return made;
}

// Calls `visit(log, g, qso)` for every matchable QSO still unlinked of the logs of a run.
template <typename Visit>
void forEachUnlinked(const Matcher& m, LogRun run, Visit&& visit) {
  for (std::uint32_t l = run.first; l < run.end; ++l) {
    if (!m.logs[l].readable) continue;
    const std::vector<CrossQso>& qsos = m.logs[l].qsos;
    for (std::uint32_t i = 0; i < qsos.size(); ++i) {
      const std::uint32_t g = m.firstQso[l] + i;
      if (m.matchable[g] != 0 && m.partner[g] == kNone) visit(l, g, qsos[i]);
    }
  }
}

template <typename Visit>
void forEachUnlinked(const Matcher& m, Visit&& visit) {
  forEachUnlinked(m, LogRun{0, static_cast<std::uint32_t>(m.logs.size())}, visit);
}

// The candidates `find(log, g, qso, into)` gives for every unlinked QSO, found on several
// threads; the links are made afterwards, in one place.
template <typename Find>
std::vector<Candidate> gatherCandidates(const Matcher& m, Find&& find) {
  const std::vector<LogRun> runs = logRuns(m);
  std::vector<std::vector<Candidate>> parts(runs.size());
  onThreads(runs.size(), [&](std::size_t r) {
    forEachUnlinked(m, runs[r], [&](std::uint32_t l, std::uint32_t g, const CrossQso& qso) {
      find(l, g, qso, parts[r]);
    });
  });
  std::size_t total = 0;
  for (const std::vector<Candidate>& part : parts) total += part.size();
  std::vector<Candidate> candidates;
  candidates.reserve(total);
  for (std::vector<Candidate>& part : parts) {
    candidates.insert(candidates.end(), part.begin(), part.end());
    part.clear();
    part.shrink_to_fit();
  }
  return candidates;
}

// QSO g of log l and the entry's QSO of log other as a candidate link, ranked by the edits
// between the calls, the sides that copied the exchange wrong and the minutes between them.
Candidate linkCandidate(const Matcher& m, int edits, std::uint32_t l, std::uint32_t g,
                        const CrossQso& qso, std::uint32_t other, const IndexEntry& e) {
  return {linkRank(edits, differingSides(m, l, g, other, e.qso),
                   std::int64_t{e.minute} - contestMinute(m, qso.minute)),
          g, e.qso};
}

// The log of the station a QSO names, when it sent one and is not this log. Each pair of logs
// is searched from the earlier one's side only, so that each possible link is found once.
std::uint32_t laterPartnerLog(const Matcher& m, std::uint32_t log, std::uint32_t g) {
  const std::uint32_t other = m.logOfCall[m.workedCall[g]];
  return other != kNone && other > log ? other : kNone;
}

// The QSOs of log `other` with this log's call, on one band and class (-1: on every one).
EntryRange pairQsos(const Matcher& m, std::uint32_t log, std::uint32_t other, int bandClass) {
  return findGroup(m.byStation, stationPair(other, m.ownCall[log]), bandClass);
}

Count linkExact(Matcher& m) {
  const std::int64_t window = m.settings.windowMinutes;
  std::vector<Candidate> candidates = gatherCandidates(
      m, [&](std::uint32_t l, std::uint32_t g, const CrossQso& qso, std::vector<Candidate>& out) {
        const std::uint32_t other = laterPartnerLog(m, l, g);
        if (other == kNone) return;
        const EntryRange group = pairQsos(m, l, other, bandClassOf(qso));
        nearestEntries(
            group, contestMinute(m, qso.minute), -1, window, kMostCandidates,
            [&](const IndexEntry& e) { out.push_back(linkCandidate(m, 0, l, g, qso, other, e)); });
      });
  return linkBestFirst(m, candidates, LinkKind::exact, LinkKind::exact);
}

// A QSO whose call is a few edits from the call of a log that has the QSO with this log.
Count linkBustedCalls(Matcher& m) {
  const int most = m.settings.callEdits;
  if (most <= 0) return 0;
  Index byWorked;  // the unlinked QSOs by the call they name, band and class
  forEachUnlinked(m, [&](std::uint32_t, std::uint32_t g, const CrossQso& qso) {
    const std::uint8_t bandClass = bandClassOf(qso);
    byWorked.push_back({(std::uint64_t{m.workedCall[g]} << kBandClassBits) | bandClass,
                        contestMinute(m, qso.minute), g});
  });
  std::sort(byWorked.begin(), byWorked.end(), entryBefore);
  const std::int64_t window = m.settings.windowMinutes;
  std::vector<Candidate> candidates = gatherCandidates(
      m, [&](std::uint32_t l, std::uint32_t g, const CrossQso& qso, std::vector<Candidate>& out) {
        const std::string_view call = m.callText[m.workedCall[g]];
        if (call.size() > kLongestComparedCall) return;
        const std::uint8_t bandClass = bandClassOf(qso);
        const EntryRange group = findGroup(byWorked, m.ownCall[l], bandClass);
        nearestEntries(group, contestMinute(m, qso.minute), -1, window, kMostBustCandidates,
                       [&](const IndexEntry& e) {
                         const std::uint32_t other = logOfQso(m, e.qso);
                         if (other == l || m.ownCall[other] == m.workedCall[g]) return;
                         const int edits = callEdits(call, m.callText[m.ownCall[other]], most);
                         if (edits > most) return;
                         out.push_back(linkCandidate(m, edits, l, g, qso, other, e));
                       });
      });
  return linkBestFirst(m, candidates, LinkKind::bustedCall, LinkKind::partnerBustedCall);
}

// The pair's QSO on another band or mode class within the window.
Count linkOtherBand(Matcher& m) {
  const std::int64_t window = m.settings.windowMinutes;
  std::vector<Candidate> candidates = gatherCandidates(
      m, [&](std::uint32_t l, std::uint32_t g, const CrossQso& qso, std::vector<Candidate>& out) {
        const std::uint32_t other = laterPartnerLog(m, l, g);
        if (other == kNone) return;
        const std::uint8_t own = bandClassOf(qso);
        EntryRange pair = pairQsos(m, l, other, -1);
        while (pair.first != pair.second) {
          const std::uint8_t bandClass = bandClassOfEntry(*pair.first);
          const auto end = std::partition_point(
              pair.first, pair.second,
              [bandClass](const IndexEntry& e) { return bandClassOfEntry(e) <= bandClass; });
          if (bandClass != own) {
            nearestEntries({pair.first, end}, contestMinute(m, qso.minute), -1, window,
                           kMostCandidates, [&](const IndexEntry& e) {
                             if (m.partner[e.qso] != kNone) return;
                             out.push_back(linkCandidate(m, 0, l, g, qso, other, e));
                           });
          }
          pair.first = end;
        }
      });
  return linkBestFirst(m, candidates, LinkKind::bandMode, LinkKind::bandMode);
}

// The pair's QSO on the same band and class, outside the window but within the time limit.
Count linkOffTime(Matcher& m) {
  const std::int64_t window = m.settings.windowMinutes;
  const std::int64_t limit = m.settings.timeLimitMinutes;
  if (limit <= window) return 0;
  std::vector<Candidate> candidates = gatherCandidates(
      m, [&](std::uint32_t l, std::uint32_t g, const CrossQso& qso, std::vector<Candidate>& out) {
        const std::uint32_t other = laterPartnerLog(m, l, g);
        if (other == kNone) return;
        const EntryRange group = pairQsos(m, l, other, bandClassOf(qso));
        nearestEntries(
            group, contestMinute(m, qso.minute), window, limit, kMostCandidates,
            [&](const IndexEntry& e) {
              if (m.partner[e.qso] != kNone) return;
              out.push_back({timeRank(differingSides(m, l, g, other, e.qso),
                                      std::int64_t{e.minute} - contestMinute(m, qso.minute)),
                             g, e.qso});
            });
      });
  return linkBestFirst(m, candidates, LinkKind::time, LinkKind::time);
}

VerdictSet linkVerdict(LinkKind kind) {
  switch (kind) {
    case LinkKind::bustedCall: return verdictBit(Verdict::bustedCall);
    case LinkKind::partnerBustedCall: return verdictBit(Verdict::partnerBustedCall);
    case LinkKind::bandMode: return verdictBit(Verdict::bandMode);
    case LinkKind::time: return verdictBit(Verdict::time);
    default: return 0;
  }
}

VerdictSet singleVerdict(const CrossQso& qso, const CrossSettings& settings) {
  switch (qso.single) {
    case SingleVerdict::dupe: return verdictBit(Verdict::dupe);
    case SingleVerdict::invalid: return verdictBit(Verdict::invalid);
    case SingleVerdict::counted: break;
  }
  return inPeriod(qso.minute, settings) ? 0 : verdictBit(Verdict::outOfPeriod);
}

// A station's QSO that copied another log's call or exchange wrong, for that log's report.
struct CopiedBy {
  std::uint32_t log = 0;  // whose call or exchange was copied wrong
  CopiedWrong wrong;
};

// The verdicts of the QSOs of a run of logs; what they copied wrong of others goes to `copied`.
Count giveVerdicts(const Matcher& m, LogRun run, ContestCheck& check,
                   std::vector<CopiedBy>& copied) {
  Count matched = 0;
  for (std::uint32_t l = run.first; l < run.end; ++l) {
    LogCheck& logCheck = check.logs[l];
    logCheck.exchangesChecked = m.logs[l].keepsSent && m.logs[l].keepsReceived;
    if (!m.logs[l].readable) continue;
    const std::vector<CrossQso>& qsos = m.logs[l].qsos;
    logCheck.qsos.resize(qsos.size());
    for (std::uint32_t i = 0; i < qsos.size(); ++i) {
      const CrossQso& qso = qsos[i];
      QsoCheck& result = logCheck.qsos[i];
      const std::uint32_t g = m.firstQso[l] + i;
      if (m.matchable[g] == 0) {
        result.verdicts = singleVerdict(qso, m.settings);
        continue;
      }
      const std::uint32_t p = m.partner[g];
      if (p == kNone) {
        const std::uint32_t call = m.workedCall[g];
        if (m.logOfCall[call] != kNone) result.verdicts = verdictBit(Verdict::nil);
        else if (m.inSeveralLogs[call] != 0) result.verdicts = verdictBit(Verdict::noLog);
        else result.verdicts = verdictBit(Verdict::unique);
        continue;
      }
      ++matched;
      const std::uint32_t other = logOfQso(m, p);
      const CrossQso& partnerQso = qsoAt(m, other, p);
      result.partner = QsoRef{other, p - m.firstQso[other]};
      constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
      result.minutesOff = static_cast<std::int32_t>(std::clamp<std::int64_t>(
          std::int64_t{contestMinute(m, partnerQso.minute)} - contestMinute(m, qso.minute), -kMost,
          kMost));
      result.verdicts = linkVerdict(m.link[g]);
      const ExchangeCheck exchanges = checkExchanges(m, l, qso, other, partnerQso);
      if (exchanges.thisCopiedWrong) result.verdicts |= verdictBit(Verdict::bustedExchange);
      if (exchanges.partnerCopiedWrong)
        result.verdicts |= verdictBit(Verdict::partnerBustedExchange);
      // The station whose call or exchange this QSO got wrong sees it in its own report.
      const bool call = m.link[g] == LinkKind::bustedCall;
      if (call || exchanges.thisCopiedWrong)
        copied.push_back({other, {QsoRef{l, i}, call, exchanges.thisCopiedWrong}});
    }
    for (const QsoCheck& result : logCheck.qsos)
      for (int v = 0; v < kVerdictCount; ++v)
        if (hasVerdict(result.verdicts, static_cast<Verdict>(v)))
          ++logCheck.counts[static_cast<std::size_t>(v)];
  }
  return matched;
}

void giveVerdicts(const Matcher& m, ContestCheck& check) {
  check.logs.resize(m.logs.size());
  const std::vector<LogRun> runs = logRuns(m);
  std::vector<std::vector<CopiedBy>> copied(runs.size());
  std::vector<Count> matched(runs.size());
  onThreads(runs.size(),
            [&](std::size_t r) { matched[r] = giveVerdicts(m, runs[r], check, copied[r]); });
  // In the order of the runs, so each log's list is in the order of the logs and their QSOs.
  for (std::size_t r = 0; r < runs.size(); ++r) {
    check.qsosMatched += matched[r];
    for (const CopiedBy& by : copied[r]) check.logs[by.log].copiedWrong.push_back(by.wrong);
  }
}

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool sameExchange(std::string_view a, std::size_t aRstLength, std::string_view b,
                  std::size_t bRstLength, bool skipRst) {
  if (skipRst) {
    a.remove_prefix(std::min(aRstLength, a.size()));
    b.remove_prefix(std::min(bRstLength, b.size()));
  }
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < a.size() && isBlank(a[i])) ++i;
    while (j < b.size() && isBlank(b[j])) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (upperCase(a[i]) != upperCase(b[j])) return false;
    ++i;
    ++j;
  }
}

bool inPeriod(std::int64_t minute, const CrossSettings& settings) {
  if (!settings.periodStart || !settings.periodEnd) return true;
  const std::int64_t start = *settings.periodStart;
  const std::int64_t end = *settings.periodEnd;
  if (!settings.periodDaily) return minute >= start && minute < end;
  constexpr std::int64_t kDay = std::int64_t{24} * 60;
  const std::int64_t ofDay = ((minute % kDay) + kDay) % kDay;
  // A period of the day may run over midnight: 21:00/03:00.
  return start < end ? ofDay >= start && ofDay < end : ofDay >= start || ofDay < end;
}

ContestCheck matchContest(const std::vector<ContestLog>& logs, const CrossSettings& settings,
                          const MatchProgress& progress) {
  Matcher m{logs, settings, 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  internCalls(m);
  buildStationIndex(m);
  const auto total = static_cast<Count>(m.byStation.size());
  Count linked = 0;
  const auto tell = [&](std::string_view step, Count made) {
    linked += 2 * made;
    if (progress) progress(step, linked, total);
  };
  tell("same band and mode", linkExact(m));
  tell("busted calls", linkBustedCalls(m));
  tell("other bands and modes", linkOtherBand(m));
  tell("times off", linkOffTime(m));
  m.byStation.clear();
  m.byStation.shrink_to_fit();
  ContestCheck check;
  giveVerdicts(m, check);
  return check;
}

}  // namespace telvor
