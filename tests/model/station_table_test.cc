#include "model/station_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace telvor {
namespace {

CallKey keyOf(const std::string& call) {
  char text[kCallSize] = {};
  call.copy(text, std::min(call.size(), std::size_t{kCallSize - 1}));
  return stationKey(text);
}

StationRecord* add(StationTable& table, const std::string& call) {
  const CallKey key = keyOf(call);
  StationLookup lookup;
  if (findStation(table, key, lookup) != nullptr) return nullptr;
  return addStation(table, lookup, call.c_str(), key, 0);
}

const StationRecord* find(StationTable& table, const std::string& call) {
  StationLookup lookup;
  return findStation(table, keyOf(call), lookup);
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
    EXPECT_EQ(add(table, call), nullptr) << call << " added twice";
    const StationRecord* station = find(table, call);
    ASSERT_NE(station, nullptr) << call;
    EXPECT_STREQ(station->call, call.c_str());
    EXPECT_STREQ(station->loggedCall, call.c_str());
    EXPECT_EQ(station->number, number) << call;
    EXPECT_EQ(station->qsoCount, static_cast<Count>(number) * 3) << call;
  }
  EXPECT_EQ(find(table, "JA1QQQQQQQ"), nullptr);
  EXPECT_EQ(find(table, ""), nullptr);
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
