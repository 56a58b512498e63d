// The walk of the station lists (.mbc, .mbl and the page's grid): the stations in report
// order that are on the list, in groups of one primary count (bands, or QSOs with -ST).
#pragma once

#include <span>

#include "model/records.h"

namespace telvor {

// Calls openGroup(count) before the first listed station of every group and listStation
// (station) for every listed station; `listed` names the list's flag, onCheckList or
// onDataList. Stations off the list neither open nor split a group.
template <typename Flag, typename OpenGroup, typename ListStation>
void forEachListedStation(std::span<const StationRecord> stations, Flag StationRecord::*listed,
                          bool rankByQsos, OpenGroup openGroup, ListStation listStation) {
  bool groupOpen = false;
  Count groupCount = 0;
  for (const StationRecord& station : stations) {
    if (!(station.*listed)) continue;
    const Count count = primaryCount(station, rankByQsos);
    if (!groupOpen || count != groupCount) {
      groupOpen = true;
      groupCount = count;
      openGroup(count);
    }
    listStation(station);
  }
}

}  // namespace telvor
