#include "log/station_order.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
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

// Packs the order of every station into entries; the number of bits the count words use, or
// none when they do not fit in one word (never with a log of this world), and then the
// stations are sorted with standsBefore itself.
std::optional<int> packOrder(const std::vector<StationRecord>& stations, std::uint8_t rankByQsos,
                             std::vector<OrderEntry>& entries) {
  Count largestPrimary = 0;
  Count largestSecondary = 0;
  std::int16_t lowestKey = std::numeric_limits<std::int16_t>::max();
  std::int16_t highestKey = std::numeric_limits<std::int16_t>::min();
  for (const StationRecord& station : stations) {
    const Count primary = primaryCount(station, rankByQsos);
    const Count secondary = secondaryCount(station, rankByQsos);
    if (primary < 0 || secondary < 0) return std::nullopt;
    largestPrimary = std::max(largestPrimary, primary);
    largestSecondary = std::max(largestSecondary, secondary);
    lowestKey = std::min(lowestKey, station.orderKey);
    highestKey = std::max(highestKey, station.orderKey);
  }
  const int orderKeyBits = stations.empty() ? 0 : bitWidth(highestKey - lowestKey);
  const int secondaryBits = bitWidth(largestSecondary);
  const int bits = bitWidth(largestPrimary) + secondaryBits + orderKeyBits;
  if (bits > 64) return std::nullopt;
  const auto unsignedLargestPrimary = static_cast<std::uint64_t>(largestPrimary);
  const auto unsignedLargestSecondary = static_cast<std::uint64_t>(largestSecondary);
  // With no primary count but 0 the shift could be 64 bits: the primary part is 0 anyway.
  const int primaryShift = secondaryBits + orderKeyBits;
  entries.resize(stations.size());
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const StationRecord& station = stations[i];
    // The larger count first: its distance below the largest, in ascending order.
    const std::uint64_t primary =
        unsignedLargestPrimary - static_cast<std::uint64_t>(primaryCount(station, rankByQsos));
    const std::uint64_t secondary =
        unsignedLargestSecondary - static_cast<std::uint64_t>(secondaryCount(station, rankByQsos));
    const auto orderKey = static_cast<std::uint64_t>(station.orderKey - lowestKey);
    const std::uint64_t primaryPart = primaryShift < 64 ? primary << primaryShift : 0;
    const std::uint64_t secondaryPart = orderKeyBits < 64 ? secondary << orderKeyBits : 0;
    entries[i] = {primaryPart | secondaryPart | orderKey, packCallStart(station.call),
                  static_cast<std::uint32_t>(i)};
  }
  return bits;
}

// Sorts the entries by their count words alone, stably, in counting passes of 11 bits each;
// false, with the entries as they were, when the words have more bits than three passes take.
bool sortByCounts(std::vector<OrderEntry>& entries, int bits) {
  constexpr int kDigitBits = 11;
  constexpr int kMostPasses = 3;
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  constexpr std::uint64_t kDigitMask = kDigits - 1;
  const int passes = (bits + kDigitBits - 1) / kDigitBits;
  if (passes > kMostPasses) return false;
  if (passes == 0) return true;
  std::vector<OrderEntry> other(entries.size());
  std::vector<std::uint32_t> starts(kDigits);
  std::vector<OrderEntry>* from = &entries;
  std::vector<OrderEntry>* to = &other;
  for (int pass = 0; pass < passes; ++pass) {
    const int shift = pass * kDigitBits;
    std::fill(starts.begin(), starts.end(), 0);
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
  if (from != &entries) entries.swap(other);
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
  std::optional<int> bits;
  try {
    bits = packOrder(stations, rankByQsos, entries);
  } catch (const std::bad_alloc&) {
    bits = std::nullopt;
  }
  if (!bits) {
    std::sort(stations.begin(), stations.end(),
              [rankByQsos](const StationRecord& a, const StationRecord& b) {
                return standsBefore(a, b, rankByQsos);
              });
    return;
  }
  const auto byCall = [&stations](const OrderEntry& a, const OrderEntry& b) {
    if (a.callStart != b.callStart) return a.callStart < b.callStart;
    return std::strcmp(stations[a.position].call, stations[b.position].call) < 0;
  };
  bool sortedByCounts = false;
  try {
    sortedByCounts = sortByCounts(entries, *bits);
  } catch (const std::bad_alloc&) {
    sortedByCounts = false;
  }
  if (sortedByCounts) {
    // Stations of equal counts and order key stand together now, a few at a time.
    for (auto run = entries.begin(); run != entries.end();) {
      auto end = run + 1;
      while (end != entries.end() && end->counts == run->counts) ++end;
      if (end - run > 1) std::sort(run, end, byCall);
      run = end;
    }
  } else {
    std::sort(entries.begin(), entries.end(), [&byCall](const OrderEntry& a, const OrderEntry& b) {
      if (a.counts != b.counts) return a.counts < b.counts;
      return byCall(a, b);
    });
  }
  applyOrder(stations, entries);
}

}  // namespace telvor
