/*
 * Feeds single log records to checkQso and compares the returned result, the console text, the
 * station table, the band statistics and the time chart with expected values. Within a fixture
 * test one log lives across the check calls, so their order builds the history that decides what
 * is a dupe or a known station, while `printed` holds the text of the latest call alone. The table
 * tests for isDupe and decodeQso need no log. The tests at the end attach a QsoDetails to the log
 * before its first record and look at what it collected.
 */
#include "log/qso_checker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/console_output.h"
#include "log/field_decoders.h"
#include "log/station_order.h"
#include "model/run_settings.h"
#include "model/station_table.h"
#include "support/record_fields.h"
#include "tally/band_stats.h"
#include "tally/time_chart.h"

namespace telvor {
namespace {

// Positions in the band table, which index both the band statistics and a station's bandModes. The
// log text "14" decodes to 3 and "21" to 4; 7 MHz, which has no constant here, is 2.
constexpr BandIndex k14MHz = 3;
constexpr BandIndex k21MHz = 4;

// The message line as the operator sees it: the label, then the raw fields.
std::string messageLine(const char* label, const QsoFields& f) {
  return std::string(label) + " ====> " + f.time + "," + f.call + "," + f.multi + "," + f.band +
         "," + f.mode + "," + f.points + "\n";
}

bool sameCounts(const BandStats& a, const BandStats& b) {
  // The three counters compare by value. modeQsos is an array, and == on two arrays would compare
  // their addresses, so its bytes are compared over the full size.
  return a.points == b.points && a.qsos == b.qsos && a.multis == b.multis &&
         std::memcmp(a.modeQsos, b.modeQsos, sizeof a.modeQsos) == 0;
}

class QsoCheck : public testing::Test {
 protected:
  // Checks one record, as the next line of the log; the console lines it printed are left in
  // `printed`.
  CheckResult check(const QsoFields& fields) {
    // The capture has to begin before the record is checked and end after both flushes: text still
    // waiting in the console or in the stdio buffer would be missing from `printed`.
    testing::internal::CaptureStdout();
    Console console;
    const CheckResult result = checkQso(makeQsoRecord(fields, ++line), checked, settings, console);
    flushConsole(console);
    std::fflush(stdout);
    printed = testing::internal::GetCapturedStdout();
    return result;
  }

  CheckResult check(const std::string& call, const std::string& band, const std::string& mode,
                    const std::string& points = "2", const std::string& multi = "") {
    // Points come before the multiplier in this parameter list, unlike in the record. The time is
    // fixed at 2105, which decodes to hour index 0 and slot 0.
    return check(recordFields("2105", call, multi, band, mode, points));
  }

  // Gives null for a station that is not in the table. The pointer goes into the table itself, so
  // it must be fetched again after a check that adds a station.
  const StationRecord* stationOf(const char* reducedCall) {
    return findStation(checked.stations, reduceCall(callField(reducedCall).text));
  }

  // The calls in report order, as the reports will have them.
  std::vector<std::string> listedCalls() const {
    std::vector<std::string> calls;
    for (const StationRecord& s : orderStations(checked.stations, settings.rankByQsos))
      calls.emplace_back(s.call);
    return calls;
  }

  std::size_t stations() const { return checked.stations.count; }

  // Useful only while the earlier checks of the test were refused too, since nothing resets the
  // counts. The loop covers the total entry as well as the bands.
  bool nothingCounted() const {
    for (const BandStats& stats : bandStats)
      if (!sameCounts(stats, BandStats{})) return false;
    const TimeChart clear;
    return stations() == 0 && std::memcmp(&chart, &clear, sizeof chart) == 0;
  }

