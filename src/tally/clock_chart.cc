#include "tally/clock_chart.h"

#include <algorithm>
#include <cstdlib>

#include "model/calendar.h"
#include "tally/time_chart.h"

namespace telvor {

namespace {

// The year a date is counted in: a date without its year stands in 2000, a leap year, so that
// 29 February is a day of it.
int calendarYear(const QsoDate& date) { return date.year == 0 ? 2000 : date.year; }

// A date the calendar has.
bool isCalendarDate(const QsoDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= daysInMonth(calendarYear(date), date.month);
}

long floorDivide(long a, long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// Days since 1970-01-01 of a QSO's date.
long dayOfQso(const QsoDate& date) {
  return static_cast<long>(daysFromCivil(calendarYear(date), date.month, date.day));
}

// The day of a QSO whose date has no year: in the year, of three around 2000, that puts it
// nearest the first QSO's day, so that a contest over New Year's Eve stays in order.
long nearestDay(const QsoDate& date, long firstDay) {
  long best = 0;
  for (int year = 1999; year <= 2001; ++year) {
    QsoDate dated = date;
    dated.year = year;
    const long day = dayOfQso(dated);
    if (year == 1999 || std::labs(day - firstDay) < std::labs(best - firstDay)) best = day;
  }
  return best;
}

void sizeChart(ClockChart& chart, std::size_t slots) {
  for (std::vector<Count>& band : chart.bands) band.assign(slots, 0);
  chart.sums.assign(slots, 0);
}

void addQso(ClockChart& chart, const TimedQso& qso, std::size_t slot) {
  chart.bands[qso.band][slot] += 1;
  chart.sums[slot] += 1;
  chart.bandTotals[qso.band] += 1;
}

int slotOfDay(const TimedQso& qso) { return qso.hour * kSlotsPerHour + qso.slot; }

// The QSOs on the calendar; false (and nothing laid) when one of them has no date or the dates
// cover too many days. The slots are worked out twice, for the chart's span and to lay the QSOs,
// rather than kept for every QSO; the calendar is asked once a day, as the QSOs come in order.
bool layDated(ClockChart& chart, std::span<const TimedQso> qsos) {
  const bool yearKnown = qsos.front().date.year != 0;
  for (const TimedQso& qso : qsos)
    if (!isCalendarDate(unpackDate(qso.date)) || (qso.date.year != 0) != yearKnown) return false;
  const long firstDay = dayOfQso(unpackDate(qsos.front().date));
  PackedDate lastDate = qsos.front().date;
  long lastDay = firstDay;
  const auto slotOf = [&](const TimedQso& qso) {
    if (qso.date != lastDate) {
      const QsoDate date = unpackDate(qso.date);
      lastDate = qso.date;
      lastDay = yearKnown ? dayOfQso(date) : nearestDay(date, firstDay);
    }
    return lastDay * kSlotsPerDay + slotOfDay(qso);
  };
  long first = slotOf(qsos.front());
  long last = first;
  for (const TimedQso& qso : qsos) {
    const long slot = slotOf(qso);
    first = std::min(first, slot);
    last = std::max(last, slot);
  }
  if (last - first >= static_cast<long>(kMostChartDays) * kSlotsPerDay) {
    chart.datesIgnored = true;
    return false;
  }
  chart.dated = true;
  chart.yearKnown = yearKnown;
  chart.firstSlot = first;
  sizeChart(chart, static_cast<std::size_t>(last - first + 1));
  for (const TimedQso& qso : qsos)
    addQso(chart, qso, static_cast<std::size_t>(slotOf(qso) - first));
  return true;
}

// The QSOs on one day of the clock from the start: the first QSO's hour, or the start hour.
void layOnOneDay(ClockChart& chart, std::span<const TimedQso> qsos, const RunSettings& settings) {
  const int startHour = settings.startHourGiven ? settings.startHour : qsos.front().hour;
  const int start = startHour * kSlotsPerHour;
  const auto slotOf = [start](const TimedQso& qso) {
    return static_cast<std::size_t>((slotOfDay(qso) - start + kSlotsPerDay) % kSlotsPerDay);
  };
  std::size_t last = 0;
  for (const TimedQso& qso : qsos) last = std::max(last, slotOf(qso));
  chart.firstSlot = start;
  sizeChart(chart, last + 1);
  for (const TimedQso& qso : qsos) addQso(chart, qso, slotOf(qso));
}

}  // namespace

ClockChart makeClockChart(std::span<const TimedQso> qsos, const RunSettings& settings) {
  ClockChart chart;
  if (qsos.empty()) return chart;
  if (!layDated(chart, qsos)) layOnOneDay(chart, qsos, settings);
  return chart;
}

ClockTime slotStart(const ClockChart& chart, std::size_t slot) {
  const long at = chart.firstSlot + static_cast<long>(slot);
  ClockTime time;
  const long ofDay = at - floorDivide(at, kSlotsPerDay) * kSlotsPerDay;
  time.hour = static_cast<int>(ofDay / kSlotsPerHour);
  time.minute = static_cast<int>(ofDay % kSlotsPerHour) * 10;
  if (chart.dated) {
    time.date = civilFromDays(floorDivide(at, kSlotsPerDay));
    if (!chart.yearKnown) time.date.year = 0;
  }
  return time;
}

bool coversDays(const ClockChart& chart) {
  if (!chart.dated || chart.sums.empty()) return false;
  const long last = chart.firstSlot + static_cast<long>(chart.sums.size()) - 1;
  return floorDivide(chart.firstSlot, kSlotsPerDay) != floorDivide(last, kSlotsPerDay);
}

std::size_t windowEnd(const ClockChart& chart, std::size_t first, std::size_t width) {
  const std::size_t end = first + width;
  if (chart.dated) return end;
  return std::min(end, static_cast<std::size_t>(kSlotsPerDay));
}

}  // namespace telvor
