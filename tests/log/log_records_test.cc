#include "log/log_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/console_output.h"
#include "input/field_text.h"
#include "support/record_fields.h"

namespace telvor {
namespace {

constexpr BandIndex k7MHz = 2;
constexpr BandIndex k14MHz = 3;
constexpr BandIndex k21MHz = 4;

// A QSO of a log without multipliers, as its reader gives it: the multiplier field blank and
// the received value in the exchange.
struct Qso {
  const char* call;
  const char* band;
  const char* mode;
  const char* points;
  const char* exchange;
};

std::vector<LogRecord> recordsOf(const std::vector<Qso>& qsos) {
  std::vector<LogRecord> records;
  for (const Qso& qso : qsos) {
    LogRecord& record = records.emplace_back();
    record.fields = recordFields("2105", qso.call, "", qso.band, qso.mode, qso.points);
    putRight(record.exchange, qso.exchange);
    record.place = static_cast<Count>(records.size());
  }
  return records;
}

// A value becomes the multiplier of the first QSO of its band that the run counts; a QSO the
// run refuses or takes as a dupe leaves it to the next one.
TEST(CheckLogRecords, TheFirstCountedQsoOfABandTakesTheValue) {
  struct Case {
    const char* what;
    void (*change)(RunSettings&);
    std::vector<Qso> qsos;
    std::vector<std::pair<BandIndex, Count>> multis;  // per band
  };
  const auto none = [](RunSettings&) {};
  const Case cases[] = {
      {"one value per band",
       none,
       {{"JA1ABC", "14", "CW", "1", "13"},
        {"JA1XYZ", "14", "CW", "1", "13"},
        {"JA1XYZ", "21", "CW", "1", "13"},
        {"JA1DEF", "14", "CW", "1", "12"}},
       {{k14MHz, 2}, {k21MHz, 1}}},
      {"a dupe takes none",
       [](RunSettings& s) { s.countDupes = true; },
       {{"JA1ABC", "14", "CW", "1", "13"},
        {"JA1ABC", "14", "CW", "1", "12"},
        {"JA1XYZ", "14", "CW", "1", "12"}},
       {{k14MHz, 2}}},
      {"a refused QSO takes none",
       none,
       {{"JA1ABC", "15", "CW", "1", "13"},
        {"JA1XYZ", "14", "XX", "1", "13"},
        {"JA1DEF", "14", "CW", "1", "13"}},
       {{k14MHz, 1}}},
      {"a zero-point QSO dropped with -0 takes none",
       [](RunSettings& s) { s.dropZeroPoint = true; },
       {{"JA1ABC", "7", "CW", "0", "13"}, {"JA1XYZ", "7", "CW", "1", "13"}},
       {{k7MHz, 1}}},
      {"a zero-point QSO counted takes it",
       none,
       {{"JA1ABC", "7", "CW", "0", "13"}, {"JA1XYZ", "7", "CW", "1", "13"}},
       {{k7MHz, 1}}},
      {"values apart in their first or last byte only",
       none,
       {{"JA1ABC", "14", "CW", "1", "123456"},
        {"JA1XYZ", "14", "CW", "1", "923456"},
        {"JA1DEF", "14", "CW", "1", "123459"},
        {"JA1GHI", "14", "CW", "1", "123459"}},
       {{k14MHz, 3}}},
      // With CW and phone apart, the SSB QSO is new but its value was taken; with both classes
      // worked every further QSO is new, and takes a value not seen on the band.
      {"CW and phone apart",
       [](RunSettings& s) { s.cwPhoneSeparate = true; },
       {{"JA1ABC", "14", "CW", "1", "13"},
        {"JA1ABC", "14", "SSB", "1", "13"},
        {"JA1ABC", "14", "SSB", "1", "11"},
        {"JA1XYZ", "14", "SSB", "1", "11"}},
       {{k14MHz, 2}}},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    c.change(settings);
    CheckedLog checked;
    Console console;
    const std::vector<LogRecord> records = recordsOf(c.qsos);
    const ReadOutcome outcome = checkLogRecords(records, checked, settings, console);
    EXPECT_EQ(outcome.result, ReadResult::finished) << c.what;
    EXPECT_EQ(outcome.counts.records, static_cast<Count>(records.size())) << c.what;
    Count total = 0;
    for (const auto& [band, multis] : c.multis) {
      EXPECT_EQ(checked.bandStats[band].multis, multis) << c.what << ", band " << int{band};
      total += multis;
    }
    Count counted = 0;
    for (const BandStats& stats : checked.bandStats) counted += stats.multis;
    EXPECT_EQ(counted, total) << c.what;
  }
}

// A field its reader found no value in refuses that QSO alone, with the message line of the
// field, which shows the field as the log had it; the QSOs after it are counted.
TEST(CheckLogRecords, ABadFieldRefusesItsQsoAloneShowingTheLogsText) {
  struct Case {
    BadField bad;
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {BadField::time, "2024-13-01", "time?? ====> 2024-13-01,JA1ABC    ,      ,14  ,CW ,1 \n"},
      {BadField::time, "", "time?? ====>     ,JA1ABC    ,      ,14  ,CW ,1 \n"},
      {BadField::band, "60m", "band?? ====> 2105,JA1ABC    ,      , 60m,CW ,1 \n"},
      {BadField::band, "50100", "band?? ====> 2105,JA1ABC    ,      ,50100,CW ,1 \n"},
      {BadField::mode, "OLIVIA", "mode?? ====> 2105,JA1ABC    ,      ,14  ,OLIVIA,1 \n"},
      {BadField::points, "255", "pts ?? ====> 2105,JA1ABC    ,      ,14  ,CW ,255\n"},
  };
  for (const Case& c : cases) {
    std::vector<LogRecord> records =
        recordsOf({{"JA1ABC", "14", "CW", "1", "13"}, {"JA1XYZ", "14", "CW", "1", "13"}});
    markBadField(records[0], c.bad, c.text);
    RunSettings settings;
    settings.makeJsonReport = true;
    QsoDetails details = detailsFor(settings);
    CheckedLog checked;
    checked.details = &details;
    testing::internal::CaptureStdout();
    Console console;
    console.showsCounter = false;
    const ReadOutcome outcome = checkLogRecords(records, checked, settings, console);
    flushConsole(console);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    EXPECT_EQ(outcome.counts.records, 2);
    EXPECT_EQ(checked.stations.count, 1u) << c.line;
    EXPECT_EQ(checked.bandStats[k14MHz].multis, 1) << c.line;
    ASSERT_EQ(details.flagged.size(), 1u);
    EXPECT_EQ(details.flagged[0].lineNumber, 1);
    EXPECT_EQ(details.flagCounts.invalid, 1);
  }
}

// A call is checked in capitals, whatever case its logger wrote it in: one station. The second
// byte of a CP932 character is left as it is, even where it is a lower-case letter.
TEST(CheckLogRecords, CallsAreCheckedInCapitals) {
  const std::string kanji = "\x93\x8c\x8b\x9e\x83\x61";  // two kanji and a katakana "a"
  const std::string kanjiCall = kanji + "a";
  struct Case {
    std::vector<Qso> qsos;
    std::size_t stations;
    std::string loggedCall;
  };
  const Case cases[] = {
      {{{"ja1abc", "14", "CW", "1", ""}, {"JA1ABC", "21", "CW", "1", ""}}, 1, "JA1ABC    "},
      {{{"Ja1AbC/1", "14", "CW", "1", ""}, {"jA1aBc", "21", "CW", "1", ""}}, 1, "JA1ABC/1  "},
      {{{"abcdefghij", "14", "CW", "1", ""}}, 1, "ABCDEFGHIJ"},
      {{{kanjiCall.c_str(), "14", "CW", "1", ""}}, 1, kanji + "A   "},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    settings.showCounter = false;
    CheckedLog checked;
    Console console;
    checkLogRecords(recordsOf(c.qsos), checked, settings, console);
    ASSERT_EQ(checked.stations.count, c.stations);
    const RunRecords run = finishCheckedLog(std::move(checked), {}, false);
    ASSERT_EQ(run.stations.size(), 1u);
    EXPECT_EQ(std::string(run.stations[0].loggedCall, 10), c.loggedCall);
  }
}

// A field marked bad once stays the one told when a field the checker tells later is marked.
TEST(MarkBadField, TheFieldToldFirstWins) {
  LogRecord record;
  markBadField(record, BadField::mode, "RTTY");
  markBadField(record, BadField::time, "99");
  markBadField(record, BadField::band, "60m");
  EXPECT_EQ(record.bad, BadField::time);
  EXPECT_EQ(shownText(record), "99");
  // every field marked holds what the log had, told or not
  EXPECT_STREQ(record.fields.mode, "RTT");
  EXPECT_STREQ(record.fields.band, " 60m");
  markBadField(record, BadField::time, std::string(40, 'x'));
  EXPECT_EQ(shownText(record), std::string(kShownTextSize, 'x'));
  EXPECT_STREQ(record.fields.time, "xxxx");
}

// The derived multipliers as a set: a key is new once, however many others came between, and
// the set grows without losing one; a key of band 0 and NUL bytes is a key like any other.
TEST(DerivedMultipliers, EachKeyIsNewOnceAcrossGrowth) {
  DerivedMultipliers derived;
  EXPECT_TRUE(addDerived(derived, 0));
  EXPECT_FALSE(addDerived(derived, 0));
  for (std::uint64_t key = 1; key < 5000; ++key)
    ASSERT_TRUE(addDerived(derived, key * 0x1000000 + key % 16)) << key;
  for (std::uint64_t key = 1; key < 5000; ++key)
    ASSERT_FALSE(addDerived(derived, key * 0x1000000 + key % 16)) << key;
  EXPECT_FALSE(addDerived(derived, 0));
  EXPECT_EQ(derived.count, 5000u);
}

// A part of the records is checked after the parts before it: a value taken in an earlier part
// is not taken again.
TEST(CheckRecordPart, AValueOfAnEarlierPartIsNotTakenAgain) {
  RunSettings settings;
  CheckedLog checked;
  Console console;
  RecordCheck check;
  const std::vector<LogRecord> first = recordsOf({{"JA1ABC", "14", "CW", "1", "13"}});
  const std::vector<LogRecord> second =
      recordsOf({{"JA1XYZ", "14", "CW", "1", "13"}, {"JA1XYZ", "7", "CW", "1", "13"}});
  EXPECT_TRUE(checkRecordPart(check, first, checked, settings, console));
  EXPECT_TRUE(checkRecordPart(check, second, checked, settings, console));
  EXPECT_EQ(checked.bandStats[k14MHz].multis, 1);
  EXPECT_EQ(checked.bandStats[k7MHz].multis, 1);
  EXPECT_EQ(check.outcome.counts.records, 3);
}

}  // namespace
}  // namespace telvor