  CheckedLog checked;
  // References into `checked`, not copies, so they show the counts after each call. Members are
  // initialized in declaration order, so `checked` has to be declared before them.
  BandStatsTable& bandStats = checked.bandStats;
  TimeChart& chart = checked.chart;
  RunSettings settings;
  Count line = 1;
  std::string printed;
};

// A band entry is a set of mode bits, 0 for a band not yet worked. Without separation any nonzero
// entry makes a dupe. With separation the entry must hold modes of the new QSO's class alone, SSB,
// FM and AM forming one phone class. An entry of CW|SSB followed by CW is therefore a dupe without
// separation and none with it.
TEST(DupeRule, CwAndPhoneClassesWithAndWithoutSeparation) {
  struct Case {
    std::uint8_t entry;
    std::uint8_t mode;
    bool dupe;           // cwPhoneSeparate 0
    bool dupeSeparated;  // cwPhoneSeparate 1
  };
  const Case cases[] = {
      {0, kModeCw, false, false},
      {0, kModeAm, false, false},
      {kModeCw, kModeCw, true, true},
      {kModeCw, kModeSsb, true, false},
      {kModeCw, kModeFm, true, false},
      {kModeCw, kModeAm, true, false},
      {kModeSsb, kModeCw, true, false},
      {kModeFm, kModeCw, true, false},
      {kModeSsb | kModeAm, kModeCw, true, false},
      {kModeSsb, kModeSsb, true, true},
      {kModeSsb, kModeFm, true, true},  // one phone mode duplicates another
      {kModeAm | kModeFm, kModeSsb, true, true},
      {kModeCw | kModeSsb, kModeCw, true, false},
      {kModeCw | kModeSsb, kModeSsb, true, false},
      {kModeCw | kModeFm, kModeAm, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isDupe(c.entry, c.mode, false), c.dupe) << int(c.entry) << " then " << int(c.mode);
    EXPECT_EQ(isDupe(c.entry, c.mode, true), c.dupeSeparated)
        << int(c.entry) << " then " << int(c.mode);
  }
}

TEST_F(QsoCheck, SecondQsoOnABandIsADupeWhateverTheMode) {
  EXPECT_EQ(check("JA1ABC", "14", "CW", "2", "13"), CheckResult::accepted);
  const QsoFields again = recordFields("2105", "JA1ABC", "13", "14", "SSB", "2");
  EXPECT_EQ(check(again), CheckResult::accepted);
  EXPECT_EQ(printed, messageLine("DUPE!!", again));

  const StationRecord* s = stationOf("JA1ABC");
  ASSERT_NE(s, nullptr);
  // Still the CW bit alone: a dupe that is not counted adds neither its mode nor a QSO or a band
  // to the station.
  EXPECT_EQ(s->bandModes[k14MHz], kModeCw);
  EXPECT_EQ(s->bandCount, 1);
  EXPECT_EQ(s->qsoCount, 1);
  EXPECT_EQ(bandStats[k14MHz].qsos, 1);
  EXPECT_EQ(bandStats[k14MHz].modeQsos[1], 0);
  EXPECT_EQ(chart.bandTotals[k14MHz], 1);
  EXPECT_EQ(stations(), 1);
}

// The same 3-point QSO with a multiplier is logged twice. The contact counts of station, band and
// chart go to 2, while points stay 3 instead of 6, multipliers stay 1 and the station still has
// one band.
TEST_F(QsoCheck, CountedDupeAddsQsosButNeverPointsOrMultipliers) {
  settings.countDupes = true;
  check("JA1ABC", "14", "CW", "3", "13");
  EXPECT_EQ(check("JA1ABC", "14", "CW", "3", "13"), CheckResult::accepted);
  EXPECT_EQ(printed.rfind("DUPE!!", 0), 0u);

  const StationRecord* s = stationOf("JA1ABC");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->qsoCount, 2);
  EXPECT_EQ(s->bandCount, 1);
  EXPECT_EQ(s->bandModes[k14MHz], kModeCw);
  EXPECT_EQ(bandStats[k14MHz].qsos, 2);
  EXPECT_EQ(bandStats[k14MHz].modeQsos[0], 2);
  EXPECT_EQ(bandStats[k14MHz].points, 3);
  EXPECT_EQ(bandStats[k14MHz].multis, 1);
  // The chart's hours start at 21, so 2105 lies in hour index 0, and in its first ten minutes,
  // slot 0.
  EXPECT_EQ(chart.slotCounts[k14MHz][0][0], 2);
  EXPECT_EQ(chart.hourTotals[0], 2);
}

// The entry of JA1ABC on 14 MHz goes from 0 to CW to CW|SSB, and none of its three QSOs there is a
// dupe. JA2XYZ stays within the phone class with SSB and FM, so its second QSO is one.
TEST_F(QsoCheck, SeparatedCwAndPhoneOnOneBand) {
  settings.cwPhoneSeparate = true;
  check("JA1ABC", "14", "CW");
  check("JA1ABC", "14", "SSB");
  EXPECT_EQ(printed, "");
  check("JA1ABC", "14", "CW");  // both classes worked: everything further is new
  EXPECT_EQ(printed, "");
  const StationRecord* a = stationOf("JA1ABC");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->bandCount, 1);
  EXPECT_EQ(a->qsoCount, 3);
  EXPECT_EQ(a->bandModes[k14MHz], kModeCw | kModeSsb);
  EXPECT_EQ(a->onCheckList, 0);  // one band only, however many QSOs
  EXPECT_EQ(a->onDataList, 0);

