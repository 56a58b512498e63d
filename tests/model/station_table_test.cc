#include "model/station_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace telvor {
namespace {

CallKey keyOf(const std::string& call) { return callKey(call); }

// The station of the call, added with order key 0 when the table has none.
StationRecord* add(StationTable& table, const std::string& call) {
  return findOrAddStation(table, keyOf(call), call.c_str(),
                          [](const char*) { return std::int16_t{0}; });
}

const StationRecord* find(const StationTable& table, const std::string& call) {
  return findStation(table, keyOf(call));
}

// Distinct calls of up to ten characters, many alike: the same tag and nearby first places
// happen among them as they do among a contest's calls.
std::vector<std::string> manyCalls(std::size_t count) {
  std::mt19937 random(11);
  std::vector<std::string> calls;
  std::set<std::string> seen;
  while (calls.size() < count) {
    std::string call = "J";
    call += static_cast<char>('A' + random() % 4);
    call += static_cast<char>('0' + random() % 10);
    for (auto letters = 1 + random() % 7; letters > 0; --letters)
      call += static_cast<char>('A' + random() % 26);
    if (seen.insert(call).second) calls.push_back(call);
  }
  return calls;
}

// Through many growths of the table every station stays findable under its call, with what it
// was given, numbered in the order it was met; a call never added is not found.
TEST(StationTable, StationsSurviveGrowingWithTheirNumbersAndCounts) {
  StationTable table;
  const std::vector<std::string> calls = manyCalls(40000);
  std::size_t added = 0;
  for (const std::string& call : calls) {
    StationRecord* station = add(table, call);
    ASSERT_NE(station, nullptr) << call;
    ++added;
    EXPECT_EQ(station->number, added);
    station->qsoCount = static_cast<Count>(added) * 3;
  }
  EXPECT_EQ(table.count, added);
  EXPECT_GE(table.places.capacity, added + added / 7);
  std::size_t number = 0;
  for (const std::string& call : calls) {
    ++number;
    const StationRecord* station = find(table, call);
    ASSERT_NE(station, nullptr) << call;
    EXPECT_EQ(add(table, call), station) << call << " added twice";
    EXPECT_STREQ(station->call, call.c_str());
    EXPECT_STREQ(station->loggedCall, call.c_str());
    EXPECT_EQ(station->number, number) << call;
    EXPECT_EQ(station->qsoCount, static_cast<Count>(number) * 3) << call;
  }
  EXPECT_EQ(table.count, added);
  EXPECT_EQ(find(table, "JA1QQQQQQQ"), nullptr);
  EXPECT_EQ(find(table, ""), nullptr);
}

// The order key is made once, for the station that is added, from its reduced call; a station
// found keeps the one it was given and its logged call. A refused station leaves the table as
// it was, and the next one added after the refusal is numbered on from the last.
TEST(StationTable, FindOrAddMakesTheOrderKeyOnlyForANewStation) {
  StationTable table;
  std::vector<std::string> asked;
  const auto orderKeyOf = [&asked](const char* call) {
    asked.emplace_back(call);
    return static_cast<std::int16_t>(100 + asked.size());
  };
  const StationRecord* first = findOrAddStation(table, keyOf("JA1ABC"), "JA1ABC/1", orderKeyOf);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(findOrAddStation(table, keyOf("JA1ABC"), "JA1ABC", orderKeyOf), first);
  EXPECT_EQ(asked, std::vector<std::string>{"JA1ABC"});
  EXPECT_EQ(first->orderKey, 101);
  EXPECT_STREQ(first->loggedCall, "JA1ABC/1");

  setStationAllocationHook([] { return false; });
  EXPECT_EQ(findOrAddStation(table, keyOf("JH1XYZ"), "JH1XYZ", orderKeyOf), nullptr);
  setStationAllocationHook(nullptr);
  EXPECT_EQ(table.count, 1U);
  EXPECT_EQ(find(table, "JH1XYZ"), nullptr);
  const StationRecord* second = findOrAddStation(table, keyOf("JH1XYZ"), "JH1XYZ", orderKeyOf);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->number, 2U);
}

// The first place of each station and band is kept through the growths of the entries, the
// first one of a band only; a place too large for an entry is kept as not known.
TEST(FirstPlaces, FirstQsoOfEachStationAndBandThroughGrowing) {
  StationTable table;
  FirstPlaces places;
  const std::vector<std::string> calls = manyCalls(3000);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const StationRecord& station = *add(table, calls[i]);
    for (BandIndex band = 0; band < 3; ++band) {
      ASSERT_TRUE(keepFirstPlace(places, station, keyOf(calls[i]), band,
                                 static_cast<Count>(10 * i + band + 2)));
      ASSERT_TRUE(keepFirstPlace(places, station, keyOf(calls[i]), band, 1));  // a later QSO
    }
  }
  const StationRecord& far = *add(table, "JA1FAR");
  ASSERT_TRUE(keepFirstPlace(places, far, keyOf("JA1FAR"), 0, Count{1} << 32));
  ASSERT_TRUE(keepFirstPlace(places, far, keyOf("JA1FAR"), 1, (Count{1} << 32) - 1));
  EXPECT_EQ(firstPlaceOf(places, far, keyOf("JA1FAR"), 0), 0);
  EXPECT_EQ(firstPlaceOf(places, far, keyOf("JA1FAR"), 1), (Count{1} << 32) - 1);
  EXPECT_EQ(firstPlaceOf(places, far, keyOf("JA1FAR"), 2), 0);
  for (std::size_t i = 0; i < calls.size(); ++i)
    for (BandIndex band = 0; band < 3; ++band)
      ASSERT_EQ(firstPlaceOf(places, *find(table, calls[i]), keyOf(calls[i]), band),
                static_cast<Count>(10 * i + band + 2))
          << calls[i];
}

