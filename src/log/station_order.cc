#include "log/station_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <span>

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

OrderRanges orderRanges(std::span<const StationRecord> stations, bool rankByQsos) {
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
// spare as the room to move them into; gives the room the entries ended in.
OrderEntry* sortByCounts(OrderEntry* entries, OrderEntry* spare, std::size_t count, int bits) {
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  constexpr std::uint64_t kDigitMask = kDigits - 1;
  const int passes = (bits + kDigitBits - 1) / kDigitBits;
  std::array<std::uint32_t, kDigits> starts;
  OrderEntry* from = entries;
  OrderEntry* to = spare;
  for (int pass = 0; pass < passes; ++pass) {
    const int shift = pass * kDigitBits;
    starts.fill(0);
    for (std::size_t i = 0; i < count; ++i) ++starts[(from[i].counts >> shift) & kDigitMask];
    std::uint32_t start = 0;
    for (std::uint32_t& digitStart : starts) {
      const std::uint32_t digitCount = digitStart;
      digitStart = start;
      start += digitCount;
    }
    for (std::size_t i = 0; i < count; ++i)
      to[starts[(from[i].counts >> shift) & kDigitMask]++] = from[i];
    std::swap(from, to);
  }
  return from;
}

// Moves the stations to the front of the table's places, in the order of their places, and
// gives back the memory of the free places after them.
std::span<StationRecord> packStations(StationTable& table) {
  StationRecord* const places = table.places.items;
  std::size_t used = 0;
  for (std::size_t slot = 0; slot < table.places.capacity; ++slot) {
    if (table.tags.items[slot] == 0) continue;
    if (slot != used) places[used] = places[slot];
    ++used;
  }
  releasePagesAfter(places, table.places.capacity * sizeof(StationRecord),
                    used * sizeof(StationRecord));
  table.tags = {};
  return {places, used};
}

// Stations equal in counts and order key, by call: the first eight characters packed in
// callStart, and the whole calls where those are equal.
bool callBefore(const OrderEntry& a, const OrderEntry& b, const StationRecord* stations) {
  if (a.callStart != b.callStart) return a.callStart < b.callStart;
  return std::strcmp(stations[a.position].call, stations[b.position].call) < 0;
}

// Up to this many entries are sorted by inserting each where it belongs.
constexpr std::ptrdiff_t kFewEntries = 24;

void sortFewByCall(OrderEntry* first, OrderEntry* last, const StationRecord* stations) {
  for (OrderEntry* next = first + 1; next < last; ++next) {
    const OrderEntry entry = *next;
    OrderEntry* place = next;
    for (; place != first && callBefore(entry, place[-1], stations); --place) *place = place[-1];
    *place = entry;
  }
}

// Sorts entries of equal counts and order key by call: by the characters of callStart from the
// first one on, each in a counting pass, until the groups are few enough to sort by inserting.
// The calls of such entries share their prefix and call area as a rule, and a character that
// all of them share costs one pass of reading only. scratch has room for all the entries.
void sortByCall(OrderEntry* first, OrderEntry* last, OrderEntry* scratch, int character,
                const StationRecord* stations) {
  const auto size = static_cast<std::size_t>(last - first);
  for (; last - first > kFewEntries && character < 8; ++character) {
    const int shift = 56 - 8 * character;
    std::array<std::uint32_t, 256> counts{};
    for (const OrderEntry* entry = first; entry != last; ++entry)
      ++counts[(entry->callStart >> shift) & 0xFF];
    if (counts[(first->callStart >> shift) & 0xFF] == size) continue;
    std::array<std::uint32_t, 256> starts;
    std::uint32_t start = 0;
    for (std::size_t digit = 0; digit < counts.size(); ++digit) {
      starts[digit] = start;
      start += counts[digit];
    }
    for (const OrderEntry* entry = first; entry != last; ++entry)
      scratch[starts[(entry->callStart >> shift) & 0xFF]++] = *entry;
    std::copy(scratch, scratch + size, first);
    OrderEntry* group = first;
    for (const std::uint32_t groupSize : counts) {
      if (groupSize > 1) sortByCall(group, group + groupSize, scratch, character + 1, stations);
      group += groupSize;
    }
    return;
  }
  if (last - first <= kFewEntries) {
    sortFewByCall(first, last, stations);
  } else {
    // The first eight characters of all of them are the same: their whole calls decide.
    std::sort(first, last, [stations](const OrderEntry& a, const OrderEntry& b) {
      return callBefore(a, b, stations);
    });
  }
}

// How many stations ahead of its copy the memory is asked for a station: enough for the misses
// of the stations in between to overlap.
constexpr std::size_t kCopyAhead = 16;

}  // namespace

StationList orderStations(StationTable table, bool rankByQsos) {
  const std::span<StationRecord> stations = packStations(table);
  const std::size_t count = stations.size();
  const OrderRanges ranges = orderRanges(stations, rankByQsos);
  const bool counted = ranges.bits <= kMostPasses * kDigitBits;
  // Without room for the entries or for the list, the stations are sorted where they stand,
  // by the same entries, and the table's places become the list.
  const auto sortInPlace = [&] {
    std::sort(stations.begin(), stations.end(),
              [&ranges](const StationRecord& a, const StationRecord& b) {
                return before(orderEntry(a, ranges, 0), a.call, orderEntry(b, ranges, 0), b.call);
              });
    return StationList{std::move(table.places), count};
  };
  PageArray<OrderEntry> entries;
  PageArray<OrderEntry> spare;
  if (!stationMemoryGranted() || !allocatePageArray(entries, count) ||
      (counted && !allocatePageArray(spare, count)))
    return sortInPlace();
  for (std::size_t i = 0; i < count; ++i)
    entries.items[i] = orderEntry(stations[i], ranges, static_cast<std::uint32_t>(i));
  const auto entryBefore = [&stations](const OrderEntry& a, const OrderEntry& b) {
    return before(a, stations[a.position].call, b, stations[b.position].call);
  };
  if (counted) {
    OrderEntry* const sorted = sortByCounts(entries.items, spare.items, count, ranges.bits);
    OrderEntry* const scratch = sorted == entries.items ? spare.items : entries.items;
    // Stations of equal counts and order key stand together now.
    OrderEntry* const end = sorted + count;
    for (OrderEntry* run = sorted; run != end;) {
      OrderEntry* runEnd = run + 1;
      while (runEnd != end && runEnd->counts == run->counts) ++runEnd;
      if (runEnd - run > 1) sortByCall(run, runEnd, scratch, 0, stations.data());
      run = runEnd;
    }
    if (sorted != entries.items) std::swap(entries, spare);
    spare = {};
  } else {
    std::sort(entries.items, entries.items + count, entryBefore);
  }
  StationList ordered;
  if (!allocatePageArray(ordered.records, count)) {
    entries = {};
    return sortInPlace();
  }
  // Each station copied once into its place in the list; the list is written in order, and
  // the stations are asked for a few ahead, so that their misses overlap.
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kCopyAhead < count) prefetchMemory(&stations[entries.items[i + kCopyAhead].position]);
    ordered.records.items[i] = stations[entries.items[i].position];
  }
  ordered.count = count;
  table.places = {};
  return ordered;
}

}  // namespace telvor