  check("JA2XYZ", "21", "SSB");
  check("JA2XYZ", "21", "FM");
  EXPECT_EQ(printed.rfind("DUPE!!", 0), 0u);
  EXPECT_EQ(stationOf("JA2XYZ")->qsoCount, 1);

  check("JA1ABC", "21", "CW");
  a = stationOf("JA1ABC");  // stations move when the table grows
  EXPECT_EQ(a->onCheckList, 1);
  EXPECT_EQ(a->onDataList, 1);
}

TEST_F(QsoCheck, ListFlagsFollowTheirOwnMinimums) {
  // A list takes a station once both its band and its QSO minimum are reached. The steps bring
  // JA1ABC to 1 band and 1 QSO, then 1 and 2, 2 and 3, 3 and 4. The check list (1 band, 3 QSOs)
  // takes it at the third step, the data list (3 bands, 1 QSO) at the fourth.
  settings.checkListMinBands = 1;
  settings.checkListMinQsos = 3;
  settings.dataListMinBands = 3;
  settings.dataListMinQsos = 1;
  // The second step needs this: without separation, SSB after CW on 14 MHz would be a dupe and add
  // no QSO, leaving the third step at two.
  settings.cwPhoneSeparate = true;
  const StationRecord* s = nullptr;
  const struct {
    const char* band;
    const char* mode;
    std::uint8_t checkList;
    std::uint8_t dataList;
  } steps[] = {
      {"14", "CW", 0, 0},
      {"14", "SSB", 0, 0},
      {"21", "CW", 1, 0},
      {"7", "CW", 1, 1},
  };
  for (const auto& step : steps) {
    check("JA1ABC", step.band, step.mode);
    s = stationOf("JA1ABC");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->onCheckList, step.checkList) << step.band << " " << step.mode;
    EXPECT_EQ(s->onDataList, step.dataList) << step.band << " " << step.mode;
  }

  // With the initial minimums two bands put a station on both lists.
  settings = RunSettings{};
  check("JA2XYZ", "14", "CW");
  EXPECT_EQ(stationOf("JA2XYZ")->onCheckList, 0);
  check("JA2XYZ", "21", "CW");
  EXPECT_EQ(stationOf("JA2XYZ")->onCheckList, 1);
  EXPECT_EQ(stationOf("JA2XYZ")->onDataList, 1);
}

// Fields are tested in the order time, band, mode, points, and the first bad one ends the record.
// Several rows hold bad later fields too, so one printed line with the expected label shows the
// order.
TEST_F(QsoCheck, RefusedRecordPrintsOnlyItsFirstBadFieldAndLeavesNoTrace) {
  struct Case {
    QsoFields fields;
    const char* label;
  };
  // "2160" fails on its minutes, "cw" because modes are matched in upper case, and " 1" because
  // points may not start with a blank.
  const Case cases[] = {
      {recordFields("2400", "JA1ABC", "", "15", "XX", " 1"), "time??"},
      {recordFields("2160", "JA1ABC", "", "14", "CW", "1"), "time??"},
      {recordFields("2105", "JA1ABC", "12", "15", "XX", " 1"), "band??"},
      {recordFields("2105", "JA1ABC", "", "10", "CW", "1"), "band??"},  // extra band not enabled
      {recordFields("2105", "JA1ABC", "", "14", "cw", " 1"), "mode??"},
      {recordFields("2105", "JA1ABC", "", "14", "CW", " 1"), "pts ??"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check(c.fields), CheckResult::rejected) << c.label;
    EXPECT_EQ(printed, messageLine(c.label, c.fields));
    EXPECT_TRUE(nothingCounted()) << c.label;
  }
}

TEST_F(QsoCheck, ZeroPointsAreShownAndDroppedOnlyOnRequest) {
  const QsoFields zero = recordFields("2105", "JA1ABC", "13", "14", "CW", "00");
  // Dropping is tried first because nothingCounted needs a log that is still empty. Accepting the
  // same record afterwards without a DUPE line shows that the refused one was not remembered.
  settings.dropZeroPoint = true;
  EXPECT_EQ(check(zero), CheckResult::rejected);
  EXPECT_EQ(printed, messageLine("0pts  ", zero));
  EXPECT_TRUE(nothingCounted());

  settings.dropZeroPoint = false;
  EXPECT_EQ(check(zero), CheckResult::accepted);
  EXPECT_EQ(printed, messageLine("0pts  ", zero));
  EXPECT_EQ(bandStats[k14MHz].qsos, 1);
  EXPECT_EQ(bandStats[k14MHz].points, 0);
  EXPECT_EQ(bandStats[k14MHz].multis, 1);
  EXPECT_EQ(chart.bandTotals[k14MHz], 1);
  ASSERT_NE(stationOf("JA1ABC"), nullptr);
  EXPECT_EQ(stationOf("JA1ABC")->qsoCount, 1);
}