// The longest run of taken places of the table: what a look-up of a call not in it may pass.
std::size_t longestRun(const StationTable& table) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (std::size_t slot = 0; slot < 2 * table.places.capacity; ++slot) {
    run = table.tags.items[slot % table.places.capacity] != 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Calls chosen so that their hashes share their top bits under one key, as a log made against a
// known hash would have them, pile up in one run of places under that key; under any other key
// they spread as any calls do.
TEST(StationTable, CallsMadeToCollideUnderOneKeySpreadUnderAnother) {
  const HashKey runKey = callHashKey;
  callHashKey =
      HashKey{{0x243F6A8885A308D3, 0x13198A2E03707344, 0xA4093822299F31D1, 0x082EFA98EC4E6C89}};
  std::vector<std::string> crowded;
  std::uint32_t top = 0;
  for (std::uint32_t serial = 0; crowded.size() < 1000; ++serial) {
    const std::string call = "JA" + std::to_string(serial);
    const std::uint32_t hash = keyOf(call).hash;
    if (crowded.empty()) top = hash >> 24;
    if (hash >> 24 == top) crowded.push_back(call);
  }
  const auto tableOf = [&crowded] {
    StationTable table;
    reserveStations(table, 1 << 14);  // 2^15 places: all the calls in 1/256 of them
    for (const std::string& call : crowded) EXPECT_NE(add(table, call), nullptr);
    return table;
  };
  EXPECT_GE(longestRun(tableOf()), crowded.size());
  callHashKey =
      HashKey{{0x452821E638D01377, 0xBE5466CF34E90C6C, 0xC0AC29B7C97C50DD, 0x3F84D5B5B5470917}};
  EXPECT_LT(longestRun(tableOf()), 16U);
  callHashKey = runKey;
}

// A table made for so many stations holds them without growing: no station moves.
TEST(StationTable, ReservedTableTakesItsStationsWithoutMovingThem) {
  for (const std::size_t stations : {std::size_t{0}, std::size_t{1}, std::size_t{900},
                                     std::size_t{897}, std::size_t{5000}, std::size_t{28673}}) {
    StationTable table;
    reserveStations(table, stations);
    const std::vector<std::string> calls = manyCalls(stations + 1);
    const StationRecord* first = add(table, calls[0]);
    ASSERT_NE(first, nullptr);
    const StationRecord* const before = table.places.items;
    for (std::size_t i = 1; i < stations; ++i) ASSERT_NE(add(table, calls[i]), nullptr);
    EXPECT_EQ(table.places.items, before) << stations << " stations";
    EXPECT_EQ(find(table, calls[0]), first) << stations << " stations";
  }
}

// A block of huge-page size and more: every byte zero when given and writable to its end, a
// copy the same, and after giving back its tail the bytes before it kept.
TEST(PageArray, LargeBlocksAreWholeZeroFilledAndKeepTheirHeadWhenTheTailGoes) {
  for (const std::size_t bytes :
       {std::size_t{100}, std::size_t{3} << 20, (std::size_t{4} << 20) + 1}) {
    PageArray<unsigned char> block;
    ASSERT_TRUE(allocatePageArray(block, bytes));
    ASSERT_NE(block.items, nullptr);
    EXPECT_EQ(block.capacity, bytes);
    bool zero = true;
    for (std::size_t i = 0; i < bytes; i += 997) zero = zero && block.items[i] == 0;
    EXPECT_TRUE(zero && block.items[bytes - 1] == 0) << bytes;
    for (std::size_t i = 0; i < bytes; ++i) block.items[i] = static_cast<unsigned char>(i % 251);
    const PageArray<unsigned char> copy = block;
    EXPECT_EQ(std::memcmp(copy.items, block.items, bytes), 0) << bytes;
    const std::size_t kept = bytes / 3;
    releasePagesAfter(block.items, bytes, kept);
    bool head = true;
    for (std::size_t i = 0; i < kept; ++i)
      head = head && block.items[i] == static_cast<unsigned char>(i % 251);
    EXPECT_TRUE(head) << bytes;
  }
  PageArray<unsigned char> none;
  EXPECT_TRUE(allocatePageArray(none, 0));
  EXPECT_FALSE(allocatePageArray(none, static_cast<std::size_t>(-1)));
}

}  // namespace
}  // namespace telvor
