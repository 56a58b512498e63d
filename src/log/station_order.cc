#include "log/station_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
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
    if (second == 'H' && settings.ahrOrder) return static_cast<std::int16_t>(2 + areaRank);
    if (second == 'R' && settings.ahrOrder) return static_cast<std::int16_t>(3 + areaRank);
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

namespace {

// A station's place in the report order, packed into numbers that compare as the stations are
// ordered: the counts and the order key as one number of up to 96 bits (countsHigh above
// counts), the first eight characters of the call, and only for stations equal in both, the
// whole calls.
struct OrderEntry {
  std::uint64_t counts = 0;
  std::uint64_t callStart = 0;
  std::uint32_t position = 0;  // of the station in the vector
  std::uint32_t countsHigh = 0;
};

// The spans of the counts and order keys of all stations: each value is packed as its
// distance from the first one in order (the largest count, the lowest key), in as many bits
// as the widest distance takes.
struct OrderRanges {
  bool rankByQsos = false;
  Count largestPrimary = 0;
  Count largestSecondary = 0;
  std::int16_t lowestKey = 0;
  int secondaryShift = 0;  // the bits of the order key below the secondary count
  int primaryShift = 0;    // the bits of the secondary count and the key below the primary
  int bits = 0;            // all of them
};

int bitWidth(std::uint64_t value) { return static_cast<int>(std::bit_width(value)); }

// The distance of a value below the largest, or above the lowest: as unsigned numbers, exact
// for any two counts.
std::uint64_t distance(Count from, Count to) {
  return static_cast<std::uint64_t>(from) - static_cast<std::uint64_t>(to);
}

OrderRanges orderRanges(const std::vector<StationRecord>& stations, bool rankByQsos) {
  OrderRanges ranges;
  ranges.rankByQsos = rankByQsos;
  if (stations.empty()) return ranges;
  Count lowestPrimary = std::numeric_limits<Count>::max();
  Count lowestSecondary = std::numeric_limits<Count>::max();
  ranges.largestPrimary = std::numeric_limits<Count>::min();
  ranges.largestSecondary = std::numeric_limits<Count>::min();
  std::int16_t highestKey = std::numeric_limits<std::int16_t>::min();
  ranges.lowestKey = std::numeric_limits<std::int16_t>::max();
  for (const StationRecord& station : stations) {
    const Count primary = primaryCount(station, rankByQsos);
    const Count secondary = secondaryCount(station, rankByQsos);
    lowestPrimary = std::min(lowestPrimary, primary);
    ranges.largestPrimary = std::max(ranges.largestPrimary, primary);
    lowestSecondary = std::min(lowestSecondary, secondary);
    ranges.largestSecondary = std::max(ranges.largestSecondary, secondary);
    ranges.lowestKey = std::min(ranges.lowestKey, station.orderKey);
    highestKey = std::max(highestKey, station.orderKey);
  }
  const int keyBits = bitWidth(distance(highestKey, ranges.lowestKey));
  const int secondaryBits = bitWidth(distance(ranges.largestSecondary, lowestSecondary));
  const int primaryBits = bitWidth(distance(ranges.largestPrimary, lowestPrimary));
  ranges.secondaryShift = keyBits;
  ranges.primaryShift = keyBits + secondaryBits;
  // At most 5 + 64 + 16 bits, as a station works at most kBandCount bands; so the shifts stay
  // below 128 bits whatever the counts.
  ranges.bits = ranges.primaryShift + primaryBits;
  return ranges;
}

// The first eight characters of a station's call, which is NUL-filled after its end, the first
// in the highest byte: as strcmp compares calls, as unsigned characters, a shorter call first.
std::uint64_t packCallStart(const char (&call)[kCallSize]) {
  std::uint64_t packed = 0;
  for (int i = 0; i < 8; ++i) packed = (packed << 8) | static_cast<unsigned char>(call[i]);
  return packed;
}

// Up to 96 bits of packed counts and order key: a number of 128 bits, which g++ and clang
// offer as an extension.
__extension__ using PackedCounts = unsigned __int128;

OrderEntry orderEntry(const StationRecord& station, const OrderRanges& ranges,
                      std::uint32_t position) {
  const PackedCounts counts =
      PackedCounts{distance(ranges.largestPrimary, primaryCount(station, ranges.rankByQsos))}
          << ranges.primaryShift |
      PackedCounts{distance(ranges.largestSecondary, secondaryCount(station, ranges.rankByQsos))}
          << ranges.secondaryShift |
      distance(station.orderKey, ranges.lowestKey);
  return {static_cast<std::uint64_t>(counts), packCallStart(station.call), position,
          static_cast<std::uint32_t>(counts >> 64)};
}

// True when the station of a (its call aCall) stands before the station of b.
bool before(const OrderEntry& a, const char* aCall, const OrderEntry& b, const char* bCall) {
  if (a.countsHigh != b.countsHigh) return a.countsHigh < b.countsHigh;
  if (a.counts != b.counts) return a.counts < b.counts;
  if (a.callStart != b.callStart) return a.callStart < b.callStart;
  return std::strcmp(aCall, bCall) < 0;
}

constexpr int kDigitBits = 11;
constexpr int kMostPasses = 3;  // counts of up to 33 bits are sorted in counting passes

// Sorts the entries by their counts alone, stably, in counting passes of 11 bits each, with
// spare as the room to move them into.
void sortByCounts(std::vector<OrderEntry>& entries, std::vector<OrderEntry>& spare, int bits) {
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  constexpr std::uint64_t kDigitMask = kDigits - 1;
  const int passes = (bits + kDigitBits - 1) / kDigitBits;
  std::array<std::uint32_t, kDigits> starts;
  std::vector<OrderEntry>* from = &entries;
  std::vector<OrderEntry>* to = &spare;
  for (int pass = 0; pass < passes; ++pass) {
    const int shift = pass * kDigitBits;
    starts.fill(0);
    for (const OrderEntry& entry : *from) ++starts[(entry.counts >> shift) & kDigitMask];
    std::uint32_t start = 0;
    for (std::uint32_t& digitStart : starts) {
      const std::uint32_t count = digitStart;
      digitStart = start;
      start += count;
    }
    for (const OrderEntry& entry : *from)
      (*to)[starts[(entry.counts >> shift) & kDigitMask]++] = entry;
    std::swap(from, to);
  }
  if (from != &entries) entries.swap(spare);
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

}  // namespace

std::vector<StationRecord> orderStations(StationTable table, bool rankByQsos) {
  std::vector<StationRecord> stations = std::move(table.stations);
  std::vector<StationSlot>().swap(table.slots);
  const OrderRanges ranges = orderRanges(stations, rankByQsos);
  const bool counted = ranges.bits <= kMostPasses * kDigitBits;
  std::vector<OrderEntry> entries;
  std::vector<OrderEntry> spare;
  try {
    if (!stationMemoryGranted()) throw std::bad_alloc();
    entries.resize(stations.size());
    if (counted) spare.resize(stations.size());
  } catch (const std::bad_alloc&) {
    // No room for the entries: the stations are sorted in place, by the same entries.
    std::sort(stations.begin(), stations.end(),
              [&ranges](const StationRecord& a, const StationRecord& b) {
                return before(orderEntry(a, ranges, 0), a.call, orderEntry(b, ranges, 0), b.call);
              });
    return stations;
  }
  for (std::size_t i = 0; i < stations.size(); ++i)
    entries[i] = orderEntry(stations[i], ranges, static_cast<std::uint32_t>(i));
  const auto entryBefore = [&stations](const OrderEntry& a, const OrderEntry& b) {
    return before(a, stations[a.position].call, b, stations[b.position].call);
  };
  if (counted) {
    sortByCounts(entries, spare, ranges.bits);
    // Stations of equal counts and order key stand together now, a few at a time.
    for (auto run = entries.begin(); run != entries.end();) {
      auto end = run + 1;
      while (end != entries.end() && end->counts == run->counts) ++end;
      if (end - run > 1) std::sort(run, end, entryBefore);
      run = end;
    }
  } else {
    std::sort(entries.begin(), entries.end(), entryBefore);
  }
  applyOrder(stations, entries);
  return stations;
}

}  // namespace telvor