// A NUL byte in a field is one of its characters: the message line shows it where it stands
// (a terminal shows it as '?').
TEST_F(QsoCheck, FieldsWithANulShowItWhereItStands) {
  QsoFields fields = recordFields("2400", "JA1ABC", "1201", "14", "CW", "1");
  fields.call[3] = '\0';
  fields.multi[0] = '\0';
  fields.mode[2] = '\0';
  EXPECT_EQ(check(fields), CheckResult::rejected);
  // The literal is split after the second \0 because an octal escape takes up to three digits:
  // "\0201" would be the character \020 followed by 1. The B after the first \0 is no octal digit,
  // so no split is needed there.
  constexpr char kLine[] =
      "time?? ====> 2400,JA1\0BC    ,\0"
      "201  ,14  ,CW\0,1 \n";
  // The length is given, less one for the terminator of the literal, since a string built from the
  // pointer alone would stop at the first NUL.
  EXPECT_EQ(printed, std::string(kLine, sizeof kLine - 1));
}

// The call fields of a station are compared byte for byte, a NUL among them: calls that differ
// after a NUL are two stations, and the same bytes one.
TEST_F(QsoCheck, CallFieldsWithANulAreComparedWhole) {
  QsoFields first = recordFields("2105", "JA1ABC", "", "14", "CW", "1");
  first.call[3] = '\0';
  check(first);
  QsoFields same = recordFields("2105", "JA1ABC", "", "21", "CW", "1");
  same.call[3] = '\0';
  check(same);
  EXPECT_EQ(printed, "");
  // The NUL replaces the X, which leaves JA1, NUL, YZ against JA1, NUL, BC. If comparing stopped
  // at the NUL, these two and the plain JA1 below would be one station; the count of 3 rules that
  // out.
  QsoFields otherTail = recordFields("2105", "JA1XYZ", "", "7", "CW", "1");
  otherTail.call[3] = '\0';
  check(otherTail);
  EXPECT_EQ(printed, "");
  check("JA1", "28", "CW");
  EXPECT_EQ(printed, "");
  EXPECT_EQ(stations(), 3);
  EXPECT_EQ(stationOf("JA1")->bandCount, 1);
}

TEST_F(QsoCheck, ZeroPointDupeWithOtherCallTextPrintsThreeLinesInOrder) {
  check("JA1ABC", "14", "CW");
  // One record meets three conditions: no points, a spelling other than the one first logged, and
  // a band already worked. None of them refuses it while dropZeroPoint is off, so each prints its
  // line.
  const QsoFields record = recordFields("2105", "JA1ABC/1", "", "14", "CW", "00");
  EXPECT_EQ(check(record), CheckResult::accepted);
  EXPECT_EQ(printed,
            "0pts   ====> 2105,JA1ABC/1  ,      ,14  ,CW ,00\n"
            "check call-> JA1ABC/1   BAND:  14MHz         ORG:JA1ABC    \n"
            "DUPE!! ====> 2105,JA1ABC/1  ,      ,14  ,CW ,00\n");
}

TEST_F(QsoCheck, OtherSpellingOfAStationIsOneStationWithACheckCallLine) {
  check("JA1ABC", "14", "CW");
  EXPECT_EQ(printed, "");
  // JA1ABC/1 reduces to JA1ABC, so the QSO goes to the known station. The line appears because the
  // field text differs from the one first logged, which the station keeps; the band is new, so no
  // dupe follows.
  check("JA1ABC/1", "21", "SSB");
  EXPECT_EQ(printed, "check call-> JA1ABC/1   BAND:  21MHz         ORG:JA1ABC    \n");
  const StationRecord* s = stationOf("JA1ABC");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(stations(), 1);
  EXPECT_EQ(s->bandCount, 2);
  EXPECT_EQ(s->qsoCount, 2);
  EXPECT_STREQ(s->loggedCall, "JA1ABC    ");

  // The same call one column further right is another text of the same station.
  check(" JA1ABC", "7", "CW");
  EXPECT_EQ(printed, "check call->  JA1ABC    BAND:   7MHz         ORG:JA1ABC    \n");
  EXPECT_EQ(stations(), 1);

  check("JA1ABC", "10G", "FM");
  EXPECT_EQ(printed, "");
  // A prefix is dropped like a suffix, so this is JA1ABC again, on a band it has just worked: the
  // check call line comes first, then the dupe.
  check("KH0/JA1ABC", "10G", "FM");
  EXPECT_EQ(printed,
            "check call-> KH0/JA1ABC BAND:  10GHz         ORG:JA1ABC    \n"
            "DUPE!! ====> 2105,KH0/JA1ABC,      ,10G ,FM ,2 \n");
}

