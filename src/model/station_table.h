// The worked stations: one record per reduced call, kept side by side in one vector and found
// through an open-addressing index keyed by the reduced call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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
// compare as two pairs of words, and its hash.
struct CallKey {
  static constexpr std::size_t kSize = 16;
  char text[kSize] = {};
  std::uint32_t hash = 0;
};

// The key of a reduced call of at most 10 characters.
CallKey makeCallKey(const char* reducedCall);

// The hash of the key's characters, as the table keys it (CallKey::hash).
std::uint32_t callKeyHash(const char (&text)[CallKey::kSize]);

struct StationTable {
  // In the order the stations were first met while the log is read; in report order once
  // orderStations (log/station_order.h) has run.
  std::vector<StationRecord> stations;
  std::vector<StationSlot> slots;  // the index: a power of two places, at most half of them used
  std::uint8_t rankByQsos = 0;     // the report order: by bands (0) or by QSOs; fixed at making
  bool ordered = false;            // in report order; the index is gone, nothing is found
};

StationTable makeStationTable(std::uint8_t rankByQsos);

// Where a reduced call stands in the index, or would stand: from findStation for addStation.
struct StationLookup {
  std::size_t slot = 0;
  std::uint32_t hash = 0;
};

// The station of this reduced call, or none; lookup tells addStation where a new one goes.
// Only while the log is read, before the table is ordered.
StationRecord* findStation(StationTable& table, const char* reducedCall, StationLookup& lookup);
StationRecord* findStation(StationTable& table, const CallKey& key, StationLookup& lookup);

// A new station, right after findStation gave none for its reduced call. None when memory is
// exhausted, and then the table is as it was. Stations move when the vector grows.
StationRecord* addStation(StationTable& table, const StationLookup& lookup, const char* loggedCall,
                          const char* reducedCall, std::int16_t orderKey);

// The hash of a reduced call, as the table keys it.
std::uint32_t stationHash(const char* reducedCall);

// Room for this many stations at once, so that the vector need not grow (and copy itself)
// while the log is read. Only a hint: when the memory cannot be had, nothing changes.
void reserveStations(StationTable& table, std::size_t stations);

// Asks the memory ahead of a look-up for what it will touch: the index place of the hash, and
// once that has come in, the station it names. Only a hint: nothing changes, nothing is read
// that the look-up needs.
void prefetchIndexPlace(const StationTable& table, std::uint32_t hash);
void prefetchStation(const StationTable& table, std::uint32_t hash);

// The stations, for the reports: in report order once orderStations has run, else none.
inline std::span<const StationRecord> stationSpan(const StationTable& table) {
  if (!table.ordered) return {};
  return table.stations;
}

// A way for tests to make a new station fail for want of memory: while the hook returns false,
// no station can be added. It is asked once per new station.
using StationAllocationHook = bool (*)();
void setStationAllocationHook(StationAllocationHook hook);

}  // namespace telvor
