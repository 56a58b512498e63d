/*
 * Builds .ZLO and .ZLOX files in memory byte by byte and checks what readZlogBinary and
 * readZlogBinaryX make of them, next to sample files compared with reference exports and with the
 * same QSOs in an .lg8. A ZlogQso is laid out by zlogRecord, joined behind a zlogHeader by zloFile
 * or zloxFile, and read through readWith into a Reading. A wrong header, size, count or length
 * byte ends in an error that names a record, while a value out of range marks its own QSO and
 * reading goes on. The header counts as record 0, so QSO n begins n record sizes into the file and
 * has place n.
 */
#include "input/zlog_binary.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "input/ctestwin_binary.h"
#include "log/record_reader.h"
#include "support/files.h"
#include "support/reader_corpus.h"
#include "support/text.h"

namespace telvor {
namespace {

// File names are appended directly, so both paths must keep their closing slash.
const std::string kCorpus = std::string(TELVOR_DATA_DIR) + "/formats/allja1/";
const std::string kReferences = std::string(TELVOR_DATA_DIR) + "/formats/references/";

using support::ExportLine;
using support::fieldsText;

// TDateTime of a civil date and time: days since 1899-12-30.
double dateTime(int year, unsigned month, unsigned day, int hour, int minute, double second = 0) {
  using namespace std::chrono;
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  const sys_days epoch{std::chrono::year{1899} / 12 / 30};
  // The whole part counts days and the fraction is the share of 86400 seconds: 2017-06-04 09:00 is
  // 42890 days and 32400 / 86400, that is 42890.375. Most times have no exact double, which is why
  // the rounding cases below matter.
  return static_cast<double>((date - epoch).count()) +
         (hour * 3600 + minute * 60 + second) / 86400.0;
}

// One QSO record's fields that the reader takes, and the bytes of such a record.
struct ZlogQso {
  // The defaults alone must make a valid QSO, because the cases change single fields and expect
  // the rest to read as "0900|JA1ABC    |      |  14|CW |1 ".
  double time = dateTime(2017, 6, 4, 9, 0);
  std::string call = "JA1ABC";
  // -1 stands for no override, as 0 is itself a possible length byte.
  int callLength = -1;  // the call's length byte where it is not the call's size
  std::uint8_t mode = 0;
  // A code, not a frequency: 4 reads as "  14", 0 as " 1.9", 12 as "1200" and 15 as " 10G". From
  // 16 on the code has no band.
  std::uint8_t band = 4;
  std::string multi1;
  // Decides whether multi1 shows up at all: "111" reads as "   111" with 1 here, and as six blanks
  // with 0.
  std::uint8_t newMulti1 = 0;
  std::uint8_t points = 1;
  std::string memo;
  std::uint8_t dupe = 0;
};

// Writes a length byte and then the characters, leaving the bytes behind them as they were. The
// text has to end within the record, since replace would otherwise lengthen the string and shift
// the records that follow. Nothing here checks a field's own width, so a longer text would run
// into the next field.
void putPascal(std::string& record, std::size_t at, const std::string& text) {
  record[at] = static_cast<char>(text.size());
  record.replace(at + 1, text.size(), text);
}

// Offsets are the same for both formats; just the size differs, and the bytes past the last field
// written stay zero. Fields are placed by absolute offset, so a change to one does not move the
// others.
std::string zlogRecord(const ZlogQso& qso, std::size_t size) {
  std::string record(size, '\0');
  const auto bits = std::bit_cast<std::uint64_t>(qso.time);
  // Shifting the bits out from the lowest byte up stores the double little-endian whatever the
  // byte order of the machine running the test.
  for (std::size_t i = 0; i < 8; ++i) record[i] = static_cast<char>(bits >> (8 * i));
  putPascal(record, 8, qso.call);
  // Has to follow putPascal, which writes the same byte. The characters stay in place:
  // "JA1ABCDEFG" with length 3 must read as "JA1", which shows that the reader goes by the length
  // and not by the characters behind it.
  if (qso.callLength >= 0) record[8] = static_cast<char>(qso.callLength);
  // This text, the reports and "OP1" appear in none of the expected field texts. They are nonzero
  // so that a reader taking a wrong offset would pick up something visible.
  putPascal(record, 52, "59913");
  // Low byte first: 0x57 and 0x02 make 0x0257, which is 599.
  record[84] = 0x57;  // 599 sent and received
  record[85] = 0x02;
  record[86] = 0x57;
  record[87] = 0x02;
  record[92] = static_cast<char>(qso.mode);
  record[93] = static_cast<char>(qso.band);
  putPascal(record, 95, qso.multi1);
  record[157] = static_cast<char>(qso.newMulti1);
  record[159] = static_cast<char>(qso.points);
  putPascal(record, 160, "OP1");
  putPascal(record, 175, qso.memo);
  record[241] = static_cast<char>(qso.dupe);
  return record;
}

// The text at offset 8 sits where a QSO record has its call, so a header wrongly taken for a QSO
// would show up as one. The zone is a signed 16-bit number, low byte first: -540 is 0xFDE4 and is
// stored as E4 FD.
std::string zlogHeader(std::int16_t zone, std::size_t size) {
  std::string header(size, '\0');
  putPascal(header, 8, "Your call si");
  header[84] = static_cast<char>(zone & 0xFF);
  header[85] = static_cast<char>((zone >> 8) & 0xFF);
  return header;
}

// Minutes, with the sign opposite to the offset in ReadOptions: nine hours ahead of UTC is -540 in
// the file and +540 in utcOffsetMinutes. A zone of +540 is refused.
constexpr std::int16_t kJst = -540;
// A marker, not a number of minutes: it says that the times are UTC and need moving by
// utcOffsetMinutes.
constexpr std::int16_t kUtc = 32767;

// The header is as long as one record and no count is written, so the number of QSOs follows from
// the size alone: three QSOs make 4 * 256 = 1024 bytes.
std::string zloFile(const std::vector<ZlogQso>& qsos, std::int16_t zone = kJst) {
  std::string file = zlogHeader(zone, kZlogRecordSize);
  for (const ZlogQso& qso : qsos) file += zlogRecord(qso, kZlogRecordSize);
  return file;
}

// A given count replaces the true one, so that a header can contradict its file. Without it the
// header tells the number of records that follow.
std::string zloxFile(const std::vector<ZlogQso>& qsos, std::int16_t zone = kJst,
                     std::optional<std::int32_t> count = std::nullopt) {
  std::string file = zlogHeader(zone, kZlogXRecordSize);
  // The count goes through an unsigned type so that a negative one keeps its bit pattern when
  // shifted: -2 is written as FE FF FF FF.
  const auto counted =
      static_cast<std::uint32_t>(count.value_or(static_cast<std::int32_t>(qsos.size())));
  // Four characters replace four, so the header keeps its size and the count can go into bytes 4
  // to 7.
  file.replace(0, 4, "ZLOX");
  for (std::size_t i = 0; i < 4; ++i) file[4 + i] = static_cast<char>(counted >> (8 * i));
  for (const ZlogQso& qso : qsos) file += zlogRecord(qso, kZlogXRecordSize);
  return file;
}

// The same QSOs as a .ZLO and as a .ZLOX, with their readers.
std::vector<std::pair<ReadLog, std::string>> bothFormats(const std::vector<ZlogQso>& qsos,
                                                         std::int16_t zone = kJst) {
  // One expected value has to hold for both readers, so QSOs passed here must avoid modes 5, 6 and
  // 7, which the two formats read differently. ModeCodes covers those.
  return {{readZlogBinary, zloFile(qsos, zone)}, {readZlogBinaryX, zloxFile(qsos, zone)}};
}

// An empty error means that the reader accepted the file. A QSO with a bad field does not set it;
// that is told by the record's own bad member.
struct Reading {
  std::optional<InputError> error;
  std::vector<LogRecord> records;
};

// The default offset of 540 minutes suits files in JST, whose times are kept as written. It takes
// effect where the header's zone is kUtc.
Reading readWith(ReadLog reader, const std::string& file, int utcOffsetMinutes = 9 * 60) {
  Reading reading;
  ReadOptions options;
  options.utcOffsetMinutes = utcOffsetMinutes;
  reading.error = reader(file, options, reading.records);
  return reading;
}

// The corpus file read, and compared with its reference log QSO by QSO: every QSO of the
// reference, in order, is the next record whose mode the export holds. Gives the records.
std::vector<LogRecord> expectCorpusMatches(ReadLog reader, const std::string& name,
                                           const std::string& reference) {
  // The checks here are EXPECT and not ASSERT because a fatal assertion returns without a value,
  // which a function returning the records cannot do.
  const Reading reading = readWith(reader, support::readBytes(kCorpus + name));
  // The message is evaluated just when the check fails, so the empty error is not dereferenced on
  // success.
  EXPECT_FALSE(reading.error) << reading.error->place << ": " << reading.error->reason;
  EXPECT_EQ(reading.records.size(), 1000u);
  const std::vector<ExportLine> lines =
      support::cutExport(support::readBytes(kReferences + reference));
  EXPECT_EQ(lines.size(), 776u);
  // Index of the next reference line. It moves on only for CW and SSB records, while i counts all
  // records: 1000 records less 224 of other modes leave the 776 lines.
  std::size_t next = 0;
  for (std::size_t i = 0; i < reading.records.size(); ++i) {
    const LogRecord& record = reading.records[i];
    EXPECT_EQ(record.place, static_cast<Count>(i + 1));
    const std::string mode(record.fields.mode);
    if (mode != "CW " && mode != "SSB") continue;
    // Must come before the line is taken, since one CW or SSB record too many would otherwise
    // index past the end of lines.
    if (next == lines.size()) {
      ADD_FAILURE() << "record " << i + 1 << " is past the reference's QSOs";
      break;
    }
    const ExportLine& line = lines[next++];
    EXPECT_EQ(fieldsText(record.fields), fieldsText(line.fields)) << "record " << i + 1;
    EXPECT_EQ(record.date, (QsoDate{2017, line.month, line.day})) << "record " << i + 1;
    EXPECT_EQ(record.exchange[0], '\0') << "record " << i + 1;
  }
  // Catches the opposite case, reference QSOs left over because the reader gave too few CW or SSB
  // records.
  EXPECT_EQ(next, lines.size());
  return reading.records;
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything.
std::size_t countIf(const std::vector<LogRecord>& records, bool (*test)(const LogRecord&)) {
  std::size_t count = 0;
  for (const LogRecord& record : records) count += test(record) ? 1 : 0;
  return count;
}

// A missing multiplier is six blanks and not an empty string, as the field is filled to its width.
bool hasMulti(const LogRecord& r) { return std::string(r.fields.multi) != "      "; }

TEST(ZlogBinary, TheCorpusZloReadsAsTheTextExportWithItsMultiplierMarks) {
  const std::vector<LogRecord> records =
      expectCorpusMatches(readZlogBinary, "allja1.zlo", "allja1-zlo.txt");
  // FT4 and FT8 are "Other" in the .ZLO's mode list.
  EXPECT_EQ(
      countIf(records, [](const LogRecord& r) { return std::string(r.fields.mode) == "OTH"; }),
      224u);
  EXPECT_EQ(countIf(records, hasMulti), 49u);
  // Of the 49 multipliers 37 lie on QSOs that the comparison with the export covers. The other 12
  // are on "OTH" records, which it skips, so the total above is their only check.
  EXPECT_EQ(countIf(records,
                    [](const LogRecord& r) {
                      return hasMulti(r) && std::string(r.fields.mode) != "OTH";
                    }),
            37u);
}

TEST(ZlogBinary, TheCorpusZloxReadsAsTheTextExportWithZeroPoints) {
  const std::vector<LogRecord> records =
      expectCorpusMatches(readZlogBinaryX, "allja1.zlox", "allja1-zlox.txt");
  // The sample writes mode 5 on its FT8 QSOs too: FT4 in the .ZLOX's list.
  EXPECT_EQ(
      countIf(records, [](const LogRecord& r) { return std::string(r.fields.mode) == "FT4"; }),
      224u);
  // No record may carry a multiplier, including the 224 that the comparison with the export passes
  // over.
  EXPECT_EQ(countIf(records, hasMulti), 0u);
}

// 221 QSOs of the sample carry seconds, and the double of many a whole second lies a hair
// below it: only rounding to the millisecond first gives the minute of the .lg8's seconds.
TEST(ZlogBinary, TimesWithSecondsKeepTheMinuteOfTheSameQsosInTheLg8) {
  // Serves as the reference for the times of both zLog files, which hold the same QSOs in the same
  // order.
  const Reading lg8 = readWith(readCtestwinBinary, support::readBytes(kCorpus + "allja1.lg8"));
  ASSERT_FALSE(lg8.error);
  for (const auto& [reader, name] : {std::pair<ReadLog, const char*>{readZlogBinary, "allja1.zlo"},
                                     {readZlogBinaryX, "allja1.zlox"}}) {
    const Reading zlog = readWith(reader, support::readBytes(kCorpus + name));
    ASSERT_FALSE(zlog.error) << name;
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(zlog.records.size(), lg8.records.size()) << name;
    for (std::size_t i = 0; i < zlog.records.size(); ++i) {
      const QsoFields& a = zlog.records[i].fields;
      const QsoFields& b = lg8.records[i].fields;
      // Time, call and band are joined into one string, so a QSO out of order fails here as well
      // as a wrong minute, and the message shows which.
      EXPECT_EQ(std::string(a.time) + a.call + a.band, std::string(b.time) + b.call + b.band)
          << name << " record " << i + 1;
      EXPECT_EQ(zlog.records[i].date, lg8.records[i].date) << name << " record " << i + 1;
    }
  }
}

// The expected text is time, call, multiplier, band, mode and points, 4, 10, 6, 4, 3 and 2
// characters wide with a bar between them, 34 in all. Call and mode are filled with blanks on the
// right, multiplier and band on the left. The cases that hold a NUL pass the 34 explicitly, since
// a string made from a bare literal would end at the NUL.
TEST(ZlogBinary, FieldsOfAQsoRecord) {
  struct Case {
    const char* what;
    ZlogQso qso;
    std::string fields;
  };
  // Starts from a default QSO each time, so a case states just what differs and no change carries
  // over to the next.
  const auto with = [](auto change) {
    ZlogQso qso;
    change(qso);
    return qso;
  };
  // Two characters but four bytes. The call's width counts bytes, so with "1" behind them five
  // blanks fill the field to 10.
  const std::string tokyo = support::toCp932("東京");
  const Case cases[] = {
      {"plain", {}, "0900|JA1ABC    |      |  14|CW |1 "},
      {"call cut to 10", with([](ZlogQso& q) { q.call = "JA1ABC/2/QR"; }),
       "0900|JA1ABC/2/Q|      |  14|CW |1 "},
      {"call of CP932 bytes", with([&](ZlogQso& q) { q.call = tokyo + "1"; }),
       "0900|" + tokyo + "1     |      |  14|CW |1 "},
      {"a NUL is a character of the call",
       with([](ZlogQso& q) { q.call = std::string("JA1\0XY", 6); }),
       std::string("0900|JA1\0XY    |      |  14|CW |1 ", 34)},
      {"the length ends the call before its characters",
       with([](ZlogQso& q) { q.call = "JA1ABCDEFG", q.callLength = 3; }),
       "0900|JA1       |      |  14|CW |1 "},
      {"call of 12, the whole field", with([](ZlogQso& q) { q.call = "ABCDEFGHIJKL"; }),
       "0900|ABCDEFGHIJ|      |  14|CW |1 "},
      {"call of 9", with([](ZlogQso& q) { q.call = "ABCDEFGHI"; }),
       "0900|ABCDEFGHI |      |  14|CW |1 "},
      {"no call", with([](ZlogQso& q) { q.call = ""; }), "0900|          |      |  14|CW |1 "},
      {"a NUL is a character of the multiplier", with([](ZlogQso& q) {
         // Given as single characters because "\0" followed by "34" in one literal would be read
         // as the octal escape \034. The expected text below is split into two literals for the
         // same reason.
         q.multi1 = std::string{'1', '2', '\0', '3', '4'}, q.newMulti1 = 1;
       }),
       std::string("0900|JA1ABC    | 12\0"
                   "34|  14|CW |1 ",
                   34)},
      {"multiplier of 6", with([](ZlogQso& q) { q.multi1 = "123456", q.newMulti1 = 1; }),
       "0900|JA1ABC    |123456|  14|CW |1 "},
      {"new multiplier", with([](ZlogQso& q) { q.multi1 = "111", q.newMulti1 = 1; }),
       "0900|JA1ABC    |   111|  14|CW |1 "},
      {"multiplier cut to 6", with([](ZlogQso& q) { q.multi1 = "1234567", q.newMulti1 = 1; }),
       "0900|JA1ABC    |123456|  14|CW |1 "},
      {"multiplier not new", with([](ZlogQso& q) { q.multi1 = "111"; }),
       "0900|JA1ABC    |      |  14|CW |1 "},
      {"0 points", with([](ZlogQso& q) { q.points = 0; }), "0900|JA1ABC    |      |  14|CW |0 "},
      {"10 points", with([](ZlogQso& q) { q.points = 10; }), "0900|JA1ABC    |      |  14|CW |10"},
      {"band 0", with([](ZlogQso& q) { q.band = 0; }), "0900|JA1ABC    |      | 1.9|CW |1 "},
      {"band 12", with([](ZlogQso& q) { q.band = 12; }), "0900|JA1ABC    |      |1200|CW |1 "},
      {"band 15", with([](ZlogQso& q) { q.band = 15; }), "0900|JA1ABC    |      | 10G|CW |1 "},
      // no band of the program: the code stands in the band field, marked bad
      {"band 16", with([](ZlogQso& q) { q.band = 16; }), "0900|JA1ABC    |      |  16|CW |1 "},
      {"band 255", with([](ZlogQso& q) { q.band = 255; }), "0900|JA1ABC    |      | 255|CW |1 "},
      {"CP932 in the memo", with([&](ZlogQso& q) { q.memo = tokyo; }),
       "0900|JA1ABC    |      |  14|CW |1 "},
      {"59.9994 s", with([](ZlogQso& q) { q.time = dateTime(2017, 6, 4, 9, 0, 59.9994); }),
       "0900|JA1ABC    |      |  14|CW |1 "},
      {"59.9996 s: the next minute",
       with([](ZlogQso& q) { q.time = dateTime(2017, 6, 4, 9, 0, 59.9996); }),
       "0901|JA1ABC    |      |  14|CW |1 "},
  };
  for (const Case& c : cases) {
    for (const auto& [reader, file] : bothFormats({c.qso})) {
      const Reading reading = readWith(reader, file);
      ASSERT_FALSE(reading.error) << c.what << ": " << reading.error->reason;
      // Fatal, so that records[0] below is not taken from an empty list.
      ASSERT_EQ(reading.records.size(), 1u) << c.what;
      EXPECT_EQ(fieldsText(reading.records[0].fields), c.fields) << c.what;
      EXPECT_EQ(reading.records[0].place, 1) << c.what;
    }
  }
}

// The formats agree on codes 0 to 4 and part from 5 on: 5 is "OTH" in a .ZLO but "FT4" in a .ZLOX,
// and "OTH" moves to 7 there. A code beyond the list is written as its digits, filled with blanks
// to three characters.
TEST(ZlogBinary, ModeCodes) {
  const char* const zlo[] = {"CW ", "SSB", "FM ", "AM ", "RTT", "OTH", "6  ", "7  ", "8  "};
  const char* const zlox[] = {"CW ", "SSB", "FM ", "AM ", "RTT", "FT4", "FT8", "OTH", "8  "};
  std::vector<ZlogQso> qsos;
  for (const int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 255}) {
    ZlogQso qso;
    qso.mode = static_cast<std::uint8_t>(code);
    qsos.push_back(qso);
  }
  const Reading fromZlo = readWith(readZlogBinary, zloFile(qsos));
  const Reading fromZlox = readWith(readZlogBinaryX, zloxFile(qsos));
  ASSERT_FALSE(fromZlo.error);
  ASSERT_FALSE(fromZlox.error);
  ASSERT_EQ(fromZlo.records.size(), 10u);
  ASSERT_EQ(fromZlox.records.size(), 10u);
  // Stops at 8 because up to there the index equals the code. The tenth record holds code 255 and
  // is checked on its own below.
  for (std::size_t code = 0; code < 9; ++code) {
    EXPECT_STREQ(fromZlo.records[code].fields.mode, zlo[code]) << "code " << code;
    EXPECT_STREQ(fromZlox.records[code].fields.mode, zlox[code]) << "code " << code;
    EXPECT_EQ(fromZlo.records[code].place, static_cast<Count>(code + 1));
  }
  // The largest code a byte can hold just fills the three characters.
  EXPECT_STREQ(fromZlo.records[9].fields.mode, "255");
  EXPECT_EQ(fromZlo.records[9].bad, BadField::mode);
  // Code 7 is the last one known in a .ZLOX and code 8 the first unknown, so this pair pins the
  // end of its list.
  EXPECT_EQ(fromZlox.records[7].bad, BadField::none);
  EXPECT_EQ(fromZlox.records[8].bad, BadField::mode);
}

// The date has to move along with the clock: 15:30 UTC on 4 June plus 540 minutes is 24:30, hence
// "0030" on 5 June, and 02:00 on 1 March 2017 less 300 minutes is "2100" on 28 February. The rows
// with a kept zone use offsets other than 540 too, so that an offset applied by mistake changes
// the result.
TEST(ZlogBinary, TheHeadersZoneDecidesWhetherTimesMove) {
  struct Case {
    std::int16_t zone;
    int utcOffsetMinutes;
    double time;
    const char* hhmm;
    QsoDate date;
  };
  const Case cases[] = {
      // JST, new and old: kept as they are, whatever the offset.
      {kJst, 9 * 60, dateTime(2017, 6, 4, 21, 0), "2100", {2017, 6, 4}},
      {kJst, 0, dateTime(2017, 6, 4, 23, 59), "2359", {2017, 6, 4}},
      {0, -5 * 60, dateTime(2017, 6, 30, 23, 59, 59), "2359", {2017, 6, 30}},
      // UTC: moved by the offset across midnight, a month end, a year end and back.
      {kUtc, 9 * 60, dateTime(2017, 6, 4, 15, 30), "0030", {2017, 6, 5}},
      {kUtc, 9 * 60, dateTime(2017, 6, 30, 20, 0), "0500", {2017, 7, 1}},
      {kUtc, 9 * 60, dateTime(2017, 12, 31, 23, 59, 30), "0859", {2018, 1, 1}},
      {kUtc, -5 * 60, dateTime(2017, 3, 1, 2, 0), "2100", {2017, 2, 28}},
      {kUtc, -5 * 60, dateTime(2016, 3, 1, 4, 59), "2359", {2016, 2, 29}},
      {kUtc, 9 * 60 + 30, dateTime(2017, 6, 4, 14, 45), "0015", {2017, 6, 5}},
      {kUtc, 0, dateTime(2017, 6, 4, 12, 34), "1234", {2017, 6, 4}},
      {kUtc, 9 * 60, 0.0, "0900", {1899, 12, 30}},
  };
  for (const Case& c : cases) {
    ZlogQso qso;
    qso.time = c.time;
    for (const auto& [reader, file] : bothFormats({qso}, c.zone)) {
      const Reading reading = readWith(reader, file, c.utcOffsetMinutes);
      ASSERT_FALSE(reading.error) << c.hhmm << ": " << reading.error->reason;
      ASSERT_EQ(reading.records.size(), 1u);
      EXPECT_STREQ(reading.records[0].fields.time, c.hhmm) << "zone " << c.zone;
      EXPECT_EQ(reading.records[0].date, c.date) << c.hhmm;
    }
  }
}

// Errors of the header, of the count and of a file without QSOs are placed at record 0; those
// inside a QSO name its number, counted from 1.
TEST(ZlogBinary, BadFilesNameTheRecord) {
  struct Case {
    const char* what;
    ReadLog reader;
    std::string file;
    const char* place;
    const char* reason;  // a part of it
  };
  const ZlogQso ok;
  // Takes the file by value, so the shared one stays intact for the other cases. The position is
  // record number times record size plus the field's offset: 2 * 256 + 8 is the length byte of the
  // second QSO's call.
  const auto lengthByte = [](std::string file, std::size_t at, int length) {
    file[at] = static_cast<char>(length);
    return file;
  };
  // Header and three QSOs, 1024 bytes. Cut to 3 * 256 + 10 it still holds records 1 and 2 whole
  // and ends 10 bytes into record 3, which is the one the error must name.
  const std::string three = zloFile({ok, ok, ok});
  const Case cases[] = {
      {"empty .zlo", readZlogBinary, "", "record 0", "empty"},
      {"cut header", readZlogBinary, three.substr(0, 100), "record 0", "cut short"},
      {"cut record", readZlogBinary, three.substr(0, 3 * 256 + 10), "record 3", "10 bytes into"},
      {"unknown zone", readZlogBinary, zloFile({ok}, 60), "record 0", "zone 60"},
      {"call length 13", readZlogBinary, lengthByte(three, 2 * 256 + 8, 13), "record 2",
       "call's length 13"},
      {"Multi1 length 31", readZlogBinary, lengthByte(three, 256 + 95, 31), "record 1",
       "Multi1's length 31"},
      {"memo length 65", readZlogBinary, lengthByte(three, 3 * 256 + 175, 65), "record 3",
       "memo's length 65"},
      {"no QSO record", readZlogBinary, zloFile({}), "record 0", "no QSO record"},
      {"no .zlox QSO record", readZlogBinaryX, zloxFile({}), "record 0", "no QSO record"},
      {"no ZLOX", readZlogBinaryX, "ZLO", "record 0", "ZLOX"},
      {"ZLOY", readZlogBinaryX, "ZLOY" + zloxFile({ok}).substr(4), "record 0", "ZLOX"},
      {".zlo as .zlox", readZlogBinaryX, three, "record 0", "ZLOX"},
      {"cut .zlox header", readZlogBinaryX, zloxFile({ok}).substr(0, 8), "record 0",
       "8 bytes into its 384"},
      {"cut .zlox record", readZlogBinaryX, zloxFile({ok, ok}).substr(0, 2 * 384 + 256), "record 2",
       "256 bytes into its 384"},
      {"count too large", readZlogBinaryX, zloxFile({ok, ok}, kJst, 3), "record 0",
       "count of 3 QSO records does not fit the file, which holds 2"},
      {"count too small", readZlogBinaryX, zloxFile({ok, ok}, kJst, 1), "record 0",
       "count of 1 QSO records"},
      {"negative count", readZlogBinaryX, zloxFile({ok}, kJst, -2), "record 0", "count of -2"},
      {"bad .zlox length", readZlogBinaryX, lengthByte(zloxFile({ok, ok}), 2 * 384 + 8, 200),
       "record 2", "call's length 200"},
      {"unknown .zlox zone", readZlogBinaryX, zloxFile({ok}, 540), "record 0", "zone 540"},
  };
  for (const Case& c : cases) {
    const Reading reading = readWith(c.reader, c.file);
    ASSERT_TRUE(reading.error) << c.what;
    // The place has to match exactly, the reason just to contain the given part, so its wording
    // around that part may change.
    EXPECT_EQ(reading.error->place, c.place) << c.what;
    EXPECT_NE(reading.error->reason.find(c.reason), std::string::npos)
        << c.what << ": " << reading.error->reason;
  }
}

// A time, band, mode or points of no value flags its QSO alone, with what the record holds.
TEST(ZlogBinary, ABadFieldMarksItsQsoAlone) {
  // Bad fields are reported in the order time, band, mode, points. The cases with two bad fields
  // fix this: with band and mode both 99 the QSO is marked for its band.
  struct Case {
    ZlogQso qso;
    BadField bad;
    const char* shown;
  };
  const auto with = [](auto change) {
    ZlogQso qso;
    change(qso);
    return qso;
  };
  // NaN, infinity and 1e300 cannot be turned into a date, so they have to be caught before any
  // conversion to whole days or milliseconds. The case of year 9999 plus one day sits just past
  // the last date with a four-digit year.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {with([&](ZlogQso& q) { q.time = nan; }), BadField::time, "nan"},
      {with([](ZlogQso& q) { q.time = std::numeric_limits<double>::infinity(); }), BadField::time,
       "inf"},
      {with([](ZlogQso& q) { q.time = -0.25; }), BadField::time, "-0.25"},
      {with([](ZlogQso& q) { q.time = dateTime(9999, 12, 31, 23, 59) + 1; }), BadField::time,
       "2.95847e+06"},
      {with([](ZlogQso& q) { q.time = 1e300, q.band = 99; }), BadField::time, "1e+300"},
      {with([](ZlogQso& q) { q.band = 99, q.mode = 99; }), BadField::band, "99"},
      {with([](ZlogQso& q) { q.mode = 99, q.points = 200; }), BadField::mode, "99"},
      {with([](ZlogQso& q) { q.points = 200; }), BadField::points, "200"},
      {with([](ZlogQso& q) { q.points = 99; }), BadField::none, ""},
  };
  for (const Case& c : cases) {
    // A default QSO follows the bad one, to show that the mark stays on its own record and that
    // reading continues.
    for (const auto& [reader, file] : bothFormats({c.qso, ZlogQso{}})) {
      const Reading reading = readWith(reader, file);
      ASSERT_FALSE(reading.error) << c.shown;
      ASSERT_EQ(reading.records.size(), 2u);
      EXPECT_EQ(reading.records[0].bad, c.bad) << c.shown;
      EXPECT_EQ(shownText(reading.records[0]), c.shown);
      // A second bad field behind the first still fills its field.
      const QsoFields& f = reading.records[0].fields;
      // strlen reaches the full width only if no NUL stands early, so this shows that the field
      // was written to its end even though an earlier field was already bad.
      EXPECT_EQ(std::strlen(f.band), sizeof f.band - 1) << c.shown;
      EXPECT_EQ(std::strlen(f.mode), sizeof f.mode - 1) << c.shown;
      EXPECT_EQ(std::strlen(f.points), sizeof f.points - 1) << c.shown;
      EXPECT_EQ(reading.records[1].bad, BadField::none);
    }
  }
}

// A .ZLOX is told by its first four bytes, in capitals and at the very start. A .ZLO is told here
// by its name and size: the extension in either case, and a size that is a multiple of 256 other
// than 0. Thus 300 bytes fail, while 256, the size of a header alone, passes.
TEST(ZlogBinary, Recognition) {
  // The two bytes after the signature are the start of a count, 0x03E8 or 1000. They must not
  // matter, and neither must their absence in the next line.
  EXPECT_TRUE(looksLikeZlogBinaryX("ZLOX\xe8\x03"));
  EXPECT_TRUE(looksLikeZlogBinaryX("ZLOX"));
  EXPECT_FALSE(looksLikeZlogBinaryX("ZLO"));
  EXPECT_FALSE(looksLikeZlogBinaryX("zlox"));
  EXPECT_FALSE(looksLikeZlogBinaryX(" ZLOX"));

  struct Case {
    const char* name;
    std::uint64_t size;
    bool zlo;
  };
  const Case cases[] = {
      {"allja1.zlo", 256256, true}, {"LOG.ZLO", 512, true},      {"/logs/x.Zlo", 256, true},
      {".zlo", 256, true},          {"log.zlo", 0, false},       {"log.zlo", 300, false},
      {"log.zlox", 768, false},     {"log.zlo.txt", 512, false}, {"logzlo", 512, false},
      {"zlo", 256, false},
  };
  for (const Case& c : cases) EXPECT_EQ(looksLikeZlogBinary(c.name, c.size), c.zlo) << c.name;
}

}  // namespace
}  // namespace telvor
