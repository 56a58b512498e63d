#include "log/station_order.h"

#include <algorithm>
#include <cstring>

namespace telvor {

std::uint8_t areaIndex(char c) {
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(c - '1');
  if (c == '0') return 10;
  return kNoArea;
}

std::int16_t computeOrderKey(const char* call, const RunSettings& settings) {
  const std::size_t length = std::strlen(call);
  if (length < 2) return kUnrankedKey;
  const char first = call[0];
  const char second = call[1];
  const std::uint8_t area = areaIndex(call[2]);
  if (area == kNoArea) return kUnrankedKey;
  const int areaRank = 256 * area;
  if (first == 'J') {
    if (second == 'A') return static_cast<std::int16_t>((length < 6 ? 0 : 1) + areaRank);
    if (second == 'H' && settings.ahrOrder == 1) return static_cast<std::int16_t>(2 + areaRank);
    if (second == 'R' && settings.ahrOrder == 1) return static_cast<std::int16_t>(3 + areaRank);
    // JB is 4, JE 7, JH 10, JR 20, JS 21.
    if (second >= 'B' && second <= 'S') return static_cast<std::int16_t>(second - 62 + areaRank);
  }
  if (first == '7' && second == 'J') return static_cast<std::int16_t>(64 + areaRank);
  if (first == '8' && second >= 'J' && second <= 'N')
    return static_cast<std::int16_t>(192 + areaRank);
  // 7K to 7N all rank within the first area, by prefix letter and then by digit.
  if (first == '7' && second >= 'K' && second <= 'N')
    return static_cast<std::int16_t>(128 + (second - 'K') + 4 * area);
  return kUnrankedKey;
}

bool standsBefore(const StationRecord& a, const StationRecord& b, std::uint8_t rankByQsos) {
  const Count aPrimary = primaryCount(a, rankByQsos);
  const Count bPrimary = primaryCount(b, rankByQsos);
  if (aPrimary != bPrimary) return aPrimary > bPrimary;
  const Count aSecondary = secondaryCount(a, rankByQsos);
  const Count bSecondary = secondaryCount(b, rankByQsos);
  if (aSecondary != bSecondary) return aSecondary > bSecondary;
  if (a.orderKey != b.orderKey) return a.orderKey < b.orderKey;
  // strcmp compares as unsigned characters, and a call that begins the other comes first.
  return std::strcmp(a.call, b.call) < 0;
}

void orderStations(StationTable& table) {
  const std::uint8_t rankByQsos = table.rankByQsos;
  std::sort(table.stations.begin(), table.stations.end(),
            [rankByQsos](const StationRecord& a, const StationRecord& b) {
              return standsBefore(a, b, rankByQsos);
            });
  // Nothing is looked up any more: the index goes, and its memory with it.
  std::vector<StationSlot>().swap(table.slots);
  table.ordered = true;
}

}  // namespace telvor
