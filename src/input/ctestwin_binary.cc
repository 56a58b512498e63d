/*
 * Turns the bytes of a CTESTWIN binary log into one LogRecord per QSO. The header and the file's
 * total size are checked before any record is read, so a wrong count or a cut file is reported at
 * once. The loop then takes the separator and record from the front of the input, lets readQso
 * fill the new LogRecord, and hands the raw strings on as details. A value that cannot be read
 * marks its own record bad, while a break in the file's layout ends the reading with an
 * InputError.
 */
#include "input/ctestwin_binary.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "input/field_text.h"

namespace telvor {

namespace {

constexpr std::size_t kSeparatorSize = 2;  // 01 80 between two records
// 168 + 2 = 170 bytes from one record's start to the next.
constexpr std::size_t kStride = kCtestwinRecordSize + kSeparatorSize;
constexpr unsigned char kSeparator[kSeparatorSize] = {0x01, 0x80};
// After the count: the record class's tag, its layout version 0 and the length of its name.
constexpr unsigned char kClassTag[6] = {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00};

// Where the fields stand in a record; the strings end at their first NUL.
constexpr std::size_t kCallAt = 0;
constexpr std::size_t kCallWidth = 20;
constexpr std::size_t kSentAt = 20;
constexpr std::size_t kSentSize = 30;
constexpr std::size_t kReceivedAt = 50;
constexpr std::size_t kReceivedSize = 30;
constexpr std::size_t kModeAt = 80;
constexpr std::size_t kBandAt = 82;
constexpr std::size_t kTimeAt = 88;

// Seconds of 10000-01-01 00:00 UTC: a later time, or one before 1970, is no logger's clock.
constexpr std::int64_t kEndSeconds = 253402300800;

// Must stay the index of "CW" in kModes, since readQso compares the raw mode byte with it.
constexpr std::size_t kCwMode = 0;
// The mode index's names cut to the mode field's 3 characters; a later index leaves it blank.
constexpr std::string_view kModes[] = {
    "CW",  "RTT", "SSB", "FM",  "AM",  "ATV", "SST", "PSK", "GMS", "MFS", "QPS", "FSK",
    "D-S", "C4F", "JT6", "JT9", "ISC", "FT8", "JT4", "QRA", "MSK", "WSP", "JTM", "FT4",
};

// Builds the value from its last byte down, so the lowest byte comes first in the file whatever
// the machine's byte order or the field's alignment. The signed result lets a time before 1970
// come out negative.
std::int64_t int64At(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return static_cast<std::int64_t>(value);
}

// A string field up to its first NUL, or the whole field where it has none.
std::string_view cString(const unsigned char* record, std::size_t at, std::size_t size) {
  // The search stops at the field's size, so a full field does not run on into the next one. The
  // view points into the input's bytes and holds only as long as they do.
  const char* text = reinterpret_cast<const char*>(record + at);
  const void* nul = std::memchr(text, '\0', size);
  return {text,
          nul == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(nul) - text)};
}

std::optional<InputError> readQso(const unsigned char* record, std::size_t number,
                                  const ReadOptions& options, ContestClock& clock, LogRecord& qso) {
  const std::int64_t seconds = int64At(record + kTimeAt);
  // The last second taken is 253402300799; a value outside the range is kept as its decimal text
  // for the message.
  if (seconds >= 0 && seconds < kEndSeconds) {
    const ContestTime time = fromUnixSeconds(seconds, options.utcOffsetMinutes, clock);
    putTime(qso.fields.time, time.hour, time.minute);
    qso.date = time.date;
  } else {
    markBadField(qso, BadField::time, std::to_string(seconds));
  }
  putLeft(qso.fields.call, cString(record, kCallAt, kCallWidth));
  putLeft(qso.fields.multi, std::string_view());
  putBandOfCode(record[kBandAt], qso);
  const std::size_t mode = record[kModeAt];
  // Byte 2 gives SSB and byte 23 the last name, FT4; from 24 on the mode is marked bad and the
  // reading goes on.
  if (mode < std::size(kModes)) putLeft(qso.fields.mode, kModes[mode]);
  else markBadCode(qso, BadField::mode, mode);
  putPoints(qso.fields.points, options.points);
  putRight(qso.exchange,
           exchangeValue(cString(record, kReceivedAt, kReceivedSize), true, mode == kCwMode));
  qso.place = static_cast<Count>(number);
  return std::nullopt;
}

}  // namespace

// The size test comes first because substr throws when its start lies past the end.
bool looksLikeCtestwinBinary(std::string_view head) {
  return head.size() >= kCtestwinHeaderSize && head.substr(8, 8) == "CQsoData";
}

