#include "input/jarl_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_reader_corpus.h"

namespace telvor {
namespace {

const std::string kHeader =
    "DATE (JST) TIME   BAND MODE  CALLSIGN      SENTNo      RCVDNo      Mlt    Pts\n";
const std::string kLine =
    "2017-06-04 09:00   14  CW    QP3GES        599 100110  599 26      -        1";

TEST(JarlSheet, CorpusMatchesTheExportLineByLine) {
  const Reading reading = readWith(readJarlSheet, corpusFile("allja1-jarl.txt"));
  ASSERT_FALSE(reading.error);
  ASSERT_EQ(reading.records.size(), 1000u);
  const std::vector<QsoFields> expected = exportQsos();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const LogRecord& record = reading.records[i];
    expectSameQso(record, expected[i], i);
    EXPECT_EQ(text(record.fields.multi), text(expected[i].multi)) << i;
    EXPECT_EQ(text(record.fields.points), text(expected[i].points)) << i;
    EXPECT_EQ(record.place, static_cast<Count>(i + 2));
    EXPECT_EQ(record.date, (QsoDate{2017, 6, 4}));
  }
  EXPECT_EQ(reading.records.back().date, (QsoDate{2020, 6, 21}));
}

TEST(JarlSheet, TheSheetInsideAnELog) {
  const std::string file =
      "<SUMMARYSHEET VERSION=R2.1>\r\n"
      "<CONTESTNAME>ALL JA1</CONTESTNAME>\r\n"
      "<COMMENTS>\r\n"
      "DATE (JST) in the comments is no header line\r\n"
      "</COMMENTS>\r\n"
      "</SUMMARYSHEET>\r\n"
      "<LOGSHEET TYPE=ZLOG>\r\n"
      "DATE(JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo Mlt Pts\r\n"
      "2017-06-04\t09:00\t7\tSSB\tJA1ZLO\t59\t100110\t59\t13M\t13\t2\r\n"
      "\r\n"
      "DATE (JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo Mlt Pts\r\n"  // a page's header again
      "2017-06-04 21:59 1.9 CW JA1YAA 599 100110 599 100105 - 1 0\r\n"
      "</LOGSHEET>\r\n"
      "2017-06-04 text after the sheet is not read\r\n";
  const Reading reading = readWith(readJarlSheet, file);
  ASSERT_FALSE(reading.error) << reading.error->reason;
  ASSERT_EQ(reading.records.size(), 2u);
  const LogRecord& first = reading.records[0];
  EXPECT_EQ(text(first.fields.time), "0900");
  EXPECT_EQ(text(first.fields.call), "JA1ZLO    ");
  EXPECT_EQ(text(first.fields.band), "   7");
  EXPECT_EQ(text(first.fields.mode), "SSB");
  EXPECT_EQ(text(first.fields.multi), "    13");
  EXPECT_EQ(text(first.fields.points), "2 ");
  EXPECT_EQ(first.place, 9);
  EXPECT_EQ(text(reading.records[1].fields.time), "2159");
  EXPECT_EQ(text(reading.records[1].fields.band), " 1.9");
  EXPECT_EQ(text(reading.records[1].fields.multi), "      ");
  EXPECT_EQ(reading.records[1].place, 12);
}

TEST(JarlSheet, ASheetWithoutMltAndPtsIsDerived) {
  const std::string file =
      "DATE (JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo\n"
      "2017-06-04 09:00 14 CW QP3GES 599 100110 599 100121H\n"
      "2017-06-04 09:01 21 SSB QG2HNF 59 100110 59 1009\n";
  ReadOptions options;
  options.points = 3;
  const Reading reading = readWith(readJarlSheet, file, options);
  ASSERT_FALSE(reading.error);
  ASSERT_EQ(reading.records.size(), 2u);
  for (const LogRecord& record : reading.records) {
    EXPECT_EQ(text(record.fields.points), "3 ");
    EXPECT_EQ(text(record.fields.multi), "      ");
  }
  // The RST is a field of its own: only the power letter comes off.
  EXPECT_EQ(text(reading.records[0].exchange), "100121");
  EXPECT_EQ(text(reading.records[1].exchange), "  1009");
}

TEST(JarlSheet, BadLinesNameTheirLine) {
  struct Case {
    std::string line;
    std::string reason;
  };
  const Case cases[] = {
      {"2017-06-04 9:00 14 CW QP3GES 599 100110 599 26 - 1", "time \"9:00\" is not hh:mm"},
      {"2017/06/04 09:00 14 CW QP3GES 599 100110 599 26 - 1",
       "date \"2017/06/04\" is not yyyy-mm-dd"},
      {"2017-06-04 09:00 14 CW QP3GES 599 100110 599 26 - one", "points \"one\" is not a number"},
      {"2017-06-04 09:00 14 CW QP3GES 599 100110 599 26 -", "no points where a number must be"},
      {"2017-06-04 09:00 14 CW QP3GES 599 100110 26",
       "a QSO line has 8 fields, fewer than date, time, band, mode, call and the two RSTs and "
       "numbers"},
  };
  for (const Case& c : cases) {
    const Reading reading = readWith(readJarlSheet, kHeader + kLine + "\n" + c.line + "\n");
    ASSERT_TRUE(reading.error) << c.line;
    EXPECT_EQ(reading.error->place, "line 3");
    EXPECT_EQ(reading.error->reason, c.reason);
  }
  const Reading noHeader = readWith(readJarlSheet, kLine + "\n");
  ASSERT_TRUE(noHeader.error);
  EXPECT_EQ(noHeader.error->place, "line 1");
}

}  // namespace
}  // namespace telvor
