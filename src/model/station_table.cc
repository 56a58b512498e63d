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

// The free place for a hash, in an index known not to hold the call.
std::size_t freeSlot(const std::vector<StationSlot>& slots, std::uint32_t hash) {
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = stationFirstSlot(hash, slots.size());
  while (slots[slot].position != 0) slot = (slot + 1) & mask;
  return slot;
}

// Moves every used place of the index into the larger one; the hashes are kept in the places,
// so no station is read again.
void moveIndex(const std::vector<StationSlot>& from, std::vector<StationSlot>& to) {
  for (const StationSlot& slot : from)
    if (slot.position != 0) to[freeSlot(to, slot.hash)] = slot;
}

// strncpy of at most 10 characters into a call the vector gave zeroed: the call and no more,
// so that it stays NUL-filled after its end.
void copyCall(char (&call)[kCallSize], const char* text) {
  const std::size_t length = strnlen(text, kCallSize - 1);
  std::memcpy(call, text, length);
}

}  // namespace

void setStationAllocationHook(StationAllocationHook hook) { allocationHook = hook; }

bool stationMemoryGranted() { return allocationHook == nullptr || allocationHook(); }

void reserveStations(StationTable& table, std::size_t stations) {
  if (stations <= table.stations.capacity() || stations > table.stations.max_size()) return;
  try {
    table.stations.reserve(stations);
  } catch (const std::bad_alloc&) {
    // The vector grows as it needs to instead.
  }
}

StationRecord* addStation(StationTable& table, const StationLookup& lookup, const char* loggedCall,
                          const CallKey& key, std::int16_t orderKey) {
  if (!stationMemoryGranted()) return nullptr;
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
  copyCall(station.loggedCall, loggedCall);
  // The key is NUL-filled after the call, as the station's call must be; its 11th byte stays 0.
  std::memcpy(station.call, key.text, kCallSize - 1);
  station.orderKey = orderKey;
  table.slots[slot] = {lookup.hash, static_cast<std::uint32_t>(table.stations.size())};
  return &station;
}

}  // namespace telvor
