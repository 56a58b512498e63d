// The run of examples/contest.txt with no options, built by hand: the stations in report
// order, the tallies of the 35 counted QSOs and the three lines that printed a message. The
// page tests write their pages from it; the page the real program writes for that log is the
// end-to-end golden tests/e2e/html/contest.html.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/band_table.h"
#include "model/records.h"
#include "model/run_settings.h"
#include "reports/html_report.h"
#include "tally/band_stats.h"
#include "tally/time_chart.h"

namespace telvor {

struct HtmlFixture {
  RunSettings settings;
  RunCounters counters;
  std::vector<StationRecord> stations;
  BandStatsTable bandStats{};
  TimeChart chart{};
  std::vector<FlaggedQso> flagged;
  std::vector<TimedQso> timed;
  std::vector<MultiplierQso> multipliers;
  LogFormat format = LogFormat::fixedColumn;
  FormatAssumptions assumed;
  Count nextPlace = 3;  // the line of the next QSO counted: the log's first QSO is on line 3

  HtmlPageInput input(std::string_view logFileName) const {
    return {logFileName, settings,    counters, stations, bandStats, flagged, countFlags(flagged),
            timed,       multipliers, format,   "text",   "narrow",  assumed};
  }
};

// Copies the text into a fixed field, as the record reader leaves it: NUL-terminated.
template <std::size_t N>
void setField(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

inline QsoFields qsoFields(std::string_view time, std::string_view call, std::string_view multi,
                           std::string_view band, std::string_view mode, std::string_view points) {
  QsoFields fields;
  setField(fields.time, time);
  setField(fields.call, call);
  setField(fields.multi, multi);
  setField(fields.band, band);
  setField(fields.mode, mode);
  setField(fields.points, points);
  return fields;
}

inline FlaggedQso flaggedQso(Count line, std::string_view label, const QsoFields& fields,
                             Count repeats = 0, std::string_view originalCall = "") {
  FlaggedQso qso;
  qso.lineNumber = line;
  qso.kind = flagKindOfLabel(label);
  qso.fields = fields;
  qso.repeats = repeats;
  setField(qso.originalCall, originalCall);
  return qso;
}

// One counted QSO of a contest that begins on 1 June at the start hour, on the next line:
// added to the station, the band statistics, the time chart, the QSOs on the clock and, with
// a multiplier, the multipliers (its value the QSO's time).
inline void countQso(HtmlFixture& run, StationRecord& station, int clockHour, int minute,
                     BandIndex band, std::uint8_t mode, std::uint8_t points, std::uint8_t multi) {
  if (station.bandModes[band] == 0) station.bandCount += 1;
  station.bandModes[band] |= mode;
  station.qsoCount += 1;
  addToBandStats(run.bandStats[band], mode, multi, points);
  const int hourIndex = (clockHour - run.settings.startHour + 24) % 24;
  addToTimeChart(run.chart, band, static_cast<std::uint8_t>(hourIndex),
                 static_cast<std::uint8_t>(minute / 10));
  const QsoDate date{0, 6, clockHour >= run.settings.startHour ? 1 : 2};
  run.timed.push_back({packDate(date), static_cast<std::uint8_t>(clockHour),
                       static_cast<std::uint8_t>(minute / 10), band});
  const Count place = run.nextPlace++;
  if (multi != 0) {
    char time[5];
    std::snprintf(time, sizeof time, "%02d%02d", clockHour, minute);
    run.multipliers.push_back({place, band, date,
                               qsoFields(time, station.loggedCall, std::string("  ") + time,
                                         kBands[band].label, "CW ", "1 ")});
  }
}

inline StationRecord namedStation(std::string_view loggedCall, std::string_view call) {
  StationRecord station;
  std::memset(station.loggedCall, ' ', kCallSize - 1);
  std::memcpy(station.loggedCall, loggedCall.data(), loggedCall.size());
  setField(station.call, call);
  return station;
}

inline HtmlFixture exampleContestRun() {
  HtmlFixture run;
  // Report order: by bands worked, then QSOs, then call area and prefix.
  enum { YAA, ABC, HABC, XYZ, BMJ, ZZZ, RPZ, K1AAA, KTC, J7ZZZ, kStations };
  run.stations = {
      namedStation("JA1YAA", "JA1YAA"), namedStation("JA1ABC/1", "JA1ABC"),
      namedStation("JH1ABC", "JH1ABC"), namedStation("JR1XYZ", "JR1XYZ"),
      namedStation("JE1BMJ", "JE1BMJ"), namedStation("JA1ZZZ", "JA1ZZZ"),
      namedStation("JF1RPZ", "JF1RPZ"), namedStation("7K1AAA", "7K1AAA"),
      namedStation("JG1KTC", "JG1KTC"), namedStation("JA7ZZZ", "JA7ZZZ"),
  };
  struct Qso {
    int station;
    int hour;
    int minute;
    BandIndex band;
    std::uint8_t mode;
    std::uint8_t points;
    std::uint8_t multi;
  };
  // The log's counted QSOs; the dupe of line 13 is not among them.
  const Qso qsos[] = {
      {YAA, 21, 0, 2, kModeCw, 1, 1},    {HABC, 21, 4, 2, kModeCw, 1, 1},
      {ABC, 21, 7, 2, kModeCw, 1, 1},    {XYZ, 21, 12, 2, kModeSsb, 1, 1},
      {ZZZ, 21, 18, 2, kModeCw, 1, 1},   {K1AAA, 21, 25, 2, kModeCw, 1, 0},
      {BMJ, 21, 31, 1, kModeCw, 1, 1},   {YAA, 21, 36, 1, kModeCw, 1, 1},
      {HABC, 21, 40, 1, kModeSsb, 1, 1}, {ABC, 21, 47, 1, kModeCw, 1, 1},
      {XYZ, 22, 3, 3, kModeSsb, 1, 1},   {ABC, 22, 10, 3, kModeCw, 1, 1},
      {J7ZZZ, 22, 14, 3, kModeCw, 1, 1}, {BMJ, 22, 20, 3, kModeCw, 1, 1},
      {YAA, 22, 31, 4, kModeSsb, 1, 1},  {KTC, 22, 38, 4, kModeSsb, 0, 0},
      {XYZ, 22, 44, 4, kModeSsb, 1, 1},  {HABC, 22, 58, 5, kModeSsb, 1, 1},
      {YAA, 23, 5, 5, kModeFm, 1, 1},    {RPZ, 23, 12, 6, kModeAm, 1, 1},
      {HABC, 23, 18, 6, kModeSsb, 1, 1}, {YAA, 23, 24, 6, kModeFm, 1, 1},
      {XYZ, 23, 33, 6, kModeFm, 1, 1},   {BMJ, 23, 41, 7, kModeFm, 1, 1},
      {ABC, 23, 49, 7, kModeFm, 1, 1},   {RPZ, 23, 55, 7, kModeFm, 1, 1},
      {YAA, 0, 3, 7, kModeFm, 1, 1},     {HABC, 0, 12, 7, kModeSsb, 1, 1},
      {ZZZ, 0, 20, 8, kModeFm, 1, 1},    {YAA, 0, 27, 8, kModeFm, 1, 1},
      {XYZ, 0, 36, 8, kModeFm, 1, 1},    {BMJ, 0, 44, 9, kModeFm, 1, 1},
      {YAA, 0, 52, 9, kModeFm, 1, 1},    {ABC, 1, 5, 8, kModeFm, 1, 1},
      {K1AAA, 1, 20, 8, kModeFm, 1, 0},
  };
  for (const Qso& qso : qsos) {
    if (run.nextPlace == 13) ++run.nextPlace;  // the dupe
    countQso(run, run.stations[static_cast<std::size_t>(qso.station)], qso.hour, qso.minute,
             qso.band, qso.mode, qso.points, qso.multi);
  }
  completeBandStats(run.bandStats);
  for (StationRecord& station : run.stations) {
    station.onCheckList = station.bandCount >= 2 && station.qsoCount >= 2;
    station.onDataList = station.onCheckList;
  }
  run.counters = {37, 36, kStations, 8, 8};
  run.flagged = {
      flaggedQso(13, "DUPE!!", qsoFields("2155", "JA1YAA    ", "      ", " 3.5", "CW ", "1 "), 10),
      flaggedQso(15, "check call", qsoFields("2210", "JA1ABC    ", "  1201", "  14", "CW ", "1 "),
                 0, "JA1ABC/1  "),
      flaggedQso(19, "0pts  ", qsoFields("2238", "JG1KTC    ", "      ", "  21", "SSB", "0 ")),
  };
  return run;
}

}  // namespace telvor
