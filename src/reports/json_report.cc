/*
 * Writes a whole run as one JSON object, section after section, into a JsonWriter that goes out to
 * the report file as it grows. Short sections are built from jsonKey, jsonMember and jsonOpen
 * calls, each open matched by one jsonClose. The long lists (stations, flagged lines, multipliers)
 * instead put each row together as text between jsonRowText and jsonEndRow, so those functions
 * place their own commas and brackets. Text that many rows share is built beforehand, and the
 * clock chart is made once for the two rate sections.
 */
#include "reports/json_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/band_table.h"
#include "reports/data_list.h"
#include "reports/figure_text.h"
#include "reports/flagged_lines.h"
#include "reports/json_members.h"
#include "reports/json_writer.h"
#include "reports/station_groups.h"
#include "tally/band_stats.h"
#include "tally/clock_chart.h"
#include "tally/rate_windows.h"

namespace telvor {

namespace {

// A fixed-size text field without the blanks that pad it in its columns and the NULs that fill
// a reduced call after its end; a NUL byte inside it is one of its characters.
template <std::size_t N>
std::string_view trimmedField(const char (&field)[N]) {
  // N - 1 leaves out the last char of the array, the place of its terminator. Blanks and NULs come
  // off the end but only blanks off the front, so " 7 " followed by NULs gives "7", while a NUL
  // before the first character stays.
  std::string_view text(field, N - 1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  const std::size_t first = text.find_first_not_of(' ');
  // Also the way out for a field of nothing but padding: the loop above has emptied it, and a
  // search in empty text finds nothing.
  if (first == std::string_view::npos) return {};
  return text.substr(first);
}

// A band as the log names it: "1.9", "7", "10G".
std::string_view bandId(int band) { return kBands[band].logText; }

// The upper limit of the band loops that write the report, so that the band table, station cells,
// multipliers and rates cover the same bands. makeStationCells alone runs over all of kBandCount.
int bandsReported(const RunSettings& settings) { return reportedBandCount(settings.extraBands); }

// A ratio or share as a number, null for its dash.
void figureMember(JsonWriter& w, std::string_view name, const std::string& figure) {
  jsonKey(w, name);
  jsonDecimal(w, figure);  // "-" is no number: null
}

void writeProgramAndLog(JsonWriter& w, const JsonReportInput& input) {
  jsonProgramMember(w);
  const RunRecords& records = input.records;
  jsonKey(w, "log");
  jsonOpenObject(w, JsonLayout::oneLine);
  jsonKey(w, "file");
  jsonFileName(w, input.logFileName);
  jsonMember(w, "format", records.formatName);
  // The key is left out, not written empty, when the log has no layout name.
  if (!records.layoutName.empty()) jsonMember(w, "layout", records.layoutName);
  // Names the key that holds the place in the flagged and multiplier rows. writeFlagged and
  // writeMultipliers make the same placesAreRecords test, and the three must agree for a reader to
  // find the key.
  jsonMember(w, "places", placesAreRecords(records.format) ? "record" : "line");
  jsonClose(w);
}

// Both lists' minimums go through here, so "checkList" and "dataList" have the same two members
// among the options. At the top level of the document the same two names are the station arrays.
void writeMinimums(JsonWriter& w, std::string_view name, int bands, int qsos) {
  jsonKey(w, name);
  jsonOpenObject(w, JsonLayout::oneLine);
  jsonMember(w, "minBands", bands);
  jsonMember(w, "minQsos", qsos);
  jsonClose(w);
}

void writeOptions(JsonWriter& w, const RunSettings& settings) {
  jsonKey(w, "options");
  jsonOpenObject(w);
  jsonMember(w, "startHour", static_cast<int>(settings.startHour));
  jsonMember(w, "startHourGiven", settings.startHourGiven);
  // A factor of 2 is written as 2 and any other value as 1; writeScore writes its member by the
  // same rule.
  jsonMember(w, "stationClassFactor", settings.rateFactor == 2 ? 2 : 1);
  jsonMember(w, "extraBands", settings.extraBands);
  jsonMember(w, "countDupes", settings.countDupes);
  jsonMember(w, "cwPhoneSeparate", settings.cwPhoneSeparate);
  jsonMember(w, "dropZeroPoint", settings.dropZeroPoint);
  jsonMember(w, "rankByQsos", settings.rankByQsos);
  jsonMember(w, "ahrOrder", settings.ahrOrder);
  jsonMember(w, "percent", settings.showPercent);
  jsonMember(w, "phoneModes", settings.showPhoneModes);
  jsonMember(w, "oldBandInfoLayout", settings.oldBandInfoLayout);
  writeMinimums(w, "checkList", settings.checkListMinBands, settings.checkListMinQsos);
  writeMinimums(w, "dataList", settings.dataListMinBands, settings.dataListMinQsos);
  jsonKey(w, "reports");
  jsonOpenObject(w, JsonLayout::oneLine);
  jsonMember(w, "mbc", settings.makeCheckList);
  jsonMember(w, "mbl", settings.makeDataList);
  jsonMember(w, "ifo", settings.makeBandInfo);
  jsonMember(w, "tch", settings.makeTimeChart);
  jsonMember(w, "html", settings.makeHtmlPage);
  jsonMember(w, "json", settings.makeJsonReport);
  jsonClose(w);
  // --format: the log was read as log.format whatever its content.
  jsonMember(w, "formatForced", settings.forcedFormat.has_value());
  jsonMember(w, "utcOffsetMinutes", settings.utcOffsetMinutes);
  jsonMember(w, "points", settings.qsoPoints);
  jsonClose(w);
}

void writeCounts(JsonWriter& w, const RunRecords& records) {
  const FlagCounts& flags = records.flagCounts;
  const RunCounters& counters = records.counters;
  jsonKey(w, "counts");
  jsonOpenObject(w);
  jsonMember(w, "linesRead", counters.linesRead);
  jsonMember(w, "qsoLinesChecked", counters.recordsChecked);
  jsonMember(w, "stations", counters.stations);
  jsonMember(w, "checkListStations", counters.checkListHits);
  jsonMember(w, "dataListStations", counters.dataListHits);
  // Taken from the total entry of the band table, not from the counters, so it equals "qsos" in
  // the "total" object that writeBands writes.
  jsonMember(w, "qsosCounted", records.bandStats[kTotalEntry].qsos);
  jsonMember(w, "dupes", flags.dupes);
  jsonMember(w, "invalidQsos", flags.invalid);
  jsonMember(w, "zeroPointQsos", flags.zeroPoints);
  jsonMember(w, "checkCalls", flags.checkCalls);
  jsonClose(w);
}

void writeScore(JsonWriter& w, const RunRecords& records, const RunSettings& settings) {
  const BandStats& total = records.bandStats[kTotalEntry];
  jsonKey(w, "score");
  jsonOpenObject(w, JsonLayout::oneLine);
  jsonMember(w, "points", total.points);
  jsonMember(w, "multipliers", total.multis);
  jsonMember(w, "stationClassFactor", settings.rateFactor == 2 ? 2 : 1);
  // The cast picks the long overload of jsonMember. The score is computed from the same total
  // entry whose points and multipliers stand just before it.
  jsonMember(w, "total", static_cast<long>(totalScore(total, settings.rateFactor)));
  // What the log's format lacked and the run supplied.
  if (records.assumed.points) {
    jsonMember(w, "assumedPoints", settings.qsoPoints);
  } else {
    // The key is written in both cases: a number says that the run supplied the points per QSO,
    // null that the log had its own.
    jsonKey(w, "assumedPoints");
    jsonNull(w);
  }
  jsonMember(w, "derivedMultipliers", records.assumed.multipliers);
  jsonClose(w);
}

// The order is that of the mode positions in BandStats, which index modeQsos and modeShare. kBits
// and kNames in makeStationCells follow the same order, so a change to one must be made to all
// three.
constexpr const char* kModeNames[kModePositions] = {"cw", "ssb", "fm", "am"};

// The figures of a band row of the .ifo; a ratio over no multipliers is null.
void writeBandFigures(JsonWriter& w, const BandStats& stats) {
  jsonMember(w, "qsos", stats.qsos);
  for (int mode = 0; mode < kModePositions; ++mode)
    jsonMember(w, kModeNames[mode], stats.modeQsos[mode]);
  // A loop of its own keeps the counts together ahead of the shares: cw, ssb, fm, am, then
  // cwShare, ssbShare, fmShare, amShare.
  for (int mode = 0; mode < kModePositions; ++mode)
    figureMember(w, std::string(kModeNames[mode]) + "Share",
                 shareFigure(stats.modeShare[mode], stats.modeQsos[mode], false));
  jsonMember(w, "points", stats.points);
  jsonMember(w, "multipliers", stats.multis);
  figureMember(w, "pointsPerMultiplier", ratioFigure(stats.pointsPerMulti, stats.multis));
  figureMember(w, "qsosPerMultiplier", ratioFigure(stats.qsosPerMulti, stats.multis));
  figureMember(w, "multipliersPerQso", shareFigure(stats.multisPerQso, stats.qsos, false));
  // The other shares pass a QSO count as the second argument; the constant 1 here means that the
  // band's own count plays no part in this figure.
  figureMember(w, "shareOfQsos", shareFigure(stats.bandShare, 1, false));
}

void writeBands(JsonWriter& w, const RunRecords& records, const RunSettings& settings) {
  jsonKey(w, "bands");
  jsonOpenArray(w);
  for (int band = 0; band < bandsReported(settings); ++band) {
    const BandStats& stats = records.bandStats[static_cast<std::size_t>(band)];
    // A band without QSOs gets no row, so a log with contacts on 7 and 14 alone gives two rows.
    // The "total" object after the array is written even when no band has a row.
    if (stats.qsos == 0) continue;
    jsonOpenObject(w, JsonLayout::oneLine);
    jsonMember(w, "band", bandId(band));
    jsonMember(w, "name", bandName(band));
    writeBandFigures(w, stats);
    jsonClose(w);
  }
  jsonClose(w);
  jsonKey(w, "total");
  jsonOpenObject(w, JsonLayout::oneLine);
  writeBandFigures(w, records.bandStats[kTotalEntry]);
  jsonClose(w);
}

// The cells of the station lists, built once for every band and combination of modes:
// {"band": "7", "modes": ["CW", "SSB"], "cell": "Mx"}.
struct StationCells {
  // One entry for each set of four modes, 2 to the power 4. The index is the set of mode bits
  // itself, and entry 0, no mode at all, stays empty.
  static constexpr std::size_t kModeCombinations = 16;
  std::string text[kBandCount][kModeCombinations];
};

// The cells depend on the settings through the label that modeCellText gives, so they are built
// for each run, before the station lists that paste them into their rows.
StationCells makeStationCells(const RunSettings& settings) {
  constexpr std::uint8_t kBits[kModePositions] = {kModeCw, kModeSsb, kModeFm, kModeAm};
  // The quotes are part of the names because these go into the cell as they are, without
  // appendJsonString.
  constexpr const char* kNames[kModePositions] = {"\"CW\"", "\"SSB\"", "\"FM\"", "\"AM\""};
  StationCells cells;
  for (int band = 0; band < kBandCount; ++band) {
    // Starts at 1 because writeStationRow skips a band without modes and so has no use for a cell
    // with an empty list.
    for (std::size_t modes = 1; modes < StationCells::kModeCombinations; ++modes) {
      std::string& cell = cells.text[band][modes];
      cell = "{\"band\": ";
      appendJsonString(cell, bandId(band));
      cell += ", \"modes\": [";
      bool first = true;
      for (int mode = 0; mode < kModePositions; ++mode) {
        // The modes come out in the order of kBits, whatever the numeric order of the bits. The
        // flag first puts a comma before each name but the first.
        if ((modes & kBits[mode]) == 0) continue;
        if (!first) cell += ", ";
        cell += kNames[mode];
        first = false;
      }
      cell += "], \"cell\": ";
      appendJsonString(cell,
                       modeCellText(static_cast<std::uint8_t>(modes), settings.showPhoneModes));
      cell += '}';
    }
  }
  return cells;
}

// One station of a list, a row of its own:
// {"call": "JA1ABC/1", "reducedCall": "JA1ABC", "bands": 2, "qsos": 3, "cells": [...]}.
void writeStationRow(JsonWriter& w, const StationRecord& station, const StationCells& cells,
                     int bands) {
  // The row is appended straight to the text the writer hands out, so the braces, commas and
  // escapes are this function's task. jsonEndRow must follow once the row is complete.
  std::string& row = jsonRowText(w);
  row += "{\"call\": ";
  appendJsonLogText(row, trimmedField(station.loggedCall));
  row += ", \"reducedCall\": ";
  // The length comes from reducedCallLength and not from trimmedField, so a blank or NUL within
  // that length is kept as part of the call.
  appendJsonLogText(row, {station.call, reducedCallLength(station.call)});
  row += ", \"bands\": ";
  appendJsonNumber(row, station.bandCount);
  row += ", \"qsos\": ";
  appendJsonNumber(row, station.qsoCount);
  row += ", \"cells\": [";
  bool first = true;
  for (int band = 0; band < bands; ++band) {
    const std::uint8_t modes = station.bandModes[band];
    // Besides leaving out bands the station was not worked on, this keeps the empty entry 0 out of
    // the row, where it would leave a comma with nothing beside it and break the JSON.
    if (modes == 0) continue;
    if (!first) row += ", ";
    // The mask keeps the low four bits, so the index stays below 16 whatever else the byte holds:
    // 0x13 would pick entry 3.
    row += cells.text[band][modes & (StationCells::kModeCombinations - 1)];
    first = false;
  }
  row += "]}";
  jsonEndRow(w);
}

// The member pointer listed names the flag that puts a station on the list, so one function writes
// both lists with the same rows and order rules.
void writeStationList(JsonWriter& w, std::string_view name, const RunRecords& records,
                      bool StationRecord::*listed, const StationCells& cells,
                      const RunSettings& settings) {
  jsonKey(w, name);
  jsonOpenArray(w);
  const int bands = bandsReported(settings);
  // The callback that takes a Count does nothing, so the array holds station rows and no entries
  // between them.
  forEachListedStation(
      records.stations, listed, settings.rankByQsos, [](Count) {},
      [&](const StationRecord& station) { writeStationRow(w, station, cells, bands); });
  jsonClose(w);
}

// Indexed by the number of a FlagKind, so the order must be that of the enum and a new kind needs
// its name here. The length also sets how many texts writeFlagged prepares.
constexpr const char* kProblemNames[] = {"badTime",    "badBand",   "badMode", "badPoints",
                                         "zeroPoints", "checkCall", "dupe"};

// The problems and messages of a line: its messages' kinds' names, and the messages.
void appendProblems(std::string& row, const FlaggedLine& line) {
  // The two arrays run in parallel: entry i of "problems" and entry i of "messages" belong to the
  // same flag. A line with several flags thus has them all in one row.
  row += "\"problems\": [";
  for (std::size_t i = 0; i < line.count; ++i) {
    if (i != 0) row += ", ";
    appendJsonString(row, kProblemNames[static_cast<int>(flagKind(*line.flags[i]))]);
  }
  row += "], \"messages\": [";
  for (std::size_t i = 0; i < line.count; ++i) {
    if (i != 0) row += ", ";
    appendJsonString(row, flagLabel(flagKind(*line.flags[i])));
  }
  row += ']';
}

// The six fields of a QSO as the log has them, without their padding.
void appendFields(std::string& row, const QsoFields& fields) {
  // These are the characters of the log, not parsed values, so a band or time that was flagged as
  // bad can still be read here. The points are therefore text too, unlike the numbers elsewhere in
  // the report.
  row += "\"fields\": {\"time\": ";
  appendJsonLogText(row, trimmedField(fields.time));
  row += ", \"call\": ";
  appendJsonLogText(row, trimmedField(fields.call));
  row += ", \"multi\": ";
  appendJsonLogText(row, trimmedField(fields.multi));
  row += ", \"band\": ";
  appendJsonLogText(row, trimmedField(fields.band));
  row += ", \"mode\": ";
  appendJsonLogText(row, trimmedField(fields.mode));
  row += ", \"points\": ";
  appendJsonLogText(row, trimmedField(fields.points));
  row += '}';
}

// {"line": 163, "problems": [...], "messages": [...], "fields": {...}, "repeats": 131}, and a
// check call's "originalCall".
void writeFlagged(JsonWriter& w, const RunRecords& records) {
  const std::string rowStart = placesAreRecords(records.format) ? "{\"record\": " : "{\"line\": ";
  // The problems and messages of a line with one message, as nearly every line has: built
  // once for each kind of message.
  std::string single[std::size(kProblemNames)];
  // Each pass makes up a line with a single flag and keeps the text appendProblems gives for it.
  // For kind 6 that text begins "problems": ["dupe"]. The line points at a flag local to the pass,
  // which is enough because the text is complete before the pass ends.
  for (std::size_t kind = 0; kind < std::size(single); ++kind) {
    FlaggedQso flag;
    flag.kind = static_cast<FlagKind>(kind);
    FlaggedLine line;
    line.flags[line.count++] = &flag;
    appendProblems(single[kind], line);
  }
  jsonKey(w, "flagged");
  jsonOpenArray(w);
  forEachFlaggedLine(records.flagged, [&](const FlaggedLine& line) {
    std::string& row = jsonRowText(w);
    row += rowStart;
    appendJsonNumber(row, line.place());
    row += ", ";
    // With one flag, its kind is the index of the prepared text; two or more flags need their
    // lists joined afresh.
    if (line.count == 1) row += single[static_cast<std::size_t>(flagKind(*line.flags[0]))];
    else appendProblems(row, line);
    row += ", ";
    appendFields(row, line.fields());
    // Zero means there is no place to refer to, so the key is left out. Otherwise the number is a
    // place like that of the row itself.
    if (line.repeats() != 0) {
      row += ", \"repeats\": ";
      appendJsonNumber(row, line.repeats());
    }
    // A null pointer means that the line has no check call among its flags, and the row then ends
    // after the members above.
    if (const FlaggedQso* checkCall = line.checkCall()) {
      row += ", \"originalCall\": ";
      appendJsonLogText(row, trimmedField(checkCall->originalCall));
    }
    row += '}';
    jsonEndRow(w);
  });
  jsonClose(w);
}

void writeDate(JsonWriter& w, const QsoDate& date) {
  jsonKey(w, "date");
  jsonOpenObject(w);
  // Year 0 stands for a date without a year: the key is left out and month and day remain.
  // appendDate keeps the same rule and member order, and the two must be changed together.
  if (date.year != 0) jsonMember(w, "year", date.year);
  jsonMember(w, "month", date.month);
  jsonMember(w, "day", date.day);
  jsonClose(w);
}

// "date": {"year": 2024, "month": 6, "day": 1}, as writeDate writes it inside a row.
void appendDate(std::string& row, const QsoDate& date) {
  row += "\"date\": {";
  if (date.year != 0) {
    row += "\"year\": ";
    appendJsonNumber(row, date.year);
    row += ", ";
  }
  row += "\"month\": ";
  appendJsonNumber(row, date.month);
  row += ", \"day\": ";
  appendJsonNumber(row, date.day);
  row += '}';
}

// {"multiplier": "1201", "line": 64030, "date": {...}, "time": "21:58", "call": "JA1ABC"}.
void writeMultiplierRow(JsonWriter& w, const MultiplierQso& qso, std::string_view placeKey) {
  // placeKey brings its own leading comma, quotes and colon, so it follows the multiplier directly
  // and the number comes right after it.
  std::string& row = jsonRowText(w);
  row += "{\"multiplier\": ";
  appendJsonLogText(row, trimmedField(qso.fields.multi));
  row += placeKey;
  appendJsonNumber(row, qso.place);
  // Month 0 marks a QSO without a date. The row then goes from its place straight to "time", with
  // no "date" member.
  if (qso.date.month != 0) {
    row += ", ";
    appendDate(row, qso.date);
  }
  row += ", \"time\": ";
  appendJsonString(row, fieldTime(qso.fields));
  row += ", \"call\": ";
  appendJsonLogText(row, trimmedField(qso.fields.call));
  row += '}';
  jsonEndRow(w);
}

void writeMultipliers(JsonWriter& w, const RunRecords& records, const RunSettings& settings) {
  const std::string_view placeKey =
      placesAreRecords(records.format) ? ", \"record\": " : ", \"line\": ";
  jsonKey(w, "multipliers");
  jsonOpenArray(w);
  for (int band = 0; band < bandsReported(settings); ++band) {
    const auto onBand = [band](const MultiplierQso& qso) { return qso.band == band; };
    // The count stands ahead of the rows in the document, so it has to be known before the first
    // row is written. That is why the records are gone through once to count and again to write.
    // Within a band the rows keep the order of records.multipliers.
    const auto count =
        std::count_if(records.multipliers.begin(), records.multipliers.end(), onBand);
    if (count == 0) continue;
    jsonOpenObject(w);
    jsonMember(w, "band", bandId(band));
    jsonMember(w, "count", static_cast<long>(count));
    jsonKey(w, "multipliers");
    jsonOpenArray(w);
    for (const MultiplierQso& qso : records.multipliers)
      if (onBand(qso)) writeMultiplierRow(w, qso, placeKey);
    // Closes the array of rows; the next call closes the band's object.
    jsonClose(w);
    jsonClose(w);
  }
  jsonClose(w);
}

// Writes the start of a slot as an object, with a date only if the chart is dated. In an undated
// chart the object holds "time" alone.
void writeClockTime(JsonWriter& w, std::string_view name, const ClockChart& chart,
                    std::size_t slot) {
  const ClockTime time = slotStart(chart, slot);
  jsonKey(w, name);
  jsonOpenObject(w);
  if (chart.dated) writeDate(w, time.date);
  jsonMember(w, "time", clockText(time.hour, time.minute));
  jsonClose(w);
}

void writeRate(JsonWriter& w, const ClockChart& chart, const RunSettings& settings) {
  jsonKey(w, "rate");
  jsonOpenObject(w);
  jsonMember(w, "dated", chart.dated);
  // States the slot length of the chart in minutes. It has to match the slots that makeClockChart
  // makes, as the one-slot window written as "tenMinutes" must too.
  jsonMember(w, "slotMinutes", 10);
  jsonKey(w, "slots");
  jsonOpenArray(w);
  // Slots without QSOs are written as well, with "qsos" 0, so the array has one entry for each
  // slot of the chart and its index is the slot number.
  for (std::size_t slot = 0; slot < chart.sums.size(); ++slot) {
    const ClockTime time = slotStart(chart, slot);
    jsonOpenObject(w, JsonLayout::oneLine);
    if (chart.dated) writeDate(w, time.date);
    jsonMember(w, "time", clockText(time.hour, time.minute));
    jsonMember(w, "qsos", chart.sums[slot]);
    jsonKey(w, "bands");
    jsonOpenObject(w);
    for (int band = 0; band < bandsReported(settings); ++band) {
      const Count count = chart.bands[static_cast<std::size_t>(band)][slot];
      // Bands with no QSO in the slot are left out, so an idle slot has an empty "bands" object.
      if (count != 0) jsonMember(w, bandId(band), count);
    }
    jsonClose(w);
    jsonClose(w);
  }
  jsonClose(w);
  jsonClose(w);
}

// The width is in slots and must be the one the window was computed for, since RateWindow is asked
// only for its count and first slot. "to" is the start time of the slot that windowEnd returns.
void writeWindow(JsonWriter& w, std::string_view name, const ClockChart& chart,
                 const RateWindow& window, std::size_t width) {
  jsonKey(w, name);
  jsonOpenObject(w);
  jsonMember(w, "qsos", window.qsos);
  writeClockTime(w, "from", chart, window.first);
  writeClockTime(w, "to", chart, windowEnd(chart, window.first, width));
  jsonClose(w);
}

void writeBestRates(JsonWriter& w, const ClockChart& chart, const RunSettings& settings) {
  const RateTable rates = computeRateTable(chart);
  // Shared by the band rows and "allBands", so both have the same two windows: one slot for ten
  // minutes, kSlotsPerHour slots for sixty.
  const auto writeRates = [&](const BestRates& best) {
    writeWindow(w, "tenMinutes", chart, best.tenMinutes, 1);
    writeWindow(w, "sixtyMinutes", chart, best.sixtyMinutes, kSlotsPerHour);
  };
  jsonKey(w, "bestRates");
  jsonOpenObject(w);
  jsonKey(w, "bands");
  jsonOpenArray(w);
  for (int band = 0; band < bandsReported(settings); ++band) {
    // A band with nothing on the chart has no best window to show and gets no row.
    if (chart.bandTotals[static_cast<std::size_t>(band)] == 0) continue;
    jsonOpenObject(w, JsonLayout::oneLine);
    jsonMember(w, "band", bandId(band));
    writeRates(rates.bands[band]);
    jsonClose(w);
  }
  jsonClose(w);
  // A chart without slots has no times to give for a window, so "allBands" is left out altogether,
  // while "bands" is still written.
  if (!chart.sums.empty()) {
    jsonKey(w, "allBands");
    jsonOpenObject(w, JsonLayout::oneLine);
    writeRates(rates.allBands);
    jsonClose(w);
  }
  jsonClose(w);
}

// The order of the calls is the order of the members in the file, as the writer takes them one
// after another. The outer object stays open across all sections, so each of them must close all
// that it opens.
void writeDocument(JsonWriter& w, const JsonReportInput& input) {
  const RunRecords& records = input.records;
  const RunSettings& settings = input.settings;
  jsonOpenObject(w);
  writeProgramAndLog(w, input);
  writeOptions(w, settings);
  writeCounts(w, records);
  writeScore(w, records, settings);
  writeBands(w, records, settings);
  // Made once here and passed to both lists, since a cell depends on band, modes and settings but
  // not on the list.
  const StationCells cells = makeStationCells(settings);
  writeStationList(w, "checkList", records, &StationRecord::onCheckList, cells, settings);
  writeStationList(w, "dataList", records, &StationRecord::onDataList, cells, settings);
  writeFlagged(w, records);
  writeMultipliers(w, records, settings);
  const ClockChart chart = makeClockChart(records.timed, settings);
  writeRate(w, chart, settings);
  writeBestRates(w, chart, settings);
  jsonClose(w);
}

}  // namespace

void writeJsonReport(ReportFile& report, const JsonReportInput& input) {
  // The lambda holds input by reference, which is sound because writeJsonDocument runs it and
  // flushes the writer before it returns.
  writeJsonDocument(report, [&input](JsonWriter& w) { writeDocument(w, input); });
}

}  // namespace telvor