TEST_F(QsoCheck, CaseMakesAnotherStationAndBlankCallsShareOne) {
  check("JA1ABC", "14", "CW");
  check("ja1abc", "14", "CW");
  EXPECT_EQ(printed, "");
  EXPECT_EQ(stations(), 2);

  // A blank call does not refuse a record; such records share the station with the empty reduced
  // call. "/" brings that station its third band, and as its text differs from the ten blanks
  // first logged, it prints a check call line.
  check("", "14", "CW");
  check("", "21", "CW");
  EXPECT_EQ(printed, "");
  check("/", "7", "CW");  // reduces to the empty call as well
  EXPECT_EQ(printed, "check call-> /          BAND:   7MHz         ORG:          \n");
  const StationRecord* blank = stationOf("");
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(stations(), 3);
  EXPECT_EQ(blank->bandCount, 3);
  EXPECT_STREQ(blank->loggedCall, "          ");
  EXPECT_EQ(blank->orderKey, 3072);
  EXPECT_EQ(blank->onCheckList, 1);
}

int allocationRequests = 0;
bool refuseAllocation() {
  ++allocationRequests;
  return false;
}

// The hook is shared by the whole program, so it is set before each test of this class and cleared
// afterwards; left in place, it would make later tests run out of memory.
class QsoCheckOutOfMemory : public QsoCheck {
 protected:
  void SetUp() override {
    allocationRequests = 0;
    setStationAllocationHook(refuseAllocation);
  }
  void TearDown() override { setStationAllocationHook(nullptr); }
};

TEST_F(QsoCheckOutOfMemory, NewStationFailsWithNothingChanged) {
  EXPECT_EQ(check("JA1ABC", "14", "CW", "2", "13"), CheckResult::outOfMemory);
  EXPECT_EQ(printed, "");
  // One request and no second try, and no count is left for a QSO whose station could not be
  // stored.
  EXPECT_EQ(allocationRequests, 1);
  EXPECT_TRUE(nothingCounted());
}

TEST_F(QsoCheckOutOfMemory, KnownStationNeedsNoAllocation) {
  setStationAllocationHook(nullptr);
  check("JA1ABC", "14", "CW");
  check("JA2XYZ", "14", "CW");
  check("JA2XYZ", "21", "CW");
  setStationAllocationHook(refuseAllocation);
  const BandStatsTable statsBefore = bandStats;
  const TimeChart chartBefore = chart;

  EXPECT_EQ(check("7K1AAA", "7", "CW"), CheckResult::outOfMemory);
  EXPECT_EQ(stations(), 2);
  // JA2XYZ has two bands and JA1ABC one, so JA2XYZ comes first in report order; the refused
  // station is not listed.
  EXPECT_EQ(listedCalls(), (std::vector<std::string>{"JA2XYZ", "JA1ABC"}));
  for (std::size_t entry = 0; entry <= kTotalEntry; ++entry)
    EXPECT_TRUE(sameCounts(bandStats[entry], statsBefore[entry])) << "entry " << entry;
  EXPECT_EQ(std::memcmp(&chart, &chartBefore, sizeof chart), 0);

  // The refused station above raised the counter, so it is set back. A new band, another spelling
  // and a dupe then need no request, and JA1ABC, now with three bands, moves ahead of JA2XYZ.
  allocationRequests = 0;
  EXPECT_EQ(check("JA1ABC", "21", "CW"), CheckResult::accepted);
  EXPECT_EQ(check("JA1ABC/1", "7", "SSB"), CheckResult::accepted);
  EXPECT_EQ(check("JA1ABC", "7", "CW"), CheckResult::accepted);  // a dupe
  EXPECT_EQ(allocationRequests, 0);
  EXPECT_EQ(listedCalls(), (std::vector<std::string>{"JA1ABC", "JA2XYZ"}));
  EXPECT_EQ(stationOf("JA1ABC")->bandCount, 3);
  EXPECT_EQ(bandStats[k21MHz].qsos, 2);
}

}  // namespace
}  // namespace telvor

