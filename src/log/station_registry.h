// The worked stations by reduced call: finding a station and creating a new one.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace telvor {

// The station of this reduced call, or none.
StationRecord* findStation(StationList& list, const char* reducedCall);

// A new station, out of the list and ready to be inserted into it, owned by the list;
// none when memory is exhausted, and then nothing has changed.
StationRecord* createStation(StationList& list, const char* loggedCall, const char* reducedCall,
                             std::int16_t orderKey);

// A way for tests to make station allocation fail: while the hook returns false, no
// station record can be had.
using StationAllocationHook = bool (*)();
void setStationAllocationHook(StationAllocationHook hook);

}  // namespace telvor
