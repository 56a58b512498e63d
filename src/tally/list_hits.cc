/*
 * Counts the flagged stations in one pass; a station on both lists counts in each.
 */
#include "tally/list_hits.h"

namespace telvor {

ListHits countListHits(std::span<const StationRecord> stations) {
  ListHits hits;
  for (const StationRecord& station : stations) {
    if (station.onCheckList) hits.checkList += 1;
    if (station.onDataList) hits.dataList += 1;
  }
  return hits;
}

}  // namespace telvor
