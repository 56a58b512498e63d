#include "log/qso_checker.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "console/console_output.h"
#include "console/line_text.h"
#include "log/field_decoders.h"
#include "log/station_order.h"
#include "tally/band_stats.h"
#include "tally/time_chart.h"

namespace telvor {

namespace {

// The labels of the message lines, kept beside the record when it is flagged.
constexpr const char* kCheckCallLabel = "check call";

// A record prints at most three lines: "0pts  ", the check-call line, "DUPE!!".
constexpr std::size_t kMostLinesPerRecord = 3;

// Keeps a printed line of the record, when the run keeps them; room was made beforehand.
void flag(RunRecords& records, const RunSettings& settings, const QsoFields& fields,
          const char* label) {
  if (settings.keepFlaggedQsos != 1) return;
  FlaggedQso& flagged = records.flagged.emplace_back();
  // Line 1 is the header; this record is the line after the ones read so far.
  flagged.lineNumber = records.counters.linesRead + 2;
  std::strncpy(flagged.label, label, sizeof flagged.label - 1);
  flagged.fields = fields;
}

// Room in the flagged list for every line this record may print, so that keeping them cannot
// fail halfway through the record.
bool makeRoomForFlags(RunRecords& records, const RunSettings& settings) {
  if (settings.keepFlaggedQsos != 1) return true;
  std::vector<FlaggedQso>& flagged = records.flagged;
  if (flagged.capacity() - flagged.size() >= kMostLinesPerRecord) return true;
  try {
    flagged.reserve(flagged.size() * 2 + 64);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// strcmp(loggedCall, call) == 0, for a logged call NUL-filled after its end (as a station's is)
// and a call field of ten characters and a NUL: almost always decided by comparing the bytes.
bool sameCall(const char (&loggedCall)[kCallSize], const char (&call)[kCallSize]) {
  if (std::memcmp(loggedCall, call, kCallSize) == 0) return true;
  return std::strcmp(loggedCall, call) == 0;  // a NUL byte inside the call field
}

}  // namespace

namespace {

// True when every field holds all its characters, no NUL among them, as the fields of almost
// every line do: the fields are looked at as five words, in which only the NULs that end the
// six fields may be zero bytes.
bool fieldsAreFull(const QsoFields& fields) {
  static_assert(sizeof(QsoFields) == 35 && offsetof(QsoFields, call) == 5 &&
                offsetof(QsoFields, multi) == 16 && offsetof(QsoFields, band) == 23 &&
                offsetof(QsoFields, mode) == 28 && offsetof(QsoFields, points) == 32);
  unsigned char bytes[40];
  std::memcpy(bytes, &fields, sizeof fields);
  std::memset(bytes + sizeof fields, 1, sizeof bytes - sizeof fields);
  constexpr std::size_t kFieldEnds[] = {4, 15, 22, 27, 31, 34};
  for (const std::size_t end : kFieldEnds) bytes[end] |= 1;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  std::uint64_t zeroBytes = 0;
  for (std::size_t at = 0; at < sizeof bytes; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + at, sizeof word);
    zeroBytes |= ~(((word & kLow7) + kLow7) | word | kLow7);
  }
  return zeroBytes == 0;
}

// Copies the text at out and moves out past it.
template <std::size_t kSize>
void put(char*& out, const char* text) {
  std::memcpy(out, text, kSize);
  out += kSize;
}

}  // namespace

void printQsoMessage(const QsoFields& fields, const char* label) {
  if (std::strlen(label) == 6 && fieldsAreFull(fields)) {
    // The usual line, every piece of its full width: 48 characters put in place.
    char text[48];
    char* out = text;
    put<6>(out, label);
    put<7>(out, " ====> ");
    put<4>(out, fields.time);
    *out++ = ',';
    put<10>(out, fields.call);
    *out++ = ',';
    put<6>(out, fields.multi);
    *out++ = ',';
    put<4>(out, fields.band);
    *out++ = ',';
    put<3>(out, fields.mode);
    *out++ = ',';
    put<2>(out, fields.points);
    *out++ = '\n';
    consoleWrite({text, static_cast<std::size_t>(out - text)});
    return;
  }
  LineText line;
  appendText(line, label);
  appendText(line, " ====> ");
  appendField<4>(line, fields.time);
  appendChar(line, ',');
  appendField<10>(line, fields.call);
  appendChar(line, ',');
  appendField<6>(line, fields.multi);
  appendChar(line, ',');
  appendField<4>(line, fields.band);
  appendChar(line, ',');
  appendField<3>(line, fields.mode);
  appendChar(line, ',');
  appendField<2>(line, fields.points);
  appendChar(line, '\n');
  consoleWrite(line.view());
}

void printCheckCall(const char* call, BandIndex band, const char* loggedCall) {
  LineText line;
  appendText(line, "check call-> ");
  appendRight(line, call, 10);
  appendText(line, " BAND:");
  appendText(line, kBands[band].label);
  appendText(line, kBands[band].unit);
  appendText(line, "         ORG:");
  appendRight(line, loggedCall, 10);
  appendChar(line, '\n');
  consoleWrite(line.view());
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

QsoDecoding decodeQso(const QsoFields& fields, const RunSettings& settings) {
  QsoDecoding decoding;
  DecodedQso& qso = decoding.qso;
  const auto refuse = [&decoding](const char* label) {
    decoding.rejected = true;
    decoding.label = label;
    return decoding;
  };
  const QsoTime time = decodeTime(fields.time, settings.startHour);
  if (time.hourIndex == kInvalid || time.slot == kInvalid) return refuse("time??");
  qso.hourIndex = time.hourIndex;
  qso.slot = time.slot;
  qso.multiMark = decodeMultiMark(fields.multi);
  qso.band = decodeBandField(fields.band, settings.extraBands);
  if (qso.band == kInvalid) return refuse("band??");
  qso.mode = decodeModeField(fields.mode);
  if (qso.mode == kInvalid) return refuse("mode??");
  qso.points = decodePoints(fields.points);
  if (qso.points == kInvalid) return refuse("pts ??");
  if (qso.points == 0) {
    decoding.label = "0pts  ";
    decoding.rejected = settings.dropZeroPoint == 1;
  }
  return decoding;
}

CheckResult countQso(const QsoFields& fields, const DecodedQso& qso, RunRecords& records,
                     const RunSettings& settings) {
  return countQso(fields, reduceCallField(fields.call), qso, records, settings);
}

CheckResult countQso(const QsoFields& fields, const CallKey& key, const DecodedQso& qso,
                     RunRecords& records, const RunSettings& settings) {
  StationTable& table = records.stations;
  StationLookup lookup;
  StationRecord* station = findStation(table, key, lookup);
  if (station == nullptr) {
    station = addStation(table, lookup, fields.call, key.text, computeOrderKey(key.text, settings));
    if (station == nullptr) return CheckResult::outOfMemory;
    records.counters.stations += 1;
  }

  if (!sameCall(station->loggedCall, fields.call)) {
    printCheckCall(fields.call, qso.band, station->loggedCall);
    flag(records, settings, fields, kCheckCallLabel);
  }

  BandStats& stats = records.bandStats[qso.band];
  if (!isDupe(station->bandModes[qso.band], qso.mode, settings.cwPhoneSeparate)) {
    addStationQso(*station, qso.band, qso.mode);
    addToBandStats(stats, qso.mode, qso.multiMark, qso.points);
    addToTimeChart(records.chart, qso.band, qso.hourIndex, qso.slot);
  } else {
    printQsoMessage(fields, "DUPE!!");
    flag(records, settings, fields, "DUPE!!");
    if (settings.countDupes == 1) {
      station->qsoCount += 1;
      addToBandStats(stats, qso.mode, 0, 0);
      addToTimeChart(records.chart, qso.band, qso.hourIndex, qso.slot);
    }
  }

  if (station->bandCount >= settings.checkListMinBands &&
      station->qsoCount >= settings.checkListMinQsos)
    station->onCheckList = 1;
  if (station->bandCount >= settings.dataListMinBands &&
      station->qsoCount >= settings.dataListMinQsos)
    station->onDataList = 1;
  return CheckResult::accepted;
}

CheckResult checkQso(const QsoFields& fields, RunRecords& records, const RunSettings& settings) {
  return checkQso(fields, reduceCallField(fields.call), records, settings);
}

CheckResult checkQso(const QsoFields& fields, const CallKey& station, RunRecords& records,
                     const RunSettings& settings) {
  if (!makeRoomForFlags(records, settings)) return CheckResult::outOfMemory;
  const QsoDecoding decoding = decodeQso(fields, settings);
  if (decoding.label != nullptr) {
    printQsoMessage(fields, decoding.label);
    flag(records, settings, fields, decoding.label);
  }
  if (decoding.rejected) return CheckResult::rejected;
  return countQso(fields, station, decoding.qso, records, settings);
}

}  // namespace telvor
