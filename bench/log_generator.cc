#include "log_generator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bench_random.h"

namespace telvor::bench {

namespace {

// The contest bands as they are written in the log, and how busy each is at night and by
// day: the low bands carry the night, the high HF bands the day, VHF and up both.
constexpr std::array<const char*, 13> kBandTexts = {
    "1.9", "3.5", "7", "14", "21", "28", "50", "144", "430", "1200", "2400", "5600", "10G"};
constexpr std::array<double, 13> kNightBandWeights = {4, 10, 14, 2, 1, 1, 3, 6, 5, 2, 1, 0.5, 0.5};
constexpr std::array<double, 13> kDayBandWeights = {0.5, 3, 10, 10, 10, 6, 6, 6, 5, 2, 1, 0.5, 0.5};
constexpr int kFirstVhfBand = 6;  // 50 MHz: FM and AM become usual from here up

// QSOs per clock hour, from the 21:00 start round to 20:00 the next evening: a busy
// opening, a thin stretch in the small hours, a second wind in the morning.
constexpr std::array<double, 24> kHourWeights = {10, 9, 8, 6, 4, 2, 1, 1, 3, 6, 8, 9,
                                                 9,  8, 7, 6, 6, 6, 7, 7, 6, 7, 8, 9};
constexpr int kStartHour = 21;

// Prefixes of Japanese calls, the common ones first, and the area digits.
constexpr std::array<std::string_view, 22> kPrefixes = {
    "JA", "JH", "JR", "JE", "JF", "JG", "JI", "JJ", "JK", "JL", "JM",
    "JN", "JO", "JP", "JQ", "JS", "7K", "7L", "7M", "7N", "8J", "JD"};
constexpr std::array<double, 22> kPrefixWeights = {14, 10, 9, 7, 6, 6, 5, 4, 4, 4,   3,
                                                   3,  3,  2, 2, 2, 3, 3, 2, 2, 0.5, 0.3};
constexpr std::array<double, 10> kAreaWeights = {3, 30, 12, 10, 5, 4, 6, 5, 6, 4};  // 0 to 9

constexpr std::array<std::string_view, 6> kPortableSuffixes = {"/1", "/3",   "/0",
                                                               "/P", "/QRP", "/M"};

enum class ModeHabit { kCwOnly, kPhoneOnly, kBoth };

struct Station {
  std::string call;    // reduced call
  std::string suffix;  // portable designator, or empty
  bool suffixSometimesDropped = false;
  std::string multi;  // prefecture and city number
  char power = 'M';
  ModeHabit habit = ModeHabit::kBoth;
};

char randomLetter(Random& random) { return static_cast<char>('A' + random.below(26)); }

std::string makeCall(Random& random) {
  std::string call(kPrefixes[random.pick(kPrefixWeights)]);
  const int area = static_cast<int>(random.pick(kAreaWeights));
  call += static_cast<char>('0' + area);
  // Old two-letter calls still turn up among the JA stations.
  const int letters = call[1] == 'A' && random.chance(0.2) ? 2 : 3;
  for (int i = 0; i < letters; ++i) call += randomLetter(random);
  return call;
}

// The multiplier of a station: a prefecture of its call area and a city in it.
std::string makeMulti(Random& random, const std::string& call) {
  const int area = call[2] - '0';
  const int prefecture = 1 + (area * 5 + static_cast<int>(random.below(5))) % 47;
  const int city = 1 + static_cast<int>(random.below(20));
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d", prefecture, city);
  return text;
}

// About as many distinct Japanese calls as the prefixes, areas and suffixes above allow,
// with room to spare so that drawing new ones never stalls.
constexpr long kMaxStations = 2'000'000;

std::vector<Station> makeStations(Random& random, long count) {
  std::vector<Station> stations;
  stations.reserve(static_cast<std::size_t>(count));
  std::unordered_set<std::string> taken;
  while (static_cast<long>(stations.size()) < count) {
    Station station;
    station.call = makeCall(random);
    if (!taken.insert(station.call).second) continue;
    if (random.chance(0.08)) {
      station.suffix = kPortableSuffixes[static_cast<std::size_t>(
          random.below(static_cast<long>(kPortableSuffixes.size())))];
      station.suffixSometimesDropped = random.chance(0.3);
    }
    station.multi = makeMulti(random, station.call);
    station.power = "HMLP"[random.below(4)];
    const double habit = random.unit();
    station.habit = habit < 0.4   ? ModeHabit::kCwOnly
                    : habit < 0.7 ? ModeHabit::kPhoneOnly
                                  : ModeHabit::kBoth;
    stations.push_back(std::move(station));
  }
  return stations;
}

// Which station each QSO is with: every station once (as far as the records go), the rest
// drawn so that a few stations are worked very often and most only now and then; then
// shuffled into the order of the contest.
std::vector<long> makeQsoPartners(Random& random, long records, long stations) {
  std::vector<long> partners;
  partners.reserve(static_cast<std::size_t>(records));
  for (long i = 0; i < std::min(records, stations); ++i) partners.push_back(i);
  while (static_cast<long>(partners.size()) < records) {
    const double u = random.unit();
    partners.push_back(
        std::min(stations - 1, static_cast<long>(u * u * u * static_cast<double>(stations))));
  }
  for (long i = records - 1; i > 0; --i)
    std::swap(partners[static_cast<std::size_t>(i)],
              partners[static_cast<std::size_t>(random.below(i + 1))]);
  return partners;
}

const char* pickMode(Random& random, const Station& station, int band) {
  bool cw;
  switch (station.habit) {
    case ModeHabit::kCwOnly: cw = true; break;
    case ModeHabit::kPhoneOnly: cw = false; break;
    default: cw = random.chance(0.5); break;
  }
  if (cw) return "CW";
  if (band < kFirstVhfBand) return random.chance(0.01) ? "AM" : "SSB";
  const double u = random.unit();
  return u < 0.5 ? "FM" : u < 0.98 ? "SSB" : "AM";
}

bool isNight(int hour) { return hour >= 21 || hour < 6; }

constexpr std::array<std::string_view, 8> kMemos = {"QSB",    "QRM", "NEW", "QRP?",
                                                    "599 BK", "CQ",  "S&P", "TNX"};

constexpr std::size_t kHeaderLength = 76;

// Column titles over the columns they name; only the length of this line matters.
std::string headerLine() {
  struct Title {
    std::size_t column;
    std::string_view text;
  };
  constexpr Title kTitles[] = {{0, "MON"},   {4, "DAY"},   {8, "TIME"},   {13, "CALL"},
                               {24, "SENT"}, {36, "RCVD"}, {50, "MULTI"}, {58, "BAND"},
                               {64, "MOD"},  {68, "PT"},   {71, "MEMO"}};
  std::string header(kHeaderLength, ' ');
  for (const Title& title : kTitles) header.replace(title.column, title.text.size(), title.text);
  return header + "\n";
}

}  // namespace

std::string_view contestBandText(int band) {
  return band >= 0 && band < kContestBands ? kBandTexts[static_cast<std::size_t>(band)] : "";
}

void generateContest(const LogShape& shape, const std::function<void(const ContestLine&)>& take) {
  const long records = std::max(0L, shape.records);
  const long stationCount = std::clamp(shape.stations, 1L, kMaxStations);
  Random random(shape.seed);
  const std::vector<Station> stations = makeStations(random, stationCount);
  const std::vector<long> partners = makeQsoPartners(random, records, stationCount);

  // QSOs in each clock hour, in proportion to the hour weights; the rounding is made up in
  // the busiest hour.
  std::array<long, 24> perHour{};
  double weightSum = 0;
  for (double w : kHourWeights) weightSum += w;
  long assigned = 0;
  for (std::size_t h = 0; h < perHour.size(); ++h) {
    perHour[h] = static_cast<long>(static_cast<double>(records) * kHourWeights[h] / weightSum);
    assigned += perHour[h];
  }
  perHour[0] += records - assigned;

  std::unordered_set<std::string> multisWorked;  // band and multiplier
  int band = 2;                                  // the evening starts on 7 MHz
  long serial = 0;
  const double bandChangeChance = 1.0 / std::max(20.0, static_cast<double>(records) / 60.0);
  char comment[32];
  std::string call;

  for (int h = 0; h < 24; ++h) {
    const int hour = (kStartHour + h) % 24;
    const int day = kStartHour + h >= 24 ? 2 : 1;
    for (long q = 0; q < perHour[static_cast<std::size_t>(h)]; ++q) {
      const int minute = static_cast<int>(q * 60 / perHour[static_cast<std::size_t>(h)]);
      if (random.chance(bandChangeChance)) {
        const int previous = band;
        do {
          band = static_cast<int>(random.pick(isNight(hour) ? kNightBandWeights : kDayBandWeights));
        } while (band == previous);
        std::snprintf(comment, sizeof comment, "; QSY %s",
                      kBandTexts[static_cast<std::size_t>(band)]);
        take(ContestLine{comment, {}});
      } else if (random.chance(0.002)) {
        take(ContestLine{random.chance(0.5) ? "; rig reset, check the last QSO" : "; break", {}});
      }

      const Station& station =
          stations[static_cast<std::size_t>(partners[static_cast<std::size_t>(serial)])];
      ++serial;
      call = station.call;
      if (!station.suffix.empty() && !(station.suffixSometimesDropped && random.chance(0.25)))
        call += station.suffix;
      const char* mode = pickMode(random, station, band);
      const bool cw = mode[0] == 'C';

      ContestLine line;
      GeneratedQso& qso = line.qso;
      qso.day = day;
      qso.hour = hour;
      qso.minute = minute;
      qso.call = call;
      qso.band = band;
      qso.mode = mode;
      qso.serial = serial;
      qso.rst = cw ? "599" : "59";
      qso.multi = station.multi;
      qso.power = station.power;
      const std::string bandText = kBandTexts[static_cast<std::size_t>(band)];
      qso.newMulti = multisWorked.insert(bandText + "|" + station.multi).second;
      qso.points = random.chance(0.003) ? 0 : 1;
      // Now and then a slip of the keyboard, for the checker to refuse.
      if (random.chance(0.001)) {
        constexpr Slip kSlips[] = {Slip::time, Slip::band, Slip::mode, Slip::points};
        qso.slip = kSlips[random.below(4)];
      }
      if (random.chance(0.05))
        qso.memo = kMemos[static_cast<std::size_t>(random.below(static_cast<long>(kMemos.size())))];
      take(line);
    }
  }
}

std::string fixedColumnHeader() { return headerLine(); }

void appendFixedColumnLine(std::string& log, const GeneratedQso& qso) {
  char line[160];
  char time[8];
  std::snprintf(time, sizeof time, "%02d%02d", qso.hour, qso.minute);
  char sent[32];
  char received[32];
  const std::string rst(qso.rst);
  const std::string multi(qso.multi);
  if (qso.sent.empty()) std::snprintf(sent, sizeof sent, "%s%03ld", rst.c_str(), qso.serial);
  else std::snprintf(sent, sizeof sent, "%s%.20s", rst.c_str(), std::string(qso.sent).c_str());
  std::snprintf(received, sizeof received, "%s%s%c", rst.c_str(), multi.c_str(), qso.power);
  std::string bandField(kBandTexts[static_cast<std::size_t>(qso.band)]);
  std::string modeField(qso.mode);
  const char* points = qso.points == 0 ? "0" : "1";
  switch (qso.slip) {
    case Slip::none: break;
    case Slip::time: time[1] = 'O'; break;
    case Slip::band: bandField = "145"; break;
    case Slip::mode: modeField = "CWW"; break;
    case Slip::points: points = " 1"; break;
  }
  const std::string call(qso.call);
  const std::string memo(qso.memo);
  std::snprintf(line, sizeof line, "%3d%4d %.4s %-10s %-12s%-14s%6s  %4s  %-3s %-2s%s\n", qso.month,
                qso.day, time, call.c_str(), sent, received, qso.newMulti ? multi.c_str() : "",
                bandField.c_str(), modeField.c_str(), points, memo.c_str());
  log += line;
}

std::string generateLog(const LogShape& shape) {
  std::string log = headerLine();
  log.reserve(log.size() + static_cast<std::size_t>(std::max(0L, shape.records)) * 80);
  log += "; all band, single operator, generated log\n";
  generateContest(shape, [&](const ContestLine& entry) {
    if (!entry.comment.empty()) {
      log += entry.comment;
      log += '\n';
      return;
    }
    appendFixedColumnLine(log, entry.qso);
  });
  return log;
}

std::string generateCallsLog(const std::vector<std::string>& calls) {
  std::string log = headerLine();
  log += "; one QSO with each station\n";
  char line[160];
  char sent[16];
  long serial = 0;
  for (const std::string& call : calls) {
    std::snprintf(sent, sizeof sent, "599%03ld", ++serial % 1000);
    std::snprintf(line, sizeof line, "%3d%4d %.4s %-10s %-12s%-14s%6s  %4s  %-3s %-2s\n", 6, 1,
                  "2100", call.c_str(), sent, "5991305M", "", "7", "CW", "1");
    log += line;
  }
  return log;
}

namespace {

// "JA1" and seven letters, the letters of `number` in base 26.
void callOfNumber(std::uint64_t number, char (&call)[16]) {
  std::memset(call, 0, sizeof call);
  std::memcpy(call, "JA1", 3);
  for (int i = 9; i >= 3; --i) {
    call[i] = static_cast<char>('A' + number % 26);
    number /= 26;
  }
}

// The hash of a reduced call, NUL-filled to 16 bytes, as the station table took it before its
// hash was keyed: the same for every run, so that a log could be made for it.
std::uint32_t unkeyedCallHash(const char (&text)[16]) {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, text, sizeof low);
  std::memcpy(&high, text + sizeof low, sizeof high);
  std::uint64_t hash = (low ^ std::rotl(high, 29)) * 0x9E3779B97F4A7C15ull;
  hash ^= hash >> 31;
  hash *= 0xBF58476D1CE4E5B9ull;
  hash ^= hash >> 29;
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

constexpr std::uint64_t kCallNumbers = 8031810176ull;  // 26^7

}  // namespace

std::vector<std::string> randomCalls(std::size_t count, std::uint64_t seed) {
  Random random(seed);
  std::unordered_set<std::uint64_t> taken;
  std::vector<std::string> calls;
  char call[16];
  while (calls.size() < count) {
    const std::uint64_t number = random.next() % kCallNumbers;
    if (!taken.insert(number).second) continue;
    callOfNumber(number, call);
    calls.emplace_back(call);
  }
  return calls;
}

std::vector<std::string> crowdingCalls(std::size_t count) {
  std::vector<std::string> calls;
  char call[16];
  for (std::uint64_t number = 0; calls.size() < count && number < kCallNumbers; ++number) {
    callOfNumber(number, call);
    if (unkeyedCallHash(call) >> 22 == 0) calls.emplace_back(call);
  }
  return calls;
}

}  // namespace telvor::bench
