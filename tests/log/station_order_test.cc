#include "log/station_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "log/qso_checker.h"
#include "model/run_settings.h"
#include "model/station_table.h"
#include "support/record_fields.h"
#include "tally/band_stats.h"
#include "tally/time_chart.h"

namespace telvor {
namespace {

TEST(OrderKey, PrefixRankAndCallArea) {
  struct Case {
    const char* call;
    std::int16_t key;
    std::int16_t keyWithAhr;
  };
  const Case cases[] = {
      {"JA1AB", 0, 0},        {"JA1", 0, 0},          {"JA1ABC", 1, 1},
      {"JA1ABCDEFG", 1, 1},   {"JA2ABC", 257, 257},   {"JA9ABC", 2049, 2049},
      {"JA0ABC", 2561, 2561}, {"JA0AB", 2560, 2560},  {"JH1ABC", 10, 2},
      {"JR1ABC", 20, 3},      {"JH0ABC", 2570, 2562}, {"JB1ABC", 4, 4},
      {"JE1ABC", 7, 7},       {"JS3ABC", 533, 533},   {"JS0ABC", 2581, 2581},
      {"7J1ABC", 64, 64},     {"7J0ABC", 2624, 2624}, {"8J1ABC", 192, 192},
      {"8N3ABC", 704, 704},   {"7K1ABC", 128, 128},   {"7N1ABC", 131, 131},
      {"7K2ABC", 132, 132},   {"7M4ABC", 142, 142},   {"7K0ABC", 168, 168},
      {"JT1ABC", 3072, 3072}, {"JAXABC", 3072, 3072}, {"JHXABC", 3072, 3072},
      {"7JXABC", 3072, 3072}, {"7O1ABC", 3072, 3072}, {"8I1ABC", 3072, 3072},
      {"8O1ABC", 3072, 3072}, {"ja1abc", 3072, 3072}, {"W1AW", 3072, 3072},
      {"JA", 3072, 3072},     {"J", 3072, 3072},      {"", 3072, 3072},
  };
  RunSettings plain;
  RunSettings ahr;
  ahr.ahrOrder = true;
  for (const Case& c : cases) {
    EXPECT_EQ(computeOrderKey(c.call, plain), c.key) << c.call;
    EXPECT_EQ(computeOrderKey(c.call, ahr), c.keyWithAhr) << c.call << " with ahrOrder";
  }
}

StationRecord station(const char* call, Count bands, Count qsos, std::int16_t key) {
  StationRecord record;
  std::strcpy(record.call, call);
  record.bandCount = bands;
  record.qsoCount = qsos;
  record.orderKey = key;
  return record;
}

std::vector<std::string> callsOf(std::span<const StationRecord> stations) {
  std::vector<std::string> calls;
  for (const StationRecord& s : stations) calls.emplace_back(s.call);
  return calls;
}

// A table of these stations, met in the order given, each with its counts and key.
StationTable tableOf(std::span<const StationRecord> stations) {
  StationTable table;
  for (const StationRecord& s : stations) {
    const CallKey key = callKey(s.call);
    EXPECT_EQ(findStation(table, key), nullptr) << s.call << " twice";
    StationRecord* added =
        findOrAddStation(table, key, s.loggedCall, [&s](const char*) { return s.orderKey; });
    if (added == nullptr) {
      ADD_FAILURE() << "no room for " << s.call;
      continue;
    }
    const std::uint32_t number = added->number;
    *added = s;
    added->number = number;
  }
  return table;
}

// The two stations in report order, from a table that met them the other way round.
std::vector<std::string> orderOfTwo(const StationRecord& first, const StationRecord& second,
                                    bool rankByQsos) {
  const StationRecord met[] = {second, first};
  return callsOf(orderStations(tableOf(met), rankByQsos));
}

TEST(OrderStations, CountsThenKeyThenCall) {
  struct Case {
    StationRecord first;  // stands before `second` with the given rankByQsos
    StationRecord second;
    bool rankByQsos;
  };
  const Case cases[] = {
      {station("JA1ZZZ", 3, 3, 1), station("JA1AAA", 2, 5, 1), false},
      {station("JA1AAA", 2, 5, 1), station("JA1ZZZ", 3, 3, 1), true},
      {station("JA1ZZZ", 2, 3, 1), station("JA1AAA", 2, 2, 1), false},
      {station("JA1ZZZ", 3, 2, 1), station("JA1AAA", 2, 2, 1), true},
      {station("JE1ABC", 2, 2, 7), station("JA2ABC", 2, 2, 257), false},
      {station("JA1ABC", 2, 2, 1), station("JA1ABD", 2, 2, 1), false},
      {station("JA0ZZZ", 2, 2, 2561), station("AAAA", 2, 2, kUnrankedKey), false},
      {station("W1AW", 2, 2, kUnrankedKey), station("W1AWX", 2, 2, kUnrankedKey), false},
      {station("JA1ABCDEF", 2, 2, 1), station("JA1ABCDEFG", 2, 2, 1), false},
      {station("JA1ABCDEFF", 2, 2, 1), station("JA1ABCDEFG", 2, 2, 1), false},
      // Calls compare as unsigned codes: a byte above 127 comes after every letter.
      {station("WA", 1, 1, kUnrankedKey), station("W\xC0", 1, 1, kUnrankedKey), false},
      {station("JA1ABCDE\xC0", 1, 1, 1), station("JA1ABCDE\xC1", 1, 1, 1), false},
      // Counts compare by their full values, not cut to 16 bits.
      {station("JA1ZZZ", 1, 70000, 1), station("JA1AAA", 1, 4464, 1), false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> expected = {c.first.call, c.second.call};
    EXPECT_EQ(orderOfTwo(c.first, c.second, c.rankByQsos), expected) << "by QSOs " << c.rankByQsos;
    EXPECT_EQ(orderOfTwo(c.second, c.first, c.rankByQsos), expected) << "by QSOs " << c.rankByQsos;
  }
}

// Report order worked out plainly: a sort of (counts, key, call as unsigned bytes) tuples.
std::vector<std::string> referenceOrder(std::span<const StationRecord> stations, bool rankByQsos) {
  using Rank = std::tuple<Count, Count, std::int16_t, std::vector<unsigned char>, std::string>;
  std::vector<Rank> ranks;
  for (const StationRecord& s : stations) {
    const Count primary = rankByQsos ? s.qsoCount : s.bandCount;
    const Count secondary = rankByQsos ? s.bandCount : s.qsoCount;
    const std::vector<unsigned char> call(s.call, s.call + std::strlen(s.call));
    ranks.emplace_back(-primary, -secondary, s.orderKey, call, s.call);
  }
  std::sort(ranks.begin(), ranks.end());
  std::vector<std::string> order;
  order.reserve(ranks.size());
  for (const Rank& rank : ranks) order.push_back(std::get<4>(rank));
  return order;
}

std::string describe(std::span<const StationRecord> stations) {
  std::string text;
  for (const StationRecord& s : stations)
    text += std::string(s.call) + "(" + std::to_string(s.bandCount) + "/" +
            std::to_string(s.qsoCount) + "," + std::to_string(s.orderKey) + ") ";
  return text;
}

// The first departure from report order met while random logs are checked, or "".
std::string firstDisorderInRandomLogs() {
  // Raw call fields: several spellings of one station, case twins, unranked and blank calls.
  const char* const calls[] = {
      "JA1ABC", "  JA1ABC", "JA1ABC/1", "KH0/JA1ABC", "ja1abc", "JA1AB",    "JA1ABD",  "JH1XYZ",
      "JR1XYZ", "JE1ABC",   "JA2ABC",   "JA0ABC",     "7K1AAA", "7N3AAA",   "7J1AAA",  "8J2ZZ",
      "8N1ABC", "W1AW",     "W1AWX",    "",           "/",      "JS3ABC/P", "JA1 ABC", "7K1AAA/2",
  };
  const char* const bands[] = {"1.9", "3.5", "7", "14", "21", "28", "50", "144", "10G", "10", "18"};
  const char* const modes[] = {"CW", "SSB", "FM", "AM"};
  const char* const points[] = {"1", "2", "10", "00", " 1"};
  const char* const prefixes[] = {"JA", "JH", "JR", "JE", "7K", "7N", "8J", "W", "VK"};

  std::mt19937 random(20240611);
  for (int log = 0; log < 300; ++log) {
    RunSettings settings;
    settings.cwPhoneSeparate = random() % 2 == 1;
    settings.countDupes = random() % 2 == 1;
    settings.rankByQsos = random() % 2 == 1;
    settings.ahrOrder = random() % 2 == 1;
    settings.extraBands = random() % 2 == 1;
    settings.dropZeroPoint = random() % 2 == 1;
    CheckedLog checked;
    Console console;  // the message lines are not looked at
    // Every tenth log works enough stations for the table to grow several times.
    const int qsos = 1 + static_cast<int>(random() % (log % 10 == 0 ? 6000 : 400));
    for (int record = 0; record < qsos; ++record) {
      std::string call = calls[random() % std::size(calls)];
      if (random() % 2 == 0) {
        call = prefixes[random() % std::size(prefixes)];
        call += static_cast<char>('0' + random() % 10);
        for (auto letters = 1 + random() % 3; letters > 0; --letters)
          call += static_cast<char>('A' + random() % 4);
      }
      const QsoFields fields =
          recordFields("2105", call, random() % 2 ? "12" : "", bands[random() % std::size(bands)],
                       modes[random() % std::size(modes)], points[random() % std::size(points)]);
      checkQso(makeQsoRecord(fields, record + 2), checked, settings, console);
    }
    const std::string where = "log " + std::to_string(log) + ", rank " +
                              std::to_string(int{settings.rankByQsos}) + ", separate " +
                              std::to_string(settings.cwPhoneSeparate) + ", dupes " +
                              std::to_string(settings.countDupes) + "\n";
    if (log % 2 == 1) {
      // Without memory for the sort's own entries the stations are sorted in place instead.
      setStationAllocationHook([] { return false; });
      const StationList inPlace = orderStations(checked.stations, settings.rankByQsos);
      setStationAllocationHook(nullptr);
      const auto expected = referenceOrder(inPlace, settings.rankByQsos);
      if (callsOf(inPlace) != expected) return where + "ordered in place: " + describe(inPlace);
    }
    const StationList ordered = orderStations(std::move(checked.stations), settings.rankByQsos);
    const auto expected = referenceOrder(ordered, settings.rankByQsos);
    if (callsOf(ordered) != expected) return where + "ordered: " + describe(ordered);
    for (const StationRecord& s : ordered) {
      const Count worked = std::count_if(std::begin(s.bandModes), std::end(s.bandModes),
                                         [](std::uint8_t bandModes) { return bandModes != 0; });
      if (s.bandCount != worked) return where + s.call + ": bandCount off its band history";
    }
  }
  return "";
}

// Counts too large for the counting passes, or for one packed number, and order keys of either
// sign: the stations are sorted by comparing them otherwise, into the same order.
TEST(StationOrder, WideCountsAndNegativeKeysKeepTheOrder) {
  struct Station {
    const char* call;
    Count bands;
    Count qsos;
    std::int16_t key;
  };
  const Station stations[] = {
      {"JA1AAA", 2, Count{1} << 40, 1},
      {"JA1AAB", 2, 3, -5},
      {"JA1AAC", 2, 3, 7},
      {"JA1AAD", 3, 1, 0},
      {"JA1AAE", 2, 3, -5},
      {"JA1AAF", 1, Count{1} << 35, 0},
      {"JA1ABCDEFG", 2, 3, 7},
      {"JA1ABCDEFF", 2, 3, 7},
      {"JA1ABCDEF", 2, 3, 7},
      {"JA1AAG", 4, Count{1} << 62, 3},
  };
  for (const bool rankByQsos : {false, true}) {
    // The largest count let in: small ones, then past the counting passes, then past 64 bits.
    for (const Count largest : {Count{1000}, Count{1} << 40, Count{1} << 62}) {
      std::vector<StationRecord> met;
      for (const Station& s : stations)
        if (s.qsos <= largest) met.push_back(station(s.call, s.bands, s.qsos, s.key));
      const auto expected = referenceOrder(met, rankByQsos);
      EXPECT_EQ(callsOf(orderStations(tableOf(met), rankByQsos)), expected)
          << "by QSOs " << rankByQsos << ", counts up to " << largest;
    }
  }
}

// Many stations in a few groups equal in counts and order key, so that within a group only the
// calls order them: calls of every length, sharing their first characters or not, with bytes
// above 127, and many whose first eight characters are the same.
TEST(StationOrder, StationsEqualButForTheCallStandInCallOrder) {
  std::mt19937 random(7);
  const char alphabet[] = {'A', 'B', 'Z', '0', '1', '/', '\x7F', '\xC0', '\xFF'};
  const auto letters = [&](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += alphabet[random() % std::size(alphabet)];
    return text;
  };
  std::vector<std::string> calls;
  calls.reserve(2300);
  for (int i = 0; i < 2000; ++i) calls.push_back(letters(1 + random() % 10));
  for (int i = 0; i < 300; ++i) calls.push_back("JA1ABCDE" + letters(random() % 3));
  std::sort(calls.begin(), calls.end());
  calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
  std::shuffle(calls.begin(), calls.end(), random);
  std::vector<StationRecord> met;
  for (const std::string& call : calls) {
    // The calls that begin alike all in one group.
    const bool alike = call.rfind("JA1ABCDE", 0) == 0;
    met.push_back(station(call.c_str(), alike ? 2 : 1 + Count(random() % 2),
                          alike ? 3 : 3 + Count(random() % 2), 7));
  }
  for (const bool rankByQsos : {false, true})
    EXPECT_EQ(callsOf(orderStations(tableOf(met), rankByQsos)), referenceOrder(met, rankByQsos))
        << "by QSOs " << rankByQsos;
}

TEST(StationOrder, OrderedOnceEqualsAPlainSortOfCountsKeyAndCall) {
  testing::internal::CaptureStdout();  // dupe, zero-point and check-call lines
  const std::string disorder = firstDisorderInRandomLogs();
  std::fflush(stdout);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(disorder, "");
}

}  // namespace
}  // namespace telvor
