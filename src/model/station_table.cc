#include "model/station_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace telvor {

namespace {

constexpr std::size_t kFirstSlotCount = 1024;

StationAllocationHook allocationHook = nullptr;

void prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

std::size_t firstSlot(std::uint32_t hash, std::size_t slotCount) {
  // Fibonacci hashing spreads the hash over the places whatever its low bits.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >>
                                  32) &
         (slotCount - 1);
}

// The free place for a hash, in an index known not to hold the call.
std::size_t freeSlot(const std::vector<StationSlot>& slots, std::uint32_t hash) {
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = firstSlot(hash, slots.size());
  while (slots[slot].position != 0) slot = (slot + 1) & mask;
  return slot;
}

// Moves every used place of the index into the larger one; the hashes are kept in the places,
// so no station is read again.
void moveIndex(const std::vector<StationSlot>& from, std::vector<StationSlot>& to) {
  for (const StationSlot& slot : from)
    if (slot.position != 0) to[freeSlot(to, slot.hash)] = slot;
}

}  // namespace

void setStationAllocationHook(StationAllocationHook hook) { allocationHook = hook; }

std::uint32_t callKeyHash(const char (&text)[CallKey::kSize]) {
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

CallKey makeCallKey(const char* reducedCall) {
  CallKey key;
  // A call longer than a station's call can hold keeps a character past it, so that it
  // never matches a station.
  std::strncpy(key.text, reducedCall, CallKey::kSize - 1);
  key.hash = callKeyHash(key.text);
  return key;
}

std::uint32_t stationHash(const char* reducedCall) { return makeCallKey(reducedCall).hash; }

void reserveStations(StationTable& table, std::size_t stations) {
  if (stations <= table.stations.capacity() || stations > table.stations.max_size()) return;
  try {
    table.stations.reserve(stations);
  } catch (const std::bad_alloc&) {
    // The vector grows as it needs to instead.
  }
}

void prefetchIndexPlace(const StationTable& table, std::uint32_t hash) {
  if (!table.slots.empty()) prefetch(&table.slots[firstSlot(hash, table.slots.size())]);
}

void prefetchStation(const StationTable& table, std::uint32_t hash) {
  if (table.slots.empty()) return;
  const StationSlot& place = table.slots[firstSlot(hash, table.slots.size())];
  if (place.position != 0 && place.hash == hash && place.position <= table.stations.size())
    prefetch(&table.stations[place.position - 1]);
}

StationTable makeStationTable(std::uint8_t rankByQsos) {
  StationTable table;
  table.rankByQsos = rankByQsos;
  return table;
}

StationRecord* findStation(StationTable& table, const CallKey& key, StationLookup& lookup) {
  static_assert(CallKey::kSize >= kCallSize);
  lookup.hash = key.hash;
  lookup.slot = 0;
  if (table.slots.empty()) return nullptr;
  const std::size_t mask = table.slots.size() - 1;
  std::size_t slot = firstSlot(key.hash, table.slots.size());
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

StationRecord* findStation(StationTable& table, const char* reducedCall, StationLookup& lookup) {
  return findStation(table, makeCallKey(reducedCall), lookup);
}

StationRecord* addStation(StationTable& table, const StationLookup& lookup, const char* loggedCall,
                          const char* reducedCall, std::int16_t orderKey) {
  if (allocationHook != nullptr && !allocationHook()) return nullptr;
  std::size_t slot = lookup.slot;
  // Every allocation comes first, so that a failure leaves the table as it was.
  try {
    if (table.stations.size() >= std::numeric_limits<std::uint32_t>::max() - 1) return nullptr;
    if (table.stations.size() == table.stations.capacity())
      table.stations.reserve(table.stations.empty() ? kFirstSlotCount / 2
                                                    : table.stations.capacity() * 2);
    if ((table.stations.size() + 1) * 2 > table.slots.size()) {
      std::vector<StationSlot> larger(table.slots.empty() ? kFirstSlotCount
                                                          : table.slots.size() * 2);
      moveIndex(table.slots, larger);
      table.slots.swap(larger);
      slot = freeSlot(table.slots, lookup.hash);
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  StationRecord& station = table.stations.emplace_back();
  std::strncpy(station.loggedCall, loggedCall, kCallSize - 1);
  std::strncpy(station.call, reducedCall, kCallSize - 1);
  station.orderKey = orderKey;
  table.slots[slot] = {lookup.hash, static_cast<std::uint32_t>(table.stations.size())};
  return &station;
}

}  // namespace telvor
