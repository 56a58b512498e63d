#include "log/qso_checker.h"

#include <cstring>

#include "console/console_output.h"
#include "log/field_decoders.h"
#include "log/station_order.h"
#include "log/station_registry.h"
#include "tally/band_stats.h"
#include "tally/time_chart.h"

namespace telvor {

void printQsoMessage(const QsoFields& fields, const char* label) {
  consolePrintf("%s", label);
  consolePrintf(" ====> %#4s,%#10s,%#6s,", fields.time, fields.call, fields.multi);
  consolePrintf("%#4s,%#3s,%#2s\n", fields.band, fields.mode, fields.points);
}

void printCheckCall(const char* call, BandIndex band, const char* loggedCall) {
  consolePrintf("check call-> %#10s BAND:", call);
  consolePrintf("%s%s", kBands[band].label, kBands[band].unit);
  consolePrintf("         ");
  consolePrintf("ORG:%#10s\n", loggedCall);
}

void addStationQso(StationRecord& station, BandIndex band, std::uint8_t modeBit) {
  if (station.bandModes[band] == 0) station.bandCount += 1;
  station.bandModes[band] |= modeBit;
  station.qsoCount += 1;
}

bool isDupe(std::uint8_t bandModes, std::uint8_t modeBit, std::uint8_t cwPhoneSeparate) {
  if (bandModes == 0) return false;
  if (cwPhoneSeparate == 1) {
    // CW and phone are separate contacts: each is new while the band lacks the other class.
    if (modeBit == kModeCw && (bandModes & kPhoneModes) != 0) return false;
    if (modeBit != kModeCw && (bandModes & kModeCw) != 0) return false;
  }
  return true;
}

CheckResult checkQso(const QsoFields& fields, StationList& list, RunCounters& counters,
                     BandStatsTable& bandStats, TimeChart& chart, const RunSettings& settings) {
  const QsoTime time = decodeTime(fields.time, settings.startHour);
  if (time.hourIndex == kInvalid || time.slot == kInvalid) {
    printQsoMessage(fields, "time??");
    return CheckResult::rejected;
  }
  const std::uint8_t multiMark = decodeMultiMark(fields.multi);
  const BandIndex band = decodeBand(fields.band, settings.extraBands);
  if (band == kInvalid) {
    printQsoMessage(fields, "band??");
    return CheckResult::rejected;
  }
  const std::uint8_t mode = decodeMode(fields.mode);
  if (mode == kInvalid) {
    printQsoMessage(fields, "mode??");
    return CheckResult::rejected;
  }
  const std::uint8_t points = decodePoints(fields.points);
  if (points == kInvalid) {
    printQsoMessage(fields, "pts ??");
    return CheckResult::rejected;
  }
  if (points == 0) {
    printQsoMessage(fields, "0pts  ");
    if (settings.dropZeroPoint == 1) return CheckResult::rejected;
  }

  char reducedCall[kCallSize];
  reduceCall(fields.call, reducedCall);
  StationRecord* station = findStation(list, reducedCall);
  if (station != nullptr) {
    unlinkStation(list, *station);
  } else {
    station = createStation(list, fields.call, reducedCall, computeOrderKey(reducedCall, settings));
    if (station == nullptr) return CheckResult::outOfMemory;
    counters.stations += 1;
  }

  if (std::strcmp(station->loggedCall, fields.call) != 0)
    printCheckCall(fields.call, band, station->loggedCall);

  BandStats& stats = bandStats[band];
  if (!isDupe(station->bandModes[band], mode, settings.cwPhoneSeparate)) {
    addStationQso(*station, band, mode);
    addToBandStats(stats, mode, multiMark, points);
    addToTimeChart(chart, band, time.hourIndex, time.slot);
  } else {
    printQsoMessage(fields, "DUPE!!");
    if (settings.countDupes == 1) {
      station->qsoCount += 1;
      addToBandStats(stats, mode, 0, 0);
      addToTimeChart(chart, band, time.hourIndex, time.slot);
    }
  }

  insertStation(list, *station, settings);
  if (station->bandCount >= settings.checkListMinBands &&
      station->qsoCount >= settings.checkListMinQsos)
    station->onCheckList = 1;
  if (station->bandCount >= settings.dataListMinBands &&
      station->qsoCount >= settings.dataListMinQsos)
    station->onDataList = 1;
  return CheckResult::accepted;
}

}  // namespace telvor
