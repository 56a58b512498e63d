#include "log/station_order.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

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

namespace {

// A station's place in the report order, packed into two numbers that compare as standsBefore
// compares the stations: the counts (the larger first) and the order key in the first, the
// first eight characters of the call in the second; only stations equal in both are compared
// by their calls.
struct OrderEntry {
  std::uint64_t counts;
  std::uint64_t callStart;
  std::uint32_t position;  // of the station in the table
};

// The first eight characters of the call, the first in the highest byte, the ones after its
// end 0: as strcmp compares calls, as unsigned characters, a shorter call first.
std::uint64_t packCallStart(const char* call) {
  std::uint64_t packed = 0;
  for (int i = 0; i < 8; ++i) {
    const auto c = static_cast<unsigned char>(*call);
    packed = (packed << 8) | c;
    if (c != 0) ++call;
  }
  return packed;
}

int bitWidth(Count largest) {
  return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(largest)));
}

// The stations in the order of their entries, each moved once along the cycles of the
// permutation; every position of the entries is spent.
void applyOrder(std::vector<StationRecord>& stations, std::vector<OrderEntry>& entries) {
  for (std::size_t start = 0; start < entries.size(); ++start) {
    if (entries[start].position == start) continue;
    StationRecord first = stations[start];
    std::size_t place = start;
    for (;;) {
      const std::size_t from = entries[place].position;
      entries[place].position = static_cast<std::uint32_t>(place);
      if (from == start) {
        stations[place] = first;
        break;
      }
      stations[place] = stations[from];
      place = from;
    }
  }
}

// Packs the order of every station into entries; false when a count does not fit (never with
// a log of this world), and then the stations are sorted with standsBefore itself.
bool packOrder(const std::vector<StationRecord>& stations, std::uint8_t rankByQsos,
               std::vector<OrderEntry>& entries) {
  Count largestPrimary = 0;
  Count largestSecondary = 0;
  for (const StationRecord& station : stations) {
    const Count primary = primaryCount(station, rankByQsos);
    const Count secondary = secondaryCount(station, rankByQsos);
    if (primary < 0 || secondary < 0) return false;
    largestPrimary = std::max(largestPrimary, primary);
    largestSecondary = std::max(largestSecondary, secondary);
  }
  constexpr int kOrderKeyBits = 16;
  const int secondaryBits = bitWidth(largestSecondary);
  if (bitWidth(largestPrimary) + secondaryBits + kOrderKeyBits > 64) return false;
  const auto unsignedLargestPrimary = static_cast<std::uint64_t>(largestPrimary);
  const auto unsignedLargestSecondary = static_cast<std::uint64_t>(largestSecondary);
  entries.resize(stations.size());
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const StationRecord& station = stations[i];
    // The larger count first: its distance below the largest, in ascending order.
    const std::uint64_t primary =
        unsignedLargestPrimary - static_cast<std::uint64_t>(primaryCount(station, rankByQsos));
    const std::uint64_t secondary =
        unsignedLargestSecondary - static_cast<std::uint64_t>(secondaryCount(station, rankByQsos));
    const auto orderKey = static_cast<std::uint16_t>(station.orderKey ^ 0x8000);  // signed order
    // With no primary count but 0 the shift could be 64 bits: the primary part is 0 anyway.
    const int primaryShift = secondaryBits + kOrderKeyBits;
    const std::uint64_t primaryPart = primaryShift < 64 ? primary << primaryShift : 0;
    entries[i] = {primaryPart | (secondary << kOrderKeyBits) | orderKey,
                  packCallStart(station.call), static_cast<std::uint32_t>(i)};
  }
  return true;
}

}  // namespace

void orderStations(StationTable& table) {
  const std::uint8_t rankByQsos = table.rankByQsos;
  std::vector<StationRecord>& stations = table.stations;
  // Nothing is looked up any more: the index goes, and its memory with it, before the sort
  // takes its own.
  std::vector<StationSlot>().swap(table.slots);
  table.ordered = true;
  std::vector<OrderEntry> entries;
  bool packed = false;
  try {
    packed = packOrder(stations, rankByQsos, entries);
  } catch (const std::bad_alloc&) {
    packed = false;
  }
  if (!packed) {
    std::sort(stations.begin(), stations.end(),
              [rankByQsos](const StationRecord& a, const StationRecord& b) {
                return standsBefore(a, b, rankByQsos);
              });
    return;
  }
  std::sort(entries.begin(), entries.end(), [&stations](const OrderEntry& a, const OrderEntry& b) {
    if (a.counts != b.counts) return a.counts < b.counts;
    if (a.callStart != b.callStart) return a.callStart < b.callStart;
    return std::strcmp(stations[a.position].call, stations[b.position].call) < 0;
  });
  applyOrder(stations, entries);
}

}  // namespace telvor
