/*
 * Builds a contest in memory from one seeded generator, then gives out the file of each log and
 * the verdicts due to it. Stations are drawn first, then contacts, and each contact is put into
 * one log or both with its truth fixed on the spot, not worked out afterwards. Last, the logs are
 * sorted and numbered. writeContestLog and truthOf only read the finished contest and walk a log
 * in the same order, so their QSOs correspond one to one. Station i owns log i; higher station
 * indexes have no log.
 */
#include "contest_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "bench_random.h"

namespace telvor::bench {

namespace {

// What a cross-check must find of a QSO.
enum Truth : std::uint8_t {
  // truthOf indexes its kNames by these values, so a new one must take the same place in both.
  kGood,
  kNil,
  kBustedCall,
  kPartnerBustedCall,
  kBustedExchange,
  kPartnerBustedExchange,
  kBandMode,
  kTime,
  kDupe,
  kInvalid,
  kSilent,  // no-log or unique, told by how many logs have the station
};

constexpr int kContestMinutes = 24 * 60;
constexpr int kStartMinuteOfDay = 21 * 60;  // 21:00 JST on 2023-06-01
constexpr int kBandsUsed = 7;               // 1.9 to 50 MHz
constexpr int kFarClockMinutes = 35;        // beyond the window of 10, within the limit of 60
// The clocks of two logs differ by at most 39 minutes, 35 against -4. So one side's entry stays
// 150 - 39 = 111 minutes or more from the other side's entry of another contact, 106 with a dupe,
// beyond the limit of 60.
constexpr int kPairApart = 150;             // minutes between two contacts of a pair

// Edits from one text to the other: a character changed, added or dropped, or two neighbours
// swapped.
int editsBetween(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // A swap is one edit: "AB" to "BA" gives d[0][0] + 1 = 1, not 2. Nothing may come between
      // the swapped two, so "AB" to "BXA" counts 3.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

char letter(Random& random) { return static_cast<char>('A' + random.below(26)); }

std::string realisticCall(Random& random) {
  constexpr std::array<const char*, 16> kPrefixes = {
      "JA", "JH", "JR", "JE", "JF", "JG", "7K", "K", "W", "N", "DL", "G", "F", "UA", "VK", "PY"};
  std::string call = kPrefixes[static_cast<std::size_t>(random.below(kPrefixes.size()))];
  call += static_cast<char>('0' + random.below(10));
  const long letters = 1 + random.below(3);
  for (long i = 0; i < letters; ++i) call += letter(random);
  return call;
}

// The calls of the contest: far apart for a certain truth, as a large contest has them, or
// all crowded within a few edits of each other.
std::vector<std::string> makeCalls(Random& random, long count, const ContestPlan& plan) {
  std::vector<std::string> calls;
  std::unordered_set<std::string> taken;
  constexpr char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  while (static_cast<long>(calls.size()) < count) {
    std::string call;
    if (plan.crowdedCalls) {
      // 36 * 36 * 36 = 46,656 such calls exist and the loop runs until it has count of them, so
      // count must not be larger.
      call = "JA1";
      for (int i = 0; i < 3; ++i) call += kSymbols[random.below(36)];
    } else if (plan.certain) {
      // Two letters, a digit, three letters, each drawn in turn.
      for (int i = 0; i < 6; ++i)
        call += i == 2 ? static_cast<char>('0' + random.below(10)) : letter(random);
      // A few portable stations, their file names with '_' for '/'.
      if (random.chance(0.1)) {
        call += '/';
        call += static_cast<char>('0' + random.below(10));
      }
      // Each call is compared with all kept so far, so the time grows with the square of the
      // count. Five edits leave room for a bust of one or two.
      bool apart = true;
      for (const std::string& other : calls)
        if (editsBetween(call, other) < 5) apart = false;
      if (!apart) continue;
    } else {
      call = realisticCall(random);
    }
    if (taken.insert(call).second) calls.push_back(call);
  }
  return calls;
}

// The call logged one or two edits off, in its part before any '/'.
std::string bustCall(Random& random, const std::string& call);

// The same, counted as edits of distinct characters: a swap and an insertion between the two
// swapped ones would count two edits in one way of counting and three in another.
std::string bustCallPlainly(Random& random, const std::string& call) {
  for (;;) {
    // The second edit can undo the first, as a swap made twice does; that counts 0 and is drawn
    // again, like a pair that counts 3.
    std::string busted = bustCall(random, call);
    const int edits = editsBetween(busted, call);
    if (edits >= 1 && edits <= 2) return busted;
  }
}

std::string bustCall(Random& random, const std::string& call) {
  const std::size_t slash = call.find('/');
  std::string base = call.substr(0, slash);
  const std::string rest = slash == std::string::npos ? "" : call.substr(slash);
  const long edits = random.chance(0.8) ? 1 : 2;
  for (long e = 0; e < edits; ++e) {
    const auto at = static_cast<std::size_t>(random.below(static_cast<long>(base.size())));
    switch (random.below(4)) {
      case 0: {
        char c = letter(random);
        while (c == base[at]) c = letter(random);
        base[at] = c;
        break;
      }
      case 1:
        // Equal neighbours, or a last character, cannot be usefully swapped; a Q goes in instead,
        // or an X over a Q, so the edit always changes something.
        if (at + 1 < base.size() && base[at] != base[at + 1]) std::swap(base[at], base[at + 1]);
        else base[at] = base[at] == 'Q' ? 'X' : 'Q';
        break;
      case 2:
        // The shortest calls, such as "K1A", have three characters; not cutting those keeps at
        // least one position to draw.
        if (base.size() > 3) base.erase(at, 1);
        else base[at] = base[at] == 'Z' ? 'Y' : 'Z';
        break;
      default: base.insert(at, 1, letter(random)); break;
    }
  }
  return base + rest;
}

// The exchange logged with one digit wrong.
std::string bustMulti(Random& random, const std::string& multi) {
  std::string busted = multi;
  const auto at = static_cast<std::size_t>(random.below(static_cast<long>(busted.size())));
  char c = static_cast<char>('0' + random.below(10));
  while (c == busted[at]) c = static_cast<char>('0' + random.below(10));
  busted[at] = c;
  return busted;
}

bool keepsExchanges(const std::string& format) { return format != "text"; }

std::string fileEnding(const std::string& format) {
  if (format == "zlo" || format == "zlox" || format == "lg8" || format == "all" ||
      format == "adi" || format == "adx")
    return "." + format;
  if (format == "cabrillo") return ".cbr";
  return ".txt";  // the fixed-column text, CTESTWIN's text and the log sheet, by their content
}

// The contacts each pair of stations had: the bands as bits, and for a certain truth the
// minutes too.
struct PairContacts {
  std::uint16_t bands = 0;
  std::vector<int> minutes;
};

std::uint64_t pairKey(long a, long b) {
  if (a > b) std::swap(a, b);
  return static_cast<std::uint64_t>(a) << 32 | static_cast<std::uint64_t>(b);
}

// Picks from the running sums of weights.
long pickWeighted(Random& random, const std::vector<double>& sums) {
  const double x = random.unit() * sums.back();
  // Weights 1, 2, 3 have the sums 1, 3, 6, and x = 2.5 gives index 1. unit() is below 1, so x is
  // below the last sum and the index stays in range.
  return static_cast<long>(std::upper_bound(sums.begin(), sums.end(), x) - sums.begin());
}

}  // namespace

GeneratedContest generateCrossContest(const ContestPlan& plan) {
  GeneratedContest contest;
  // Every draw comes from this sequence, so one added, dropped or moved changes what follows for
  // the same seed.
  Random random(plan.seed);
  // With one log, every partner drawn among the logs would be the station itself and skipped.
  const long logCount = std::max(2L, plan.logs);
  const long silentCount = std::max(0L, plan.silentStations);
  const std::vector<std::string> calls = makeCalls(random, logCount + silentCount, plan);
  const std::vector<std::string> everyFormat(std::begin(kFormatNames), std::end(kFormatNames));
  const std::vector<std::string>& formats = plan.formats.empty() ? everyFormat : plan.formats;

  for (long i = 0; i < logCount + silentCount; ++i) {
    Station& station = contest.stations.emplace_back();
    station.call = calls[static_cast<std::size_t>(i)];
    char multi[48];
    std::snprintf(multi, sizeof multi, "%02ld%02ld", 10 + random.below(38), 1 + random.below(99));
    station.multi = multi;
    station.power = "HMLP"[random.below(4)];
    station.exchange = station.multi + station.power;
    if (i < logCount) {
      station.log = i;
      ContestLog& log = contest.logs.emplace_back();
      log.station = i;
      log.format = formats[static_cast<std::size_t>(i) % formats.size()];
      std::string name = station.call;
      std::replace(name.begin(), name.end(), '/', '_');
      log.fileName = name + fileEnding(log.format);
    }
  }

  // Clocks: a few logs far off, a few a little.
  std::vector<int> clock(static_cast<std::size_t>(logCount), 0);
  for (long i = 0; i < logCount; ++i) {
    if (i < plan.farClockLogs) clock[static_cast<std::size_t>(i)] = kFarClockMinutes;
    else if (i < plan.farClockLogs + plan.nearClockLogs)
      clock[static_cast<std::size_t>(i)] =
          static_cast<int>((1 + random.below(4)) * (random.chance(0.5) ? 1 : -1));
  }

  // How busy each log is: a few very busy ones, many small ones, as in a large contest.
  std::vector<double> sums;
  double sum = 0;
  for (long i = 0; i < logCount; ++i) {
    // Certain contests give the logs weights 1, 2, 3 in turn. Otherwise the weight falls with the
    // index: log 0 divides by 20 to the power 0.7, about 8.1, and log 7980 by about 540, so log 0
    // is drawn some 66 times as often.
    sum += plan.certain ? 1.0 + static_cast<double>(i % 3)
                        : 1.0 / std::pow(static_cast<double>(i) + 20.0, 0.7);
    sums.push_back(sum);
  }

  std::unordered_map<std::uint64_t, PairContacts> pairs;
  const auto addQso = [&contest](long log, LoggedQso qso) -> LoggedQso& {
    std::vector<LoggedQso>& qsos = contest.logs[static_cast<std::size_t>(log)].qsos;
    // The id stays with the QSO when the log is sorted later. The reference returned holds only
    // until the next QSO is added to the same log, since the vector may move.
    qso.id = static_cast<std::int32_t>(qsos.size());
    ++contest.qsos;
    return qsos.emplace_back(qso);
  };
  // A free band for the pair at the minute, or -1.
  const auto freeBand = [&](long a, long b, int band, int minute) {
    PairContacts& pair = pairs[pairKey(a, b)];
    if (plan.certain)
      for (const int other : pair.minutes)
        if (std::abs(other - minute) < kPairApart) return -1;
    // Goes round the bands once from the one asked for: from 5, with 5 and 6 taken, it gives 0.
    for (int tries = 0; tries < kBandsUsed; ++tries, band = (band + 1) % kBandsUsed)
      if ((pair.bands & (1u << band)) == 0) return band;
    return -1;
  };
  const auto takeBand = [&](long a, long b, int band, int minute) {
    PairContacts& pair = pairs[pairKey(a, b)];
    pair.bands = static_cast<std::uint16_t>(pair.bands | (1u << band));
    if (plan.certain) pair.minutes.push_back(minute);
  };

  const auto contact = [&](long a, long b, int minute, int band, bool phone) {
    const auto logged = [&](long log, long worked, int bandLogged, Truth truth) {
      LoggedQso qso;
      qso.minute = minute + (log < logCount ? clock[static_cast<std::size_t>(log)] : 0);
      qso.station = static_cast<std::int32_t>(worked);
      qso.band = static_cast<std::uint8_t>(bandLogged);
      qso.phone = phone;
      qso.truth = truth;
      return qso;
    };
    // Taken for mistaken contacts too, so that no later contact of the pair on this band can
    // supply a partner to a QSO meant to have none.
    takeBand(a, b, band, minute);
    if (b >= logCount) {
      addQso(a, logged(a, b, band, kSilent));
      return;
    }
    // One side (a) errs, if any.
    if (random.chance(0.5)) std::swap(a, b);
    // Right and near clocks differ by 8 minutes at most, a far one from them by 31 to 39, so 20
    // parts the cases. Two far clocks agree with each other and go on below.
    const bool farApart =
        clock[static_cast<std::size_t>(a)] - clock[static_cast<std::size_t>(b)] >= 20 ||
        clock[static_cast<std::size_t>(b)] - clock[static_cast<std::size_t>(a)] >= 20;
    const auto link = [&](long first, LoggedQso& one, long second, LoggedQso& other) {
      one.partnerLog = static_cast<std::int32_t>(second);
      one.partnerId = other.id;
      other.partnerLog = static_cast<std::int32_t>(first);
      other.partnerId = one.id;
    };
    if (farApart) {
      LoggedQso& one = addQso(a, logged(a, b, band, kTime));
      LoggedQso& other = addQso(b, logged(b, a, band, kTime));
      link(a, one, b, other);
      return;
    }
    const bool exchanges = keepsExchanges(contest.logs[static_cast<std::size_t>(a)].format) &&
                           keepsExchanges(contest.logs[static_cast<std::size_t>(b)].format);
    // One draw serves all the mistakes, each taking the next slice of 0 to 1. By default r = 0.05
    // is past the 0.03 of a miss, is cut to 0.02 and so falls within the 0.03 of a busted call.
    double r = random.unit();
    const auto mistake = [&r](double chance) {
      if (r < chance) return true;
      r -= chance;
      return false;
    };
    // a's QSO logs the text where b's call or multiplier should stand; b's is right.
    const auto linkMiscopied = [&](Truth mine, Truth theirs, std::string text) {
      LoggedQso qso = logged(a, b, band, mine);
      contest.texts.push_back(std::move(text));
      // Only the text is wrong: station still names the one really worked, from which truthOf
      // takes the right call.
      qso.text = static_cast<std::int32_t>(contest.texts.size() - 1);
      LoggedQso& one = addQso(a, qso);
      LoggedQso& other = addQso(b, logged(b, a, band, theirs));
      link(a, one, b, other);
    };
    if (mistake(plan.missChance)) {
      addQso(a, logged(a, b, band, kNil));
    } else if (mistake(plan.bustedCallChance)) {
      linkMiscopied(kBustedCall, kPartnerBustedCall,
                    bustCallPlainly(random, contest.stations[static_cast<std::size_t>(b)].call));
    } else if (mistake(plan.bustedExchangeChance) && exchanges) {
      linkMiscopied(kBustedExchange, kPartnerBustedExchange,
                    bustMulti(random, contest.stations[static_cast<std::size_t>(b)].multi));
    } else if (const int other = freeBand(a, b, (band + 1) % kBandsUsed, -kPairApart * 100);
               mistake(plan.wrongBandChance) && other >= 0) {
      // The minute -15000 is 150 or more from every real one, so it passes freeBand's time test
      // and blocks no later contact; in a certain contest it does stop a second wrong band for the
      // pair. Taking the band keeps a real contact from landing there and matching the wrong
      // entry.
      takeBand(a, b, other, -kPairApart * 100);
      LoggedQso& one = addQso(a, logged(a, b, other, kBandMode));
      LoggedQso& two = addQso(b, logged(b, a, band, kBandMode));
      link(a, one, b, two);
    } else if (mistake(plan.dupeChance)) {
      LoggedQso& one = addQso(a, logged(a, b, band, kGood));
      LoggedQso& two = addQso(b, logged(b, a, band, kGood));
      link(a, one, b, two);
      // Added after link, as a further QSO in a's log may move the first one. It is 1 to 5 minutes
      // later, so it sorts behind it, and it has no partner.
      LoggedQso again = logged(a, b, band, kDupe);
      again.minute += static_cast<int>(1 + random.below(5));
      addQso(a, again);
    } else if (mistake(plan.invalidChance)) {
      // The check refuses a's entry, so b's, though rightly logged, has nothing to match and is a
      // nil.
      addQso(a, logged(a, b, band, kInvalid));
      addQso(b, logged(b, a, band, kNil));
    } else {
      LoggedQso& one = addQso(a, logged(a, b, band, kGood));
      LoggedQso& two = addQso(b, logged(b, a, band, kGood));
      link(a, one, b, two);
    }
  };

  // The first log claims a QSO with every station of the contest on every band, none of which
  // the others logged.
  if (plan.oneLogWorksEveryone)
    for (long b = 1; b < logCount + silentCount; ++b)
      for (int band = 0; band < kBandsUsed; ++band) {
        const int minute = plan.oneMinute ? 600 : static_cast<int>(random.below(kContestMinutes));
        // With all seven bands taken, the draws below find none free for log 0, so nothing it
        // claims here is confirmed.
        takeBand(0, b, band, minute);
        LoggedQso qso;
        qso.minute = minute + clock[0];
        qso.station = static_cast<std::int32_t>(b);
        qso.band = static_cast<std::uint8_t>(band);
        qso.truth = b < logCount ? kNil : kSilent;
        addQso(0, qso);
      }
  // Draws fail once pairs run out of bands or minutes, and this bound then ends the loop with
  // fewer QSOs than planned. A contact adds one to three, so the total can also pass the plan by
  // two.
  const long most = std::max(0L, plan.qsos) * 20 + 1000;
  const long rareFirst = std::max(1L, silentCount - silentCount / 4);
  long rareNext = rareFirst;
  for (long tries = 0; contest.qsos < plan.qsos && tries < most; ++tries) {
    const long a = pickWeighted(random, sums);
    long b = 0;
    if (silentCount > 0 && random.chance(plan.silentChance)) {
      // The last quarter of the stations without a log are worked once each (uniques), while
      // they last; the others often, u squared favouring the first.
      if (rareNext < silentCount && random.chance(0.1)) {
        b = logCount + rareNext++;
      } else {
        // With 9 such stations u = 0.5 gives 0.25 * 9 = 2.25, so half the draws fall on roughly
        // the first quarter of them.
        const double u = random.unit();
        b = logCount +
            std::min(rareFirst - 1, static_cast<long>(u * u * static_cast<double>(rareFirst)));
      }
    } else {
      b = pickWeighted(random, sums);
      // contact keeps a reference into each of two logs and links them, which needs a and b to
      // differ.
      if (b == a) continue;
    }
    const int minute = plan.oneMinute ? 600 : static_cast<int>(random.below(kContestMinutes));
    const int band = freeBand(a, b, static_cast<int>(random.below(kBandsUsed)), minute);
    if (band < 0) continue;
    contact(a, b, minute, band, random.chance(0.3));
  }

  // Log order: by the log's clock, a dupe after the QSO it repeats.
  contest.logsWorking.assign(contest.stations.size(), 0);
  for (ContestLog& log : contest.logs) {
    std::stable_sort(log.qsos.begin(), log.qsos.end(),
                     [](const LoggedQso& x, const LoggedQso& y) { return x.minute < y.minute; });
    // Partner links hold ids, which sorting does not touch; this table turns an id into the number
    // in the file. Ids 0 and 1 made at minutes 300 and 120 get numbers 2 and 1.
    log.numberOfId.assign(log.qsos.size(), 0);
    std::unordered_set<std::int32_t> worked;
    // Counts a log once for a station, however many QSOs they had, and by the station really
    // worked, not a busted call.
    for (const LoggedQso& qso : log.qsos)
      if (worked.insert(qso.station).second)
        ++contest.logsWorking[static_cast<std::size_t>(qso.station)];
    for (std::size_t i = 0; i < log.qsos.size(); ++i)
      log.numberOfId[static_cast<std::size_t>(log.qsos[i].id)] = static_cast<std::int32_t>(i + 1);
  }
  return contest;
}

bool writeContestLog(const GeneratedContest& contest, std::size_t index, std::string& bytes) {
  const ContestLog& log = contest.logs[index];
  const Station& own = contest.stations[static_cast<std::size_t>(log.station)];
  const LogQsos qsos{
      static_cast<long>(log.qsos.size()), own.call,
      [&](const std::function<void(const GeneratedQso&)>& take) {
        // Inside the function, so that each run over the log starts afresh with serial 1.
        std::unordered_set<std::string> multis;  // band and multiplier made so far
        long serial = 0;
        for (const LoggedQso& logged : log.qsos) {
          const Station& worked = contest.stations[static_cast<std::size_t>(logged.station)];
          // Only linkMiscopied sets a text, on the busted call or exchange itself, so the two
          // reads below never meet a null. The partner's entry has none.
          const std::string* text =
              logged.text >= 0 ? &contest.texts[static_cast<std::size_t>(logged.text)] : nullptr;
          GeneratedQso qso;
          // Minute 180 gives 1260 + 180 = 1440, so day 2 at 00:00; a slow clock's -4 gives 1256,
          // day 1 at 20:56.
          const int at = kStartMinuteOfDay + logged.minute;
          qso.month = 6;
          qso.day = 1 + at / kContestMinutes;
          qso.hour = at % kContestMinutes / 60;
          qso.minute = at % 60;
          qso.call = logged.truth == kBustedCall ? std::string_view(*text) : worked.call;
          qso.band = logged.band;
          qso.mode = logged.phone ? "SSB" : "CW";
          qso.serial = ++serial;
          qso.sent = own.exchange;
          qso.rst = logged.phone ? "59" : "599";
          qso.multi = logged.truth == kBustedExchange ? std::string_view(*text) : worked.multi;
          qso.power = worked.power;
          qso.newMulti =
              multis.insert(std::to_string(logged.band) + "|" + std::string(qso.multi)).second;
          qso.slip = logged.truth == kInvalid ? Slip::band : Slip::none;
          take(qso);
        }
      }};
  return writeFormatLog(log.format, qsos, bytes);
}

std::vector<TruthQso> truthOf(const GeneratedContest& contest, std::size_t index) {
  const std::vector<std::int32_t>& logsWith = contest.logsWorking;
  constexpr std::array<const char*, 11> kNames = {"",
                                                  "nil",
                                                  "busted-call",
                                                  "partner-busted-call",
                                                  "busted-exchange",
                                                  "partner-busted-exchange",
                                                  "band-mode",
                                                  "time",
                                                  "dupe",
                                                  "invalid",
                                                  ""};
  std::vector<TruthQso> truth;
  for (const LoggedQso& qso : contest.logs[index].qsos) {
    TruthQso& one = truth.emplace_back();
    if (qso.truth == kSilent) {
      // This log is counted too, so 1 means that no other has the station.
      one.problems.push_back(logsWith[static_cast<std::size_t>(qso.station)] > 1 ? "no-log"
                                                                                 : "unique");
    } else if (qso.truth != kGood) {
      one.problems.push_back(kNames[qso.truth]);
    }
    if (qso.truth == kBustedCall)
      one.rightCall = contest.stations[static_cast<std::size_t>(qso.station)].call;
    if (qso.partnerLog >= 0) {
      one.partnerLog = qso.partnerLog;
      one.partnerQso = contest.logs[static_cast<std::size_t>(qso.partnerLog)]
                           .numberOfId[static_cast<std::size_t>(qso.partnerId)];
    }
  }
  return truth;
}

}  // namespace telvor::bench