namespace telvor {
namespace {

// A label and a rejection are separate results: zero points give a label either way and reject
// only with dropZeroPoint set, while a bad field gives both.
TEST(DecodeQso, FirstBadFieldOrTheValues) {
  struct Case {
    QsoFields fields;
    std::uint8_t dropZeroPoint;
    bool rejected;
    const char* label;  // "" for none
    DecodedQso qso;     // when not rejected
  };
  // The values are hour index, slot, multiplier mark, band, mode and points. For 0950 the hour
  // index is 12, as hours count from 21, and the slot is 5, the minutes divided by ten; 10G is
  // band 12 and SSB is mode 2.
  const Case cases[] = {
      {recordFields("2105", "JA1ABC", "12", "14", "CW", "2"), 0, false, "", {0, 0, true, 3, 1, 2}},
      {recordFields("0950", "JA1ABC", "", "10G", "SSB", "10"),
       0,
       false,
       "",
       {12, 5, false, 12, 2, 10}},
      {recordFields("2105", "JA1ABC", "", "7", "AM", "00"),
       0,
       false,
       "0pts  ",
       {0, 0, false, 2, 8, 0}},
      {recordFields("2105", "JA1ABC", "", "7", "AM", "00"), 1, true, "0pts  ", {}},
      {recordFields("2400", "JA1ABC", "", "xx", "XX", " 1"), 0, true, "time??", {}},
      {recordFields("2105", "JA1ABC", "", "xx", "XX", " 1"), 0, true, "band??", {}},
      {recordFields("2105", "JA1ABC", "", "14", "XX", " 1"), 0, true, "mode??", {}},
      {recordFields("2105", "JA1ABC", "", "14", "FM", " 1"), 0, true, "pts ??", {}},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    settings.dropZeroPoint = c.dropZeroPoint;
    const QsoDecoding decoding = decodeQso(c.fields, settings);
    const std::string where = std::string(c.fields.time) + "," + c.fields.band + "," +
                              c.fields.mode + "," + c.fields.points;
    EXPECT_EQ(decoding.rejected, c.rejected) << where;
    // A record with nothing to report may have a null label, and EXPECT_STREQ treats null and ""
    // as different, so null is turned into "" first.
    EXPECT_STREQ(decoding.label == nullptr ? "" : decoding.label, c.label) << where;
    if (c.rejected) continue;
    const DecodedQso& q = decoding.qso;
    EXPECT_EQ(q.hourIndex, c.qso.hourIndex) << where;
    EXPECT_EQ(q.slot, c.qso.slot) << where;
    EXPECT_EQ(q.multiMark, c.qso.multiMark) << where;
    EXPECT_EQ(q.band, c.qso.band) << where;
    EXPECT_EQ(q.mode, c.qso.mode) << where;
    EXPECT_EQ(q.points, c.qso.points) << where;
  }
}

// The flagged lines of a run over these records at their places, as "place label call" texts.
std::vector<std::string> flaggedLines(const std::vector<std::pair<Count, QsoFields>>& qsos,
                                      bool keep) {
  CheckedLog checked;
  RunSettings settings;
  // Built in both cases but handed to the log only when asked, so the same run can show that a log
  // without details collects nothing.
  QsoDetails details = detailsFor(settings);
  if (keep) checked.details = &details;
  testing::internal::CaptureStdout();
  Console console;
  for (const auto& [place, fields] : qsos)
    checkQso(makeQsoRecord(fields, place), checked, settings, console);
  flushConsole(console);
  std::fflush(stdout);
  // The text is not needed, but the capture must be ended: GoogleTest allows one capture of stdout
  // at a time.
  testing::internal::GetCapturedStdout();
  std::vector<std::string> texts;
  for (const FlaggedQso& flagged : details.flagged)
    texts.push_back(std::to_string(flagged.lineNumber) + " " + flagLabel(flagged.kind) + " " +
                    flagged.fields.call);
  return texts;
}

TEST(FlaggedQsos, OneEntryPerPrintedLineInLogOrderUnderItsPlaceOnlyWhenKept) {
  // The places have gaps, so an entry numbered by counting records would show. JA3QQQ in FM after
  // CW is a dupe because cwPhoneSeparate is off; the records at 2 and 6 have nothing to report.
  const std::vector<std::pair<Count, QsoFields>> qsos = {
      {2, recordFields("2105", "JA1ABC", "", "14", "CW", "2")},
      {3, recordFields("2405", "JA2XYZ", "", "14", "CW", "2")},
      {5, recordFields("2105", "JA1ABC/1", "", "14", "CW", "00")},  // three lines
      {6, recordFields("2105", "JA3QQQ", "", "21", "CW", "1")},
      {9, recordFields("2105", "JA3QQQ", "", "21", "FM", "1")},
  };
  EXPECT_EQ(flaggedLines(qsos, true), (std::vector<std::string>{
                                          "3 time?? JA2XYZ    ",
                                          "5 0pts   JA1ABC/1  ",
                                          "5 check call JA1ABC/1  ",
                                          "5 DUPE!! JA1ABC/1  ",
                                          "9 DUPE!! JA3QQQ    ",
                                      }));
  EXPECT_EQ(flaggedLines(qsos, false), std::vector<std::string>{});
}

// What a run keeps for the page and the JSON report: the QSO each dupe repeats (the station's
// first QSO on the band, under the run's dupe rule), the call a check call was first logged
// as, every counted QSO on the clock with its date, and the QSOs that made a multiplier.
TEST(QsoDetails, DupesNameTheQsoTheyRepeatAndCountedQsosAreKeptOnTheClock) {
  struct Qso {
    Count place;
    QsoFields fields;
    QsoDate date;
  };
  // Separation changes place 5 alone, where SSB beside the CW QSO of place 3 becomes new. Place 7
  // repeats CW after CW and is a dupe either way. Place 8 is refused for its time, so it names no
  // repeated QSO.
  const std::vector<Qso> qsos = {
      {3, recordFields("2105", "JA1ABC", "1201", "14", "CW", "1"), {0, 6, 1}},
      {4, recordFields("2110", "JA1ABC/1", "", "21", "CW", "1"), {0, 6, 1}},
      {5, recordFields("2125", "JA1ABC", "1201", "14", "SSB", "1"), {0, 6, 1}},  // dupe of 3
      {6, recordFields("2131", "JA2XYZ", "0601", "14", "CW", "1"), {0, 6, 1}},
      {7, recordFields("0002", "JA1ABC", "", "21", "CW", "1"), {0, 6, 2}},  // dupe of 4
      {8, recordFields("2405", "JA1ABC", "", "21", "CW", "1"), {0, 6, 2}},  // no time: no dupe
  };
  for (const bool cwPhoneSeparate : {false, true}) {
    SCOPED_TRACE(cwPhoneSeparate ? "-M" : "");
    CheckedLog checked;
    RunSettings settings;
    settings.cwPhoneSeparate = cwPhoneSeparate;
    QsoDetails details = detailsFor(settings);
    checked.details = &details;
    testing::internal::CaptureStdout();
    Console console;
    for (const Qso& qso : qsos)
      ASSERT_EQ(
          checkQso(makeQsoRecord(qso.fields, qso.place, qso.date), checked, settings, console),
          qso.place == 8 ? CheckResult::rejected : CheckResult::accepted);
    flushConsole(console);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    std::vector<std::string> flagged;
    for (const FlaggedQso& qso : details.flagged)
      flagged.push_back(std::to_string(qso.lineNumber) + " " + flagLabel(qso.kind) + " " +
                        std::to_string(qso.repeats) + " " + qso.originalCall);
    // With -M the SSB QSO of line 5 is new beside the CW one of line 3.
    std::vector<std::string> expected{"4 check call 0 JA1ABC    "};
    if (!cwPhoneSeparate) expected.emplace_back("5 DUPE!! 3 ");
    expected.insert(expected.end(), {"7 DUPE!! 4 ", "8 time?? 0 "});
    EXPECT_EQ(flagged, expected);

    std::vector<std::string> timed;
    // hour is the clock hour here, not the index counted from 21, and slot is the tens digit of
    // the minutes: 2125 prints as 21:20. Places 7 and 8 are absent because neither QSO was
    // counted.
    for (const TimedQso& qso : details.timed)
      timed.push_back(std::to_string(qso.date.month) + "/" + std::to_string(qso.date.day) + " " +
                      std::to_string(qso.hour) + ":" + std::to_string(qso.slot) + "0 " +
                      kBands[qso.band].logText);
    std::vector<std::string> expectedTimed{"6/1 21:00 14", "6/1 21:10 21"};
    if (cwPhoneSeparate) expectedTimed.emplace_back("6/1 21:20 14");
    expectedTimed.emplace_back("6/1 21:30 14");
    EXPECT_EQ(timed, expectedTimed);

    std::vector<Count> multiplierPlaces;
    for (const MultiplierQso& qso : details.multipliers) multiplierPlaces.push_back(qso.place);
    // A counted QSO that is no dupe is listed if it carries a multiplier, even a repeated one:
    // under separation place 5 is listed although place 3 has the same 1201.
    const std::vector<Count> expectedPlaces =
        cwPhoneSeparate ? std::vector<Count>{3, 5, 6} : std::vector<Count>{3, 6};
    EXPECT_EQ(multiplierPlaces, expectedPlaces);
  }
}

// A dupe counted with -D is on the clock too, but makes no multiplier; without the details kept
// nothing is kept.
TEST(QsoDetails, CountedDupesAreOnTheClockAndNothingIsKeptUnasked) {
  for (const bool keep : {false, true}) {
    CheckedLog checked;
    RunSettings settings;
    settings.countDupes = true;
    QsoDetails details = detailsFor(settings);
    if (keep) checked.details = &details;
    testing::internal::CaptureStdout();
    Console console;
    // Both QSOs carry multiplier 12 on 7 MHz. The second, a counted dupe, adds a clock entry and a
    // flagged line, but no multiplier and no first place.
    checkQso(makeQsoRecord(recordFields("2105", "JA1ABC", "12", "7", "CW", "1"), 2), checked,
             settings, console);
    checkQso(makeQsoRecord(recordFields("2155", "JA1ABC", "12", "7", "CW", "1"), 3), checked,
             settings, console);
    flushConsole(console);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(details.timed.size(), keep ? 2u : 0u);
    EXPECT_EQ(details.multipliers.size(), keep ? 1u : 0u);
    EXPECT_EQ(details.firstPlaces.count, keep ? 1u : 0u);
    EXPECT_EQ(details.flagged.size(), keep ? 1u : 0u);
    EXPECT_EQ(checked.bandStats[2].qsos, 2);
  }
}

// Without the JSON report the page alone keeps the details: the message lines of the rows it
// shows are kept and every line is counted, and after them no dupe needs the place it repeats.
// With the JSON report every line is kept.
TEST(QsoDetails, ThePageAloneKeepsTheMessageLinesOfItsRowsAndCountsThemAll) {
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "with the JSON report" : "the page alone");
    CheckedLog checked;
    RunSettings settings;
    settings.makeJsonReport = json;
    QsoDetails details = detailsFor(settings);
    checked.details = &details;
    testing::internal::CaptureStdout();
    Console console;
    // Each station twice on 7 MHz, the second QSO a dupe of the first; the last dupe also has
    // no points, so that it prints two lines.
    const int stations = static_cast<int>(kMostPageRows) + 3;
    // Station i has its first QSO at place 2i + 2 and its dupe at 2i + 3, so a dupe repeats the
    // place just before its own.
    Count place = 2;
    for (int i = 0; i < stations; ++i) {
      const std::string call = "JA1" + std::to_string(10000 + i);
      checkQso(makeQsoRecord(recordFields("2105", call, "12", "7", "CW", "1"), place++), checked,
               settings, console);
      const char* points = i == stations - 1 ? "0" : "1";
      checkQso(makeQsoRecord(recordFields("2106", call, "12", "7", "CW", points), place++), checked,
               settings, console);
    }
    flushConsole(console);
    std::fflush(stdout);
    testing::internal::GetCapturedStdout();
    // This counts flagged log lines, not messages: the last dupe gives two messages but is one
    // line. The full list therefore holds one entry more than this count.
    EXPECT_EQ(details.flagCounts.lines, stations);
    EXPECT_EQ(details.flagCounts.dupes, stations);
    EXPECT_EQ(details.flagCounts.zeroPoints, 1);
    EXPECT_EQ(details.flagCounts.invalid + details.flagCounts.checkCalls, 0);
    const std::size_t kept = json ? static_cast<std::size_t>(stations) + 1 : kMostPageRows;
    ASSERT_EQ(details.flagged.size(), kept);
    EXPECT_EQ(details.flagged.back().repeats, details.flagged.back().lineNumber - 1);
    // For the page alone, first places are no longer noted once its rows are full. The dupe of
    // station number kMostPageRows fills the last row, so that station is the last one noted.
    EXPECT_EQ(details.firstPlaces.count, json ? static_cast<std::size_t>(stations) : kMostPageRows);
  }
}

}  // namespace
}  // namespace telvor
