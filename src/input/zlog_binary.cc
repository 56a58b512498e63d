#include "input/zlog_binary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "input/field_text.h"

namespace telvor {

namespace {

// Where the fields the checker takes stand in a record.
constexpr std::size_t kTimeAt = 0;
constexpr std::size_t kZoneAt = 84;  // record 0 only: its RSTSent word names the zone
constexpr std::size_t kModeAt = 92;
constexpr std::size_t kBandAt = 93;
constexpr std::size_t kNewMulti1At = 157;
constexpr std::size_t kPointsAt = 159;
constexpr std::size_t kCountAt = 4;  // .ZLOX: the number of QSO records, after "ZLOX"

// A Pascal short string: a length byte, then room for capacity characters.
struct PascalField {
  std::size_t at;
  unsigned capacity;
  const char* name;
};
constexpr PascalField kCall = {8, 12, "call"};
constexpr PascalField kMulti1 = {95, 30, "Multi1"};
constexpr PascalField kSent = {21, 30, "sent number"};
constexpr PascalField kReceived = {52, 30, "received number"};
constexpr std::size_t kSentRstAt = 84;
constexpr std::size_t kReceivedRstAt = 86;
// Every string of a QSO record: one whose length runs past its field means the record is not
// laid out as it should be, so none of its fields can be trusted.
constexpr PascalField kStrings[] = {
    kCall, kSent, kReceived, kMulti1, {126, 30, "Multi2"}, {160, 14, "operator"}, {175, 64, "memo"},
};

constexpr std::int16_t kZoneJst = -540;
constexpr std::int16_t kZoneOld = 0;  // files from before the zone was kept: JST
constexpr std::int16_t kZoneUtc = 32767;

// TDateTime counts days from 1899-12-30: day 25569 is 1970-01-01, day 2958466 is 10000-01-01.
constexpr std::int64_t kUnixEpochDay = 25569;
constexpr double kEndDay = 2958466;
constexpr double kMillisecondsPerDay = 86400000;

// The mode byte's names as the mode field holds them; a code past the list leaves it blank.
constexpr std::string_view kZloModes[] = {"CW", "SSB", "FM", "AM", "RTT", "OTH"};
constexpr std::string_view kZloxModes[] = {"CW", "SSB", "FM", "AM", "RTT", "FT4", "FT8", "OTH"};

std::uint16_t wordAt(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t longAt(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

double doubleAt(const unsigned char* bytes) {
  const std::uint64_t bits = static_cast<std::uint64_t>(longAt(bytes)) |
                             static_cast<std::uint64_t>(longAt(bytes + 4)) << 32;
  return std::bit_cast<double>(bits);
}

// The characters of a Pascal string, as many as its length says (a NUL among them is one).
std::string_view pascalText(const unsigned char* record, const PascalField& field) {
  return {reinterpret_cast<const char*>(record + field.at + 1), record[field.at]};
}

InputError cutShort(std::size_t record, std::size_t present, std::size_t size) {
  return {recordPlace(record), "cut short: the file ends " + std::to_string(present) +
                                   " bytes into its " + std::to_string(size)};
}

// The minutes the header's zone is moved by into contest time.
std::optional<InputError> zoneShift(const unsigned char* header, const ReadOptions& options,
                                    int& shift) {
  const auto zone = static_cast<std::int16_t>(wordAt(header + kZoneAt));
  if (zone == kZoneJst || zone == kZoneOld) {
    shift = 0;
    return std::nullopt;
  }
  if (zone == kZoneUtc) {
    shift = options.utcOffsetMinutes;
    return std::nullopt;
  }
  return InputError{recordPlace(0), "the zone " + std::to_string(zone) +
                                        " at byte 84 is neither JST (-540 or 0) nor UTC (32767)"};
}

// Seconds since 1970 of a TDateTime, rounded to the millisecond first, as zLog shows it (the
// double of a whole second is often a hair below it); none for a time that is no date.
std::optional<std::int64_t> secondsOfDateTime(double days) {
  if (!(days >= 0 && days < kEndDay)) return std::nullopt;
  const auto milliseconds = static_cast<std::int64_t>(std::llround(days * kMillisecondsPerDay));
  return milliseconds / 1000 - kUnixEpochDay * 86400;
}

// The time and date of the record in contest time; a time that is no day marks the time bad.
void putQsoTime(const unsigned char* record, int shift, ContestClock& clock, LogRecord& qso) {
  const double days = doubleAt(record + kTimeAt);
  const std::optional<std::int64_t> seconds = secondsOfDateTime(days);
  if (!seconds) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%g", days);
    markBadField(qso, BadField::time,
                 std::string_view(text, length > 0 ? static_cast<std::size_t>(length) : 0));
    return;
  }
  const ContestTime time = fromUnixSeconds(*seconds, shift, clock);
  putTime(qso.fields.time, time.hour, time.minute);
  qso.date = time.date;
}

std::optional<InputError> readQso(const unsigned char* record, std::size_t number, int shift,
                                  std::span<const std::string_view> modes, ContestClock& clock,
                                  LogRecord& qso) {
  for (const PascalField& field : kStrings) {
    if (record[field.at] > field.capacity)
      return InputError{recordPlace(number), std::string("the ") + field.name + "'s length " +
                                                 std::to_string(record[field.at]) +
                                                 " is larger than its field of " +
                                                 std::to_string(field.capacity)};
  }
  putQsoTime(record, shift, clock, qso);
  putLeft(qso.fields.call, pascalText(record, kCall));
  putRight(qso.fields.multi,
           record[kNewMulti1At] != 0 ? pascalText(record, kMulti1) : std::string_view());
  putBandOfCode(record[kBandAt], qso);
  const std::size_t mode = record[kModeAt];
  if (mode < modes.size()) putLeft(qso.fields.mode, modes[mode]);
  else markBadCode(qso, BadField::mode, mode);
  if (record[kPointsAt] < 100) putPoints(qso.fields.points, record[kPointsAt]);
  else markBadCode(qso, BadField::points, record[kPointsAt]);
  qso.place = static_cast<Count>(number);
  return std::nullopt;
}

// An RST word as its digits ("599", "59"); none for 0.
std::string rstText(const unsigned char* record, std::size_t at) {
  const auto rst = static_cast<std::int16_t>(record[at] | record[at + 1] << 8);
  return rst > 0 ? std::to_string(rst) : std::string();
}

// The detail of a record for a cross-check: the call, and the RSTs beside the numbers.
void addDetail(const unsigned char* record, LogDetails& details) {
  appendQsoDetail(details, pascalText(record, kCall), rstText(record, kSentRstAt),
                  pascalText(record, kSent), rstText(record, kReceivedRstAt),
                  pascalText(record, kReceived));
}

// The header, record 0, and the QSO records 1 to qsos after it, from the input's start.
std::optional<InputError> readQsos(LogInput& input, std::size_t qsos, std::size_t recordSize,
                                   std::span<const std::string_view> modes,
                                   const ReadOptions& options, std::vector<LogRecord>& records) {
  if (!haveBytes(input, records, recordSize)) return cutShort(0, input.rest.size(), recordSize);
  int shift = 0;
  const auto* header = reinterpret_cast<const unsigned char*>(input.rest.data());
  if (std::optional<InputError> error = zoneShift(header, options, shift)) return error;
  takeBytes(input, recordSize);
  if (qsos == 0) return InputError{recordPlace(0), "no QSO record after it: the log is empty"};
  records.reserve(records.size() + (input.read ? std::min(qsos, kRecordsAPart) : qsos));
  ContestClock clock;
  for (std::size_t number = 1; number <= qsos; ++number) {
    // The file was as long as its records when it was opened; one cut since ends here.
    if (!haveBytes(input, records, recordSize))
      return cutShort(number, input.rest.size(), recordSize);
    const auto* record = reinterpret_cast<const unsigned char*>(input.rest.data());
    LogRecord& qso = records.emplace_back();
    if (std::optional<InputError> error = readQso(record, number, shift, modes, clock, qso))
      return error;
    if (options.details != nullptr) [[unlikely]]
      addDetail(record, *options.details);
    takeBytes(input, recordSize);
  }
  return std::nullopt;
}

}  // namespace

bool looksLikeZlogBinaryX(std::string_view head) { return head.substr(0, 4) == "ZLOX"; }

bool looksLikeZlogBinary(std::string_view fileName, std::uint64_t fileSize, std::string_view head) {
  if (!endsWithNoCase(fileName, ".ZLO") || fileSize == 0) return false;
  // A file cut short is still one: its header record holds binary numbers, a NUL among them.
  return fileSize % kZlogRecordSize == 0 ||
         head.substr(0, kZlogRecordSize).find('\0') != std::string_view::npos;
}

std::optional<InputError> readZlogBinaryFrom(LogInput& input, const ReadOptions& options,
                                             std::vector<LogRecord>& records) {
  const std::uint64_t size = input.size;
  const auto whole = static_cast<std::size_t>(size / kZlogRecordSize);
  if (size % kZlogRecordSize != 0)
    return cutShort(whole, static_cast<std::size_t>(size % kZlogRecordSize), kZlogRecordSize);
  if (whole == 0) return InputError{recordPlace(0), "missing: the file is empty"};
  return readQsos(input, whole - 1, kZlogRecordSize, kZloModes, options, records);
}

std::optional<InputError> readZlogBinaryXFrom(LogInput& input, const ReadOptions& options,
                                              std::vector<LogRecord>& records) {
  haveBytes(input, records, 4);
  if (!looksLikeZlogBinaryX(input.rest))
    return InputError{recordPlace(0), "no \"ZLOX\" at its start"};
  const std::uint64_t size = input.size;
  const auto whole = static_cast<std::size_t>(size / kZlogXRecordSize);
  if (size % kZlogXRecordSize != 0)
    return cutShort(whole, static_cast<std::size_t>(size % kZlogXRecordSize), kZlogXRecordSize);
  if (!haveBytes(input, records, kZlogXRecordSize))
    return cutShort(0, input.rest.size(), kZlogXRecordSize);
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.rest.data());
  const auto count = static_cast<std::int32_t>(longAt(bytes + kCountAt));
  if (count < 0 || static_cast<std::size_t>(count) != whole - 1)
    return InputError{recordPlace(0), "its count of " + std::to_string(count) +
                                          " QSO records does not fit the file, which holds " +
                                          std::to_string(whole - 1)};
  return readQsos(input, whole - 1, kZlogXRecordSize, kZloxModes, options, records);
}

std::optional<InputError> readZlogBinary(std::string_view file, const ReadOptions& options,
                                         std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readZlogBinaryFrom(input, options, records);
}

std::optional<InputError> readZlogBinaryX(std::string_view file, const ReadOptions& options,
                                          std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readZlogBinaryXFrom(input, options, records);
}

}  // namespace telvor
