#include "log/qso_checker.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

#include "console/console_output.h"
#include "log/field_decoders.h"
#include "log/station_order.h"
#include "tally/band_stats.h"
#include "tally/list_hits.h"
#include "tally/time_chart.h"
#include "text/line_text.h"

namespace telvor {

namespace {

// A log of many QSOs has a third as many stations or more, as a rule (most stations are worked
// on two or three bands): the table is made for that many at once, since growing it means
// moving every station into new memory while the old table is still held. One of fewer
// stations gets a table larger than it needs, at most about 80 % of the log's own size in
// memory; one of more grows its table as it goes.
constexpr std::size_t kQsosPerStation = 3;

// True when the call field is the station's logged call, byte for byte (a NUL byte among them
// is a character like any other).
bool sameCall(const char (&loggedCall)[kCallSize], const char (&call)[kCallSize]) {
  return std::memcmp(loggedCall, call, kCallSize - 1) == 0;
}

}  // namespace

namespace {

// Puts the field's characters and a comma after it. A NUL byte in a field is one of its
// characters (a terminal shows it as '?'), as every other byte of the log is.
template <std::size_t kWidth>
char* putField(char* out, const char (&field)[kWidth + 1], char after) {
  std::memcpy(out, field, kWidth);
  out[kWidth] = after;
  return out + kWidth + 1;
}

}  // namespace

void printQsoMessage(Console& console, const QsoFields& fields, const char* label) {
  constexpr char kArrow[] = " ====> ";
  constexpr std::size_t kLongestLabel = kLongestFlagLabel;
  char text[kLongestLabel + sizeof kArrow - 1 + sizeof(QsoFields)];
  const std::size_t labelLength = strnlen(label, kLongestLabel);
  std::memcpy(text, label, labelLength);
  char* out = text + labelLength;
  std::memcpy(out, kArrow, sizeof kArrow - 1);
  out += sizeof kArrow - 1;
  out = putField<4>(out, fields.time, ',');
  out = putField<10>(out, fields.call, ',');
  out = putField<6>(out, fields.multi, ',');
  out = putField<4>(out, fields.band, ',');
  out = putField<3>(out, fields.mode, ',');
  out = putField<2>(out, fields.points, '\n');
  consoleWriteLogText(console, {text, static_cast<std::size_t>(out - text)});
}

void printQsoMessage(Console& console, const QsoFields& fields, const char* label,
                     const ShownField& shown) {
  LineText line;
  appendText(line, {label, strnlen(label, kLongestFlagLabel)});
  appendText(line, " ====> ");
  const auto put = [&](int index, const auto& field, char after) {
    constexpr std::size_t kWidth = sizeof field - 1;
    if (index != shown.field) {
      appendText(line, {field, kWidth});
    } else {
      if (shown.text.size() < kWidth) appendBlanks(line, kWidth - shown.text.size());
      appendText(line, shown.text);
    }
    appendChar(line, after);
  };
  put(0, fields.time, ',');
  put(1, fields.call, ',');
  put(2, fields.multi, ',');
  put(3, fields.band, ',');
  put(4, fields.mode, ',');
  put(5, fields.points, '\n');
  consoleWriteLogText(console, line.view());
}

CheckResult refuseQso(const QsoRecord& qso, const char* label, const ShownField& shown,
                      CheckedLog& checked, Console& console) {
  if (checked.details != nullptr && !makeRoomForQso(*checked.details))
    return CheckResult::outOfMemory;
  printQsoMessage(console, qso.fields, label, shown);
  if (checked.details != nullptr) noteMessage(*checked.details, qso, label);
  return CheckResult::rejected;
}

void printCheckCall(Console& console, const char* call, BandIndex band, const char* loggedCall) {
  LineText line;
  appendText(line, "check call-> ");
  appendText(line, {call, kCallSize - 1});
  appendText(line, " BAND:");
  appendText(line, kBands[band].label);
  appendText(line, kBands[band].unit);
  appendText(line, "         ORG:");
  appendText(line, {loggedCall, kCallSize - 1});
  appendChar(line, '\n');
  consoleWriteLogText(console, line.view());
}

void addStationQso(StationRecord& station, BandIndex band, std::uint8_t modeBit) {
  if (station.bandModes[band] == 0) station.bandCount += 1;
  station.bandModes[band] |= modeBit;
  station.qsoCount += 1;
}

bool isDupe(std::uint8_t bandModes, std::uint8_t modeBit, bool cwPhoneSeparate) {
  if (bandModes == 0) return false;
  if (cwPhoneSeparate) {
    // CW and phone are separate contacts: each is new while the band lacks the other class.
    if (modeBit == kModeCw && (bandModes & kPhoneModes) != 0) return false;
    if (modeBit != kModeCw && (bandModes & kModeCw) != 0) return false;
  }
  return true;
}

QsoDecoding decodeQso(const QsoFields& fields, const RunSettings& settings) {
  QsoDecoding decoding;
  DecodedQso& qso = decoding.qso;
  const auto refuse = [&decoding](const char* label) {
    decoding.rejected = true;
    decoding.label = label;
    return decoding;
  };
  const std::optional<QsoTime> time = decodeTime(fields.time, settings.startHour);
  if (!time) return refuse("time??");
  qso.hourIndex = time->hourIndex;
  qso.slot = time->slot;
  qso.multiMark = decodeMultiMark(fields.multi);
  const std::optional<BandIndex> band = decodeBand(fields.band, settings.extraBands);
  if (!band) return refuse("band??");
  qso.band = *band;
  const std::optional<std::uint8_t> mode = decodeMode(fields.mode);
  if (!mode) return refuse("mode??");
  qso.mode = *mode;
  const std::optional<std::uint8_t> points = decodePoints(fields.points);
  if (!points) return refuse("pts ??");
  qso.points = *points;
  if (qso.points == 0) {
    decoding.label = "0pts  ";
    decoding.rejected = settings.dropZeroPoint;
  }
  return decoding;
}

void expectQsos(CheckedLog& checked, std::size_t qsos) {
  reserveStations(checked.stations, qsos / kQsosPerStation);
  if (checked.details != nullptr) expectQsoDetails(*checked.details, qsos);
}

CheckResult countQso(const QsoRecord& qso, const DecodedQso& decoded, CheckedLog& checked,
                     const RunSettings& settings, Console& console) {
  const QsoFields& fields = qso.fields;
  StationRecord* station =
      findOrAddStation(checked.stations, qso.station, {fields.call, kCallSize - 1},
                       [&settings](const char* call) { return computeOrderKey(call, settings); });
  if (station == nullptr) return CheckResult::outOfMemory;

  if (!sameCall(station->loggedCall, fields.call)) {
    printCheckCall(console, fields.call, decoded.band, station->loggedCall);
    if (checked.details != nullptr) noteCheckCall(*checked.details, qso, station->loggedCall);
  }

  BandStats& stats = checked.bandStats[decoded.band];
  const bool dupe =
      isDupe(station->bandModes[decoded.band], decoded.mode, settings.cwPhoneSeparate);
  if (checked.details != nullptr) [[unlikely]] {
    if (!noteQso(*checked.details, qso, decoded, *station, dupe)) return CheckResult::outOfMemory;
  }
  if (!dupe) {
    addStationQso(*station, decoded.band, decoded.mode);
    addToBandStats(stats, decoded.mode, decoded.multiMark, decoded.points);
    addToTimeChart(checked.chart, decoded.band, decoded.hourIndex, decoded.slot);
  } else {
    printQsoMessage(console, fields, "DUPE!!");
    if (checked.details != nullptr) noteDupe(*checked.details, qso, *station, decoded.band);
    if (settings.countDupes) {
      station->qsoCount += 1;
      addToBandStats(stats, decoded.mode, false, 0);
      addToTimeChart(checked.chart, decoded.band, decoded.hourIndex, decoded.slot);
    }
  }

  if (station->bandCount >= settings.checkListMinBands &&
      station->qsoCount >= settings.checkListMinQsos)
    station->onCheckList = true;
  if (station->bandCount >= settings.dataListMinBands &&
      station->qsoCount >= settings.dataListMinQsos)
    station->onDataList = true;
  return CheckResult::accepted;
}

CheckResult checkQso(const QsoRecord& qso, CheckedLog& checked, const RunSettings& settings,
                     Console& console) {
  return checkDecodedQso(qso, decodeQso(qso.fields, settings), checked, settings, console);
}

CheckResult checkDecodedQso(const QsoRecord& qso, const QsoDecoding& decoding, CheckedLog& checked,
                            const RunSettings& settings, Console& console) {
  if (checked.details != nullptr) [[unlikely]] {
    if (!makeRoomForQso(*checked.details)) return CheckResult::outOfMemory;
  }
  if (decoding.label != nullptr) {
    printQsoMessage(console, qso.fields, decoding.label);
    if (checked.details != nullptr) noteMessage(*checked.details, qso, decoding.label);
  }
  if (decoding.rejected) return CheckResult::rejected;
  return countQso(qso, decoding.qso, checked, settings, console);
}

RunRecords finishCheckedLog(CheckedLog checked, const LineCounts& lines, bool rankByQsos) {
  RunRecords records;
  // The first places served the dupes while the log was read; their memory goes before the
  // order takes its own.
  if (checked.details != nullptr) releaseFirstPlaces(*checked.details);
  records.stations = orderStations(std::move(checked.stations), rankByQsos);
  const ListHits hits = countListHits(records.stations);
  records.counters = {lines.lines, lines.records, static_cast<Count>(records.stations.size()),
                      hits.checkList, hits.dataList};
  records.bandStats = checked.bandStats;
  completeBandStats(records.bandStats);
  records.chart = checked.chart;
  if (checked.details != nullptr) moveDetailsInto(records, *checked.details);
  return records;
}

}  // namespace telvor
