/*
 * Resets a run by emptying the list and assigning fresh member defaults.
 */
#include "run/run_settings.h"

namespace telvor {

void setDefaultSettings(StationList& list, RunSettings& settings) {
  clearStationList(list);
  settings = RunSettings{};
}

}  // namespace telvor
