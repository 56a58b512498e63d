/*
 * Builds CTESTWIN .lg8 files byte by byte and checks what readCtestwinBinary makes of them, next
 * to a corpus file that is compared with its text export. lg8Record lays out one QSO, lg8File
 * joins such records between a header and a footer, and readLg8 returns the error and the records
 * together. The table tests start from a default QSO or a good file and change a little of it, so
 * a change to the defaults of Lg8Qso shifts the expected values of many rows.
 */
#include "input/ctestwin_binary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "input/field_text.h"
#include "log/record_reader.h"
#include "support/files.h"
#include "support/reader_corpus.h"
#include "support/text.h"

namespace telvor {
namespace {

// File names are appended directly, so the path has to end in a slash.
const std::string kCorpus = std::string(TELVOR_DATA_DIR) + "/formats/allja1/";

using support::ExportLine;
using support::fieldsText;

// Seconds since 1970 of a civil date and time in UTC.
std::int64_t unixSeconds(int year, unsigned month, unsigned day, int hour, int minute,
                         int second = 0) {
  using namespace std::chrono;
  // Counts calendar days from 1 January 1970, leap days included, with no time zone involved; the
  // return value turns them into seconds at 86400 a day.
  const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  return date.time_since_epoch().count() * 86400 + std::int64_t{hour} * 3600 +
         std::int64_t{minute} * 60 + second;
}

// One QSO record's fields, and the bytes of such a record: the strings end at a NUL, with
// junk after it as CTESTWIN leaves it.
struct Lg8Qso {
  // At most 20 bytes, the size of its field in the record.
  std::string call = "JA1ABC";
  // The RST and the exchange in one string. On phone the RST is two digits, so "59913M" is 59 and
  // 913M, and with the power letter dropped the record's exchange is 913.
  std::string received = "59913M";
  // An index, not a name: 2 is read as SSB. The band below is a code as well, and 6 is read as 21.
  std::uint8_t mode = 2;
  std::uint8_t band = 6;
  // Midnight UTC, which readLg8's default offset of nine hours turns into 0900.
  std::int64_t seconds = unixSeconds(2017, 6, 4, 0, 0);
  std::string note;
};

// Fills the field with junk, writes the text over its start and ends it with a NUL. "JA1ABC" in 20
// bytes gives six letters, a NUL and 13 times 'j'. The text must not be longer than size, or it
// would run into whatever follows the field.
void putString(std::string& record, std::size_t at, std::size_t size, const std::string& text) {
  record.replace(at, size, std::string(size, 'j'));
  record.replace(at, text.size(), text);
  // A text that fills its field gets no NUL, so the reader has to stop at the field's end by
  // itself.
  if (text.size() < size) record[at + text.size()] = '\0';
}

// Offsets count from the start of the record, without the separator. The last field starts at 118
// and takes 50 bytes, which ends exactly at the record's 168.
std::string lg8Record(const Lg8Qso& qso) {
  std::string record(kCtestwinRecordSize, '\xCC');  // the unused bytes
  putString(record, 0, 20, qso.call);
  putString(record, 20, 30, "599100110");
  putString(record, 50, 30, qso.received);
  record[80] = static_cast<char>(qso.mode);
  record[82] = static_cast<char>(qso.band);
  // The shifts below work on an unsigned value, so a negative time keeps its bit pattern: -1 is
  // written as eight FF bytes.
  const auto bits = static_cast<std::uint64_t>(qso.seconds);
  // Lowest byte first, at offsets 88 to 95.
  for (std::size_t i = 0; i < 8; ++i) record[88 + i] = static_cast<char>(bits >> (8 * i));
  putString(record, 96, 20, "OP1");
  putString(record, 118, 50, qso.note);
  return record;
}

// Two bytes and the literal's closing NUL. Appending it as a C string adds just the two, since
// neither of them is zero.
constexpr char kSeparator[] = "\x01\x80";

// With the default count of -1 the header tells the real number of QSOs. Another count, or another
// footer size, makes a file whose parts disagree, as the tests of bad files need.
std::string lg8File(const std::vector<Lg8Qso>& qsos, int count = -1,
                    std::size_t footerSize = kCtestwinFooterSize) {
  const auto counted = static_cast<unsigned>(count < 0 ? static_cast<int>(qsos.size()) : count);
  std::string file;
  // The count is 16 bits, low byte first: 1000 is written as E8 03.
  file += static_cast<char>(counted & 0xFF);
  file += static_cast<char>(counted >> 8);
  // The length of 6 is given because the bytes contain zeros, where a plain C string would end.
  // Two bytes of count, these six and the eight of the name make the header's 16.
  file += std::string("\xFF\xFF\x00\x00\x08\x00", 6) + "CQsoData";
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    // Separators stand between records, not before the first or after the last, so three records
    // take 3 * 168 + 2 * 2 = 508 bytes.
    if (i > 0) file += kSeparator;
    file += lg8Record(qsos[i]);
  }
  return file + std::string(footerSize, '\x17');
}

struct Reading {
  // Empty when the file was read; records is then what the reader filled in.
  std::optional<InputError> error;
  std::vector<LogRecord> records;
};

Reading readLg8(const std::string& file, int utcOffsetMinutes = 9 * 60, int points = 1) {
  Reading reading;
  ReadOptions options;
  options.utcOffsetMinutes = utcOffsetMinutes;
  options.points = points;
  reading.error = readCtestwinBinary(file, options, reading.records);
  return reading;
}

// The .lg8 holds 1000 QSOs and the export 776; the difference is the 100 FT4 and 124 FT8 QSOs,
// which the export lacks. The loop walks both lists in step and skips those modes on one side.
TEST(CtestwinBinary, TheCorpusReadsAsTheTextExport) {
  const Reading reading = readLg8(support::readBytes(kCorpus + "allja1.lg8"));
  ASSERT_FALSE(reading.error) << reading.error->place << ": " << reading.error->reason;
  ASSERT_EQ(reading.records.size(), 1000u);
  const std::vector<ExportLine> lines =
      support::cutExport(support::corpusBytes("allja1-zlog-text.txt"));
  ASSERT_EQ(lines.size(), 776u);
  // The next export line to compare, which moves on only for a record the export has too.
  std::size_t next = 0;
  int ft4 = 0;
  int ft8 = 0;
  for (std::size_t i = 0; i < reading.records.size(); ++i) {
    const LogRecord& record = reading.records[i];
    const std::string where = "record " + std::to_string(i + 1);
    EXPECT_EQ(record.place, static_cast<Count>(i + 1));
    const std::string mode(record.fields.mode);
    ft4 += mode == "FT4" ? 1 : 0;
    ft8 += mode == "FT8" ? 1 : 0;
    // Has to come before next is advanced, or each later record would be compared with the wrong
    // line.
    if (mode == "FT4" || mode == "FT8") continue;
    ASSERT_LT(next, lines.size()) << where;
    const ExportLine& line = lines[next++];
    // The export's points and multiplier are its own: the .lg8 has every QSO worth 1 and
    // leaves the multiplier to be derived from the exchange.
    QsoFields expected = line.fields;
    putLeft(expected.multi, "");
    EXPECT_EQ(fieldsText(record.fields), fieldsText(expected)) << where;
    // Six columns and the closing NUL.
    char exchange[7];
    putRight(exchange, exchangeValue(line.received, true, mode == "CW "));
    EXPECT_STREQ(record.exchange, exchange) << where;
    EXPECT_EQ(record.date, (QsoDate{2017, line.month, line.day})) << where;
  }
  // Without this, records missing at the end of the reading could leave export lines uncompared.
  EXPECT_EQ(next, lines.size());
  EXPECT_EQ(ft4, 100);
  EXPECT_EQ(ft8, 124);
}

TEST(CtestwinBinary, EveryQsoIsWorthTheRunsPoints) {
  const Reading reading = readLg8(support::readBytes(kCorpus + "allja1.lg8"), 9 * 60, 3);
  ASSERT_FALSE(reading.error);
  // Left-aligned in two columns, hence the blank after the 3.
  for (const LogRecord& record : reading.records) ASSERT_STREQ(record.fields.points, "3 ");
}

TEST(CtestwinBinary, FieldsOfAQsoRecord) {
  struct Case {
    const char* what;
    Lg8Qso qso;
    // Time, call, multiplier, band, mode and points, each at its full width and joined by bars.
    // The multiplier stays blank.
    std::string fields;
    const char* exchange;
  };
  // Applies a change to a default QSO and returns it, so that a row shows just what differs.
  const auto with = [](auto change) {
    Lg8Qso qso;
    change(qso);
    return qso;
  };
  // Four bytes in CP932. Widths count bytes, so with "/1" the call takes six and is padded by four
  // blanks.
  const std::string tokyo = support::toCp932("東京");
  // The RST goes first and then the width is applied: "591234567" on phone leaves 1234567, cut to
  // 123456, while "599100110" in CW loses three digits and leaves 100110. Strings that fill their
  // fields check that the reader does not run on into the bytes behind them.
  const Case cases[] = {
      {"phone, power letter", {}, "0900|JA1ABC    |      |  21|SSB|1 ", "   913"},
      {"CW", with([](Lg8Qso& q) { q.mode = 0, q.received = "599100110"; }),
       "0900|JA1ABC    |      |  21|CW |1 ", "100110"},
      {"exchange cut to 6", with([](Lg8Qso& q) { q.received = "591234567"; }),
       "0900|JA1ABC    |      |  21|SSB|1 ", "123456"},
      {"no exchange", with([](Lg8Qso& q) { q.received = ""; }),
       "0900|JA1ABC    |      |  21|SSB|1 ", "      "},
      {"received filling its field", with([](Lg8Qso& q) { q.received = std::string(30, '7'); }),
       "0900|JA1ABC    |      |  21|SSB|1 ", "777777"},
      {"call filling its field", with([](Lg8Qso& q) { q.call = "ABCDEFGHIJKLMNOPQRST"; }),
       "0900|ABCDEFGHIJ|      |  21|SSB|1 ", "   913"},
      {"call of 10, its NUL just past the call field",
       with([](Lg8Qso& q) { q.call = "ABCDEFGHIJ"; }), "0900|ABCDEFGHIJ|      |  21|SSB|1 ",
       "   913"},
      {"call of 9", with([](Lg8Qso& q) { q.call = "ABCDEFGHI"; }),
       "0900|ABCDEFGHI |      |  21|SSB|1 ", "   913"},
      {"no call", with([](Lg8Qso& q) { q.call = ""; }), "0900|          |      |  21|SSB|1 ",
       "   913"},
      {"call of CP932 bytes", with([&](Lg8Qso& q) { q.call = tokyo + "/1"; }),
       "0900|" + tokyo + "/1    |      |  21|SSB|1 ", "   913"},
      {"CP932 in the note", with([&](Lg8Qso& q) { q.note = tokyo + tokyo; }),
       "0900|JA1ABC    |      |  21|SSB|1 ", "   913"},
      {"band 0", with([](Lg8Qso& q) { q.band = 0; }), "0900|JA1ABC    |      | 1.9|SSB|1 ",
       "   913"},
      {"band 15", with([](Lg8Qso& q) { q.band = 15; }), "0900|JA1ABC    |      | 10G|SSB|1 ",
       "   913"},
      // no band of the program: the code stands in the band field, marked bad
      {"band 16, 24G", with([](Lg8Qso& q) { q.band = 16; }), "0900|JA1ABC    |      |  16|SSB|1 ",
       "   913"},
      {"band 22, 136 kHz", with([](Lg8Qso& q) { q.band = 22; }),
       "0900|JA1ABC    |      |  22|SSB|1 ", "   913"},
      {"band 200", with([](Lg8Qso& q) { q.band = 200; }), "0900|JA1ABC    |      | 200|SSB|1 ",
       "   913"},
      {"seconds dropped", with([](Lg8Qso& q) { q.seconds = unixSeconds(2017, 6, 4, 3, 4, 59); }),
       "1204|JA1ABC    |      |  21|SSB|1 ", "   913"},
  };
  for (const Case& c : cases) {
    const Reading reading = readLg8(lg8File({c.qso}));
    ASSERT_FALSE(reading.error) << c.what << ": " << reading.error->reason;
    ASSERT_EQ(reading.records.size(), 1u) << c.what;
    EXPECT_EQ(fieldsText(reading.records[0].fields), c.fields) << c.what;
    EXPECT_STREQ(reading.records[0].exchange, c.exchange) << c.what;
  }
}

TEST(CtestwinBinary, ModeIndexes) {
  // The position is the mode's index. 0 to 23 have names; the last two entries are codes without
  // one, which the field shows as numbers.
  const char* const names[] = {"CW ", "RTT", "SSB", "FM ", "AM ", "ATV", "SST", "PSK", "GMS",
                               "MFS", "QPS", "FSK", "D-S", "C4F", "JT6", "JT9", "ISC", "FT8",
                               "JT4", "QRA", "MSK", "WSP", "JTM", "FT4", "24 ", "255"};
  std::vector<Lg8Qso> qsos;
  for (int mode = 0; mode < 25; ++mode) {
    Lg8Qso qso;
    qso.mode = static_cast<std::uint8_t>(mode);
    qsos.push_back(qso);
  }
  // Copies the last QSO to have one more, then gives it 255, the highest value the byte can hold.
  // push_back copes with an argument from the same vector even when it has to grow.
  qsos.push_back(qsos.back());
  qsos.back().mode = 255;
  const Reading reading = readLg8(lg8File(qsos));
  ASSERT_FALSE(reading.error);
  ASSERT_EQ(reading.records.size(), qsos.size());
  for (std::size_t i = 0; i < qsos.size(); ++i) {
    // The int is for the message: a std::uint8_t would be printed as a character.
    EXPECT_STREQ(reading.records[i].fields.mode, names[i]) << "index " << int{qsos[i].mode};
    EXPECT_EQ(reading.records[i].place, static_cast<Count>(i + 1));
  }
}

// A time, band or mode of no value flags its QSO alone, with the code the record holds.
TEST(CtestwinBinary, ABadFieldMarksItsQsoAlone) {
  struct Case {
    Lg8Qso qso;
    BadField bad;
    const char* shown;
  };
  const auto with = [](auto change) {
    Lg8Qso qso;
    change(qso);
    return qso;
  };
  // 253402300800 is the first second of the year 10000. The rows with two bad fields fix the
  // order: time is told before band, and band before mode.
  const Case cases[] = {
      {with([](Lg8Qso& q) { q.seconds = -1; }), BadField::time, "-1"},
      {with([](Lg8Qso& q) { q.seconds = unixSeconds(9999, 12, 31, 23, 59, 59) + 1; }),
       BadField::time, "253402300800"},
      {with([](Lg8Qso& q) { q.seconds = -1, q.band = 30; }), BadField::time, "-1"},
      {with([](Lg8Qso& q) { q.band = 30, q.mode = 99; }), BadField::band, "30"},
      {with([](Lg8Qso& q) { q.mode = 99; }), BadField::mode, "99"},
      {Lg8Qso{}, BadField::none, ""},
  };
  for (const Case& c : cases) {
    // The good second QSO shows that reading goes on past the bad one.
    const Reading reading = readLg8(lg8File({c.qso, Lg8Qso{}}));
    ASSERT_FALSE(reading.error) << c.shown;
    ASSERT_EQ(reading.records.size(), 2u);
    EXPECT_EQ(reading.records[0].bad, c.bad) << c.shown;
    EXPECT_EQ(shownText(reading.records[0]), c.shown);
    EXPECT_EQ(reading.records[1].bad, BadField::none);
  }
}

TEST(CtestwinBinary, UtcTimesMoveByTheOffset) {
  struct Case {
    int utcOffsetMinutes;
    std::int64_t seconds;
    const char* hhmm;
    QsoDate date;
  };
  // The two rows of 30 June are one second apart: 14:59:59 UTC is still 2359 that day, 15:00 is
  // 0000 on 1 July. The last row shows that 0 seconds is an ordinary time and not a missing one.
  const Case cases[] = {
      {9 * 60, unixSeconds(2017, 6, 4, 12, 0), "2100", {2017, 6, 4}},
      {9 * 60, unixSeconds(2017, 6, 4, 15, 0), "0000", {2017, 6, 5}},
      {9 * 60, unixSeconds(2017, 6, 30, 14, 59, 59), "2359", {2017, 6, 30}},
      {9 * 60, unixSeconds(2017, 6, 30, 15, 0), "0000", {2017, 7, 1}},
      {9 * 60, unixSeconds(2017, 12, 31, 23, 0), "0800", {2018, 1, 1}},
      {0, unixSeconds(2017, 6, 4, 15, 0), "1500", {2017, 6, 4}},
      {-5 * 60, unixSeconds(2017, 3, 1, 4, 0), "2300", {2017, 2, 28}},
      {-5 * 60, unixSeconds(2016, 3, 1, 4, 0), "2300", {2016, 2, 29}},
      {5 * 60 + 30, unixSeconds(2017, 6, 4, 18, 45), "0015", {2017, 6, 5}},
      {9 * 60, 0, "0900", {1970, 1, 1}},
  };
  for (const Case& c : cases) {
    Lg8Qso qso;
    qso.seconds = c.seconds;
    const Reading reading = readLg8(lg8File({qso}), c.utcOffsetMinutes);
    ASSERT_FALSE(reading.error) << c.hhmm;
    ASSERT_EQ(reading.records.size(), 1u);
    EXPECT_STREQ(reading.records[0].fields.time, c.hhmm) << c.seconds;
    EXPECT_EQ(reading.records[0].date, c.date) << c.hhmm;
  }
}

TEST(CtestwinBinary, BadFilesNameThePlace) {
  struct Case {
    const char* what;
    std::string file;
    const char* place;
    const char* reason;  // a part of it
  };
  const Lg8Qso ok;
  const std::string three = lg8File({ok, ok, ok});
  // Overwrites as many bytes as it is given, so the file keeps its size and the error can come
  // only from the content.
  const auto changed = [](std::string file, std::size_t at, const std::string& bytes) {
    return file.replace(at, bytes.size(), bytes);
  };
  // 170 is a record's 168 bytes and the separator after it, so record 2 starts at byte 186 and its
  // separator two bytes before that.
  const std::size_t second = kCtestwinHeaderSize + 170;  // where record 2 starts
  const std::size_t third = second + 170;
  // In "count past the records" the two records and the footer leave 1042 bytes after the header.
  // Three records would take 508, and the 534 left are fewer than the footer's 704, so the footer
  // is blamed and not a separator.
  const Case cases[] = {
      {"empty", "", "header", "0 bytes into its 16"},
      {"cut header", three.substr(0, 12), "header", "12 bytes into its 16"},
      {"another class", changed(three, 8, "CQsoDatb"), "header", "CQsoData"},
      {"another layout version", changed(three, 4, std::string("\x01\x00", 2)), "header",
       "FF FF 00 00 08 00"},
      {"cut in record 1", three.substr(0, 16 + 100), "record 1",
       "count of 3 records disagrees with the file's size"},
      {"cut after record 1", three.substr(0, 16 + 168), "record 2", "hold 1 whole records"},
      {"cut in record 3", three.substr(0, 16 + 2 * 170 + 167), "record 3", "cut short"},
      // The records and footer of 2 QSOs hold the records of 3, but not their footer.
      {"count past the records", lg8File({ok, ok}, 3), "footer", "after the 3 records"},
      {"cut footer", three.substr(0, three.size() - 1), "footer", "703 bytes into its 704"},
      {"no footer", lg8File({ok}, -1, 0), "footer", "0 bytes into its 704"},
      {"a record past the count", lg8File({ok, ok, ok}, 2), "record 3", "after the 2"},
      {"no separator", changed(three, second - 2, std::string("\x00\x00", 2)), "record 2",
       "separator 01 80"},
      {"half a separator", changed(three, third - 1, "\x81"), "record 3", "separator"},
  };
  for (const Case& c : cases) {
    const Reading reading = readLg8(c.file);
    // Stops here when there is no error, since the lines below look into it.
    ASSERT_TRUE(reading.error) << c.what;
    EXPECT_EQ(reading.error->place, c.place) << c.what;
    EXPECT_NE(reading.error->reason.find(c.reason), std::string::npos)
        << c.what << ": " << reading.error->reason;
  }
}

TEST(CtestwinBinary, WhatTheFileMayHoldBesideItsRecords) {
  const Lg8Qso ok;
  // No QSOs: the header and the footer, a log with nothing to check.
  Reading reading = readLg8(lg8File({}));
  ASSERT_TRUE(reading.error);
  EXPECT_EQ(reading.error->place, "header");
  EXPECT_EQ(reading.error->reason, "a record count of 0: the log is empty");
  // A longer footer holds more settings, not records.
  reading = readLg8(lg8File({ok, ok}, -1, kCtestwinFooterSize + 400));
  EXPECT_FALSE(reading.error);
  EXPECT_EQ(reading.records.size(), 2u);
  // A footer that happens to start with 01 80 is no record when no record fits after them.
  std::string file = lg8File({ok, ok});
  // Two bytes replace two, so the size stays. Taking them for a separator and 168 more bytes for a
  // record would leave 534 bytes, too few for a footer.
  file.replace(file.size() - kCtestwinFooterSize, 2, kSeparator);
  reading = readLg8(file);
  EXPECT_FALSE(reading.error);
  EXPECT_EQ(reading.records.size(), 2u);
}

TEST(CtestwinBinary, Recognition) {
  // The length of 8 keeps the zero bytes in the string. With the name this is a whole header of 16
  // bytes, counting 1000 QSOs.
  const std::string header = std::string("\xe8\x03\xFF\xFF\x00\x00\x08\x00", 8) + "CQsoData";
  EXPECT_TRUE(looksLikeCtestwinBinary(header));
  EXPECT_TRUE(looksLikeCtestwinBinary(header + "QP3GES"));
  // One byte short of the header. The refusals below have the name without the bytes before it,
  // the name cut by a letter, and the name one byte too late.
  EXPECT_FALSE(looksLikeCtestwinBinary(header.substr(0, 15)));
  EXPECT_FALSE(looksLikeCtestwinBinary("CQsoData"));
  EXPECT_FALSE(looksLikeCtestwinBinary(std::string(8, '\0') + "CQsoDat"));
  EXPECT_FALSE(looksLikeCtestwinBinary(std::string(9, '\0') + "CQsoData"));
}

}  // namespace
}  // namespace telvor
