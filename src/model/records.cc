/*
 * Empties a station list, with byCall last because it owns the records.
 */
#include "model/records.h"

namespace telvor {

void clearStationList(StationList& list) {
  list.next = nullptr;
  list.byPosition.clear();
  list.detached = {};
  list.byCall.clear();
}

}  // namespace telvor
