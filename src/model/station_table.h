// The worked stations while the log is read: one record per reduced call, kept side by side in
// one vector and found through an open-addressing index keyed by the reduced call. Once the
// last QSO is checked, the order (log/station_order.h) takes the table and gives back its
// stations in report order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/records.h"

namespace telvor {

// One place of the index: a station's position in the vector plus 1 (0 marks a free place),
// and the hash of its reduced call, which spares most comparisons of calls.
struct StationSlot {
  std::uint32_t hash = 0;
  std::uint32_t position = 0;
};

// A reduced call as the table keys it: its characters, NUL-filled to 16 bytes so that two keys
// compare as two pairs of words, and its hash (callKeyHash of the characters).
struct CallKey {
  static constexpr std::size_t kSize = 16;
  char text[kSize] = {};
  std::uint32_t hash = 0;
};

// The hash of the key's characters, as the table keys it.
inline std::uint32_t callKeyHash(const char (&text)[CallKey::kSize]) {
  // The two words of the key, mixed by multiplication: cheap, and the calls differ in a few
  // characters only, which the multiplications carry into the high bits the index uses.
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

struct StationTable {
  std::vector<StationRecord> stations;  // in the order they were first met
  std::vector<StationSlot> slots;  // the index: a power of two places, at most half of them used
};

// Where a reduced call stands in the index, or would stand: from findStation for addStation.
struct StationLookup {
  std::size_t slot = 0;
  std::uint32_t hash = 0;
};

// The first index place a hash is looked for in, of slotCount (a power of two) places.
inline std::size_t stationFirstSlot(std::uint32_t hash, std::size_t slotCount) {
  // Fibonacci hashing spreads the hash over the places whatever its low bits.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >>
                                  32) &
         (slotCount - 1);
}

// The station of this reduced call, or none; lookup tells addStation where a new one goes.
inline StationRecord* findStation(StationTable& table, const CallKey& key, StationLookup& lookup) {
  static_assert(CallKey::kSize >= kCallSize);
  lookup.hash = key.hash;
  lookup.slot = 0;
  if (table.slots.empty()) return nullptr;
  const std::size_t mask = table.slots.size() - 1;
  std::size_t slot = stationFirstSlot(key.hash, table.slots.size());
  for (;; slot = (slot + 1) & mask) {
    const StationSlot& place = table.slots[slot];
    if (place.position == 0) break;
    if (place.hash != key.hash) continue;
    StationRecord& station = table.stations[place.position - 1];
    // A station's call is NUL-filled after its end, as the key is: equal bytes, equal calls.
    if (std::memcmp(station.call, key.text, kCallSize) == 0) {
      lookup.slot = slot;
      return &station;
    }
  }
  lookup.slot = slot;
  return nullptr;
}

// A new station, right after findStation gave none for its key: the logged call (the call
// field, at most 10 characters are kept) and the reduced call of the key. None when memory is
// exhausted, and then the table is as it was. Stations move when the vector grows.
StationRecord* addStation(StationTable& table, const StationLookup& lookup, const char* loggedCall,
                          const CallKey& key, std::int16_t orderKey);

// Room for this many stations at once, so that the vector need not grow (and copy itself)
// while the log is read. Only a hint: when the memory cannot be had, nothing changes.
void reserveStations(StationTable& table, std::size_t stations);

// Asks the memory ahead of a look-up for what it will touch, in two steps: the index place of
// the key a few QSOs before its look-up, and once that place has come in, the station it names.
// With many stations the table is far larger than the caches. Only hints: nothing changes.
// Always inline, down to the caller's loop: g++ counts a function that only prefetches as one
// without effects, and drops every call of it that it has not inlined early.
[[gnu::always_inline]] inline void prefetchMemory(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}
[[gnu::always_inline]] inline void prefetchIndexPlace(const StationTable& table,
                                                      const CallKey& key) {
  if (!table.slots.empty())
    prefetchMemory(&table.slots[stationFirstSlot(key.hash, table.slots.size())]);
}
[[gnu::always_inline]] inline void prefetchStation(const StationTable& table, const CallKey& key) {
  if (table.slots.empty()) return;
  const StationSlot& place = table.slots[stationFirstSlot(key.hash, table.slots.size())];
  // A third of the QSOs of a log or so bring a new station, whose place is free: then the first
  // station is asked for instead, worked out without a branch that would be mispredicted.
  const std::size_t position = place.position;
  const std::size_t named = std::size_t{position != 0} & std::size_t{place.hash == key.hash} &
                            std::size_t{position <= table.stations.size()};
  prefetchMemory(table.stations.data() + ((position - 1) & (0 - named)));
}

// A way for tests to make the stations' memory fail: while the hook returns false, no station
// can be added and the order of the stations takes no memory of its own. It is asked once per
// new station and once per ordering.
using StationAllocationHook = bool (*)();
void setStationAllocationHook(StationAllocationHook hook);

// False while the test hook refuses the stations' memory.
bool stationMemoryGranted();

}  // namespace telvor
