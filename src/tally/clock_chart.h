// The counted QSOs on the clock, for the page's rate chart and the JSON report: their counts
// per ten-minute slot and band, slot after slot in time order. The .tch keeps its own chart,
// folded onto the 24 hours from the start hour (time_chart).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "model/records.h"
#include "model/run_settings.h"

namespace telvor {

// A log whose dates cover more days than this is laid on the clock of one day, as one without
// dates: a stray date would stretch the chart over months.
inline constexpr int kMostChartDays = 7;

// Slots in time order. Where every counted QSO has a date, they run from the first QSO's slot to
// the last on the calendar, over as many days as the QSOs cover. Without dates they run from the
// first QSO's hour (the start hour when -Z gave one) through the 24 hours after it, up to the
// last slot with a QSO; a QSO before that hour on the clock counts in the hours after midnight.
struct ClockChart {
  bool dated = false;
  bool datesIgnored = false;  // every QSO has a date, but they cover more than kMostChartDays
  bool yearKnown = false;     // the dates carry their year
  // The first slot: dated, days since 1970-01-01 times 144 plus the slot of the day;
  // without dates, the slot of the day (0 to 143).
  long firstSlot = 0;
  std::array<std::vector<Count>, kBandCount> bands;  // per band, one count per slot
  std::vector<Count> sums;                           // all bands, one count per slot
  std::array<Count, kBandCount> bandTotals{};
};

inline constexpr int kSlotsPerDay = kHours * kSlotsPerHour;

ClockChart makeClockChart(std::span<const TimedQso> qsos, const RunSettings& settings);

// When a slot of the chart begins (slot may be its size: the end of the last slot). The date
// is all 0 in a chart without dates, and has no year where the log gave none.
struct ClockTime {
  QsoDate date;
  int hour = 0;
  int minute = 0;
};
ClockTime slotStart(const ClockChart& chart, std::size_t slot);

// True when the chart's slots fall on more than one date.
bool coversDays(const ClockChart& chart);

// The end of `width` slots from slot `first`: in a chart without dates never past the 24 hours
// it covers.
std::size_t windowEnd(const ClockChart& chart, std::size_t first, std::size_t width);

}  // namespace telvor
