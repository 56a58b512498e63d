#include "model/station_table.h"

#include <algorithm>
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

// FNV-1a over the call's characters, folded to 32 bits.
std::uint32_t callHash(const char* call) {
  std::uint64_t hash = 14695981039346656037ull;
  for (; *call != '\0'; ++call) {
    hash ^= static_cast<unsigned char>(*call);
    hash *= 1099511628211ull;
  }
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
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

std::uint32_t stationHash(const char* reducedCall) { return callHash(reducedCall); }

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

StationRecord* findStation(StationTable& table, const char* reducedCall, StationLookup& lookup) {
  lookup.hash = callHash(reducedCall);
  lookup.slot = 0;
  if (table.slots.empty()) return nullptr;
  const std::size_t mask = table.slots.size() - 1;
  std::size_t slot = firstSlot(lookup.hash, table.slots.size());
  for (;; slot = (slot + 1) & mask) {
    const StationSlot& place = table.slots[slot];
    if (place.position == 0) break;
    if (place.hash != lookup.hash) continue;
    StationRecord& station = table.stations[place.position - 1];
    if (std::strcmp(station.call, reducedCall) == 0) {
      lookup.slot = slot;
      return &station;
    }
  }
  lookup.slot = slot;
  return nullptr;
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
