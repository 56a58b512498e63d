/*
 * Finds stations by reduced call and creates new ones. byCall owns a created station at once,
 * while its byPosition node waits in list.detached to be inserted.
 */
#include "log/station_registry.h"

#include <cstring>
#include <new>

namespace telvor {

namespace {

StationAllocationHook allocationHook = nullptr;

}  // namespace

void setStationAllocationHook(StationAllocationHook hook) { allocationHook = hook; }

StationRecord* findStation(StationList& list, const char* reducedCall) {
  const auto found = list.byCall.find(std::string_view(reducedCall));
  return found == list.byCall.end() ? nullptr : found->second.get();
}

StationRecord* createStation(StationList& list, const char* loggedCall, const char* reducedCall,
                             std::int16_t orderKey) {
  try {
    if (allocationHook != nullptr && !allocationHook()) throw std::bad_alloc();
    auto station = std::make_unique<StationRecord>();
    // Copying at most 10 characters into the zeroed 11-byte arrays keeps both calls
    // NUL-terminated.
    std::strncpy(station->loggedCall, loggedCall, kCallSize - 1);
    std::strncpy(station->call, reducedCall, kCallSize - 1);
    station->orderKey = orderKey;
    StationRecord* created = station.get();
    // Every allocation happens here, so a failure leaves the list as it was.
    StationList::PositionIndex spare(list.byPosition.key_comp());
    // Passing the pointer through a spare set yields a ready-made node, so inserting it into
    // byPosition later allocates nothing.
    spare.insert(created);
    auto node = spare.extract(spare.begin());
    // The key views the call inside the record, not the caller's buffer, so that call must not
    // change while it is listed.
    list.byCall.emplace(std::string_view(created->call), std::move(station));
    list.detached = std::move(node);
    return created;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace telvor