std::optional<InputError> readCtestwinBinaryFrom(LogInput& input, const ReadOptions& options,
                                                 std::vector<LogRecord>& records) {
  const std::uint64_t size = input.size;
  if (size < kCtestwinHeaderSize || !haveBytes(input, records, kCtestwinHeaderSize))
    return InputError{"header",
                      "cut short: the file ends " +
                          std::to_string(std::min<std::uint64_t>(size, input.rest.size())) +
                          " bytes into its 16"};
  const auto* bytes = reinterpret_cast<const unsigned char*>(input.rest.data());
  if (std::memcmp(bytes + 2, kClassTag, sizeof kClassTag) != 0 ||
      !looksLikeCtestwinBinary(input.rest))
    return InputError{"header", "not FF FF 00 00 08 00 \"CQsoData\" after the record count"};

  // Two bytes, low one first: 2C 01 is 44 + 256 = 300 records, and 65535 is the most a header can
  // count.
  const std::size_t count = static_cast<std::size_t>(bytes[0] | bytes[1] << 8);
  // Every record but the last is followed by its separator.
  const std::size_t footerAt =
      kCtestwinHeaderSize + (count == 0 ? 0 : count * kStride - kSeparatorSize);
  if (size < footerAt) {
    // Adding the separator's size makes up for the last record having none. With a count of 3 the
    // footer would start at 524; a file of 400 bytes gives (400 - 16 + 2) / 170 = 2 whole records,
    // so record 3 is named as the cut one.
    const std::size_t cut =
        (static_cast<std::size_t>(size) - kCtestwinHeaderSize + kSeparatorSize) / kStride + 1;
    return InputError{recordPlace(cut),
                      "cut short: the header's count of " + std::to_string(count) +
                          " records disagrees with the file's size: its " + std::to_string(size) +
                          " bytes hold " + std::to_string(cut - 1) +
                          " whole records and no footer"};
  }
  // Cannot wrap, as size is at least footerAt here. The value is used again after the loop: one
  // uncounted record adds 170 bytes, so 874 or more bytes starting with 01 80 are reported as a
  // record too many.
  const auto footer = static_cast<std::size_t>(size - footerAt);
  if (footer < kCtestwinFooterSize)
    return InputError{"footer", "cut short: the file ends " + std::to_string(footer) +
                                    " bytes into its " + std::to_string(kCtestwinFooterSize) +
                                    ", after the " + std::to_string(count) +
                                    " records the header counts"};
  // Done only after the header's bytes have been read through the pointer into the input.
  takeBytes(input, kCtestwinHeaderSize);
  if (count == 0) return InputError{"header", "a record count of 0: the log is empty"};

  records.reserve(records.size() + (input.read ? std::min(count, kRecordsAPart) : count));
  ContestClock clock;
  for (std::size_t number = 1; number <= count; ++number) {
    // The separator before every record but the first: the record and what stands before it.
    const std::size_t before = number > 1 ? kSeparatorSize : 0;
    if (!haveBytes(input, records, before + kCtestwinRecordSize))
      return InputError{recordPlace(number),
                        "cut short: the header counts " + std::to_string(count) +
                            " records, and the file ends before this one is whole"};
    // Fetched anew for each record, since the front of the input moves on with every round.
    const auto* at = reinterpret_cast<const unsigned char*>(input.rest.data());
    if (before > 0 && std::memcmp(at, kSeparator, kSeparatorSize) != 0)
      return InputError{recordPlace(number), "not preceded by the separator 01 80"};
    LogRecord& qso = records.emplace_back();
    if (std::optional<InputError> error = readQso(at + before, number, options, clock, qso))
      return error;
    // The RSTs run together with the numbers.
    addQsoDetail(options.details, cString(at + before, kCallAt, kCallWidth), {},
                 cString(at + before, kSentAt, kSentSize), {},
                 cString(at + before, kReceivedAt, kReceivedSize));
    // Comes last because the record pointer and the string views above still point at these bytes.
    takeBytes(input, before + kCtestwinRecordSize);
  }
  // A longer footer is taken (it holds settings only), but not a record the count leaves out.
  if (count > 0 && footer >= kStride + kCtestwinFooterSize &&
      haveBytes(input, records, kSeparatorSize) &&
      std::memcmp(input.rest.data(), kSeparator, kSeparatorSize) == 0)
    return InputError{recordPlace(count + 1),
                      "a record after the " + std::to_string(count) + " the header counts"};
  return std::nullopt;
}

std::optional<InputError> readCtestwinBinary(std::string_view file, const ReadOptions& options,
                                             std::vector<LogRecord>& records) {
  LogInput input = wholeInput(file);
  return readCtestwinBinaryFrom(input, options, records);
}

}  // namespace telvor
