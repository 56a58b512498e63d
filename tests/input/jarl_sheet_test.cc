/*
 * Checks how a contest log sheet is turned into records. The reader finds the header line, alone
 * or inside an E-log, learns from it the time zone and which columns exist, and then splits the
 * QSO lines into fields. With Mlt and Pts in the header their values come from the line; without
 * them the points come from the options and the received number is kept in the exchange, from
 * which a multiplier can be derived. A field that cannot be read flags one record, while a line
 * with too few fields or a missing header ends the reading with an error.
 */
#include "input/jarl_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text_reader_corpus.h"

namespace telvor {
namespace {

// Names Mlt and Pts, so a line put under it has to carry both: one that stops before its points is
// flagged as bad.
const std::string kHeader =
    "DATE (JST) TIME   BAND MODE  CALLSIGN      SENTNo      RCVDNo      Mlt    Pts\n";
// Has no line end of its own, unlike kHeader, so a file built from it must add one.
const std::string kLine =
    "2017-06-04 09:00   14  CW    QP3GES        599 100110  599 26      -        1";

TEST(JarlSheet, CorpusMatchesTheExportLineByLine) {
  const Reading reading = readWith(readJarlSheet, corpusFile("allja1-jarl.txt"));
  ASSERT_FALSE(reading.error);
  ASSERT_EQ(reading.records.size(), 1000u);
  const std::vector<QsoFields> expected = exportQsos();
  // The expected list has to be shorter than the 1000 records: the loop wants 2017-06-04 for each
  // QSO it visits, yet the last record, checked after it, is dated 2020-06-21. The records past
  // the list are covered only by the count and that last date.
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
  // The first QSO is split by tabs and the second by blanks, and the header is taken with or
  // without a blank before (JST). The date in the comments must not start the sheet, the empty
  // line and the repeated header must give no record, and the text after the closing LOGSHEET tag
  // must not count, which leaves two QSOs.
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
  // There is no Pts column to read, so both QSOs must get this value.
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

TEST(JarlSheet, TheLayoutsLoggersWrite) {
  // Each sheet's first QSO: its date, time and band, the multiplier (or, where the sheet has
  // no Mlt, the value a multiplier is derived from) and the points.
  struct Case {
    const char* name;
    std::string file;
    QsoDate date;
    const char* time;
    const char* band;
    const char* multi;
    const char* exchange;
    const char* points;
  };
  // Under this header the exchange is filled and the points are the default 1; in the cases with a
  // Mlt column the exchange stays empty.
  const std::string derived = "DATE (JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo\n";
  // 23:30 UTC plus nine hours is 08:30 on the next day, while 09:00J stays 09:00. The frequency
  // 432.660 becomes the band 430. From 599134410H the RST and the power letter go, leaving 134410,
  // but Mlt is copied as written, so 13M keeps its M. A sent number such as 116 or 114 can look
  // like an RST, and the received one must still be found: 599 114 5990718P gives 0718. In 59 59
  // 13M the sent number is missing and 13M is the received one.
  const Case cases[] = {
      {"UTC times move into contest time, across midnight",
       "DATE(UTC) TIME BAND MODE CALLSIGN SENTNo RCVDNo Mlt Pts\n"
       "2017-06-03 23:30 14 CW QP3GES 599 100110 599 26 26 1\n",
       {2017, 6, 4},
       "0830",
       "  14",
       "    26",
       "",
       "1 "},
      {"a time marked J is JST in a UTC sheet",
       "DATE (UTC) TIME BAND MODE CALLSIGN SENTNo RCVDNo Mlt Pts\n"
       "2017-06-04 09:00J 14 CW QP3GES 599 100110 599 26 - 1\n",
       {2017, 6, 4},
       "0900",
       "  14",
       "      ",
       "",
       "1 "},
      {"a row of dashes under the header, hhmm",
       kHeader + "---------- ----- ---- ---- ------------ ----------- ----------- ----- ---\n"
                 "2017-06-04 0901   21  CW    QC1UUB        599 100110  599 100121  -        1\n",
       {2017, 6, 4},
       "0901",
       "  21",
       "      ",
       "",
       "1 "},
      {"tab-separated, an empty received number",
       "DATE (JST)\tTIME\tBAND\tMODE\tCALLSIGN\tSENTNo\tRCVDNo\tMlt\tPts\n"
       "2017-06-04\t09:00\t7\tCW\tQP3GES\t599 100110\t599\t-\t1\n",
       {2017, 6, 4},
       "0900",
       "   7",
       "      ",
       "",
       "1 "},
      {"comma-separated, yyyy/mm/dd, a frequency where the band stands",
       "DATE (JST),TIME,BAND,MODE,CALLSIGN,SENTNo,RCVDNo,Mlt,Pts\n"
       "2017/06/04,21:59,432.660,FM,JA1ZLO,59 100110,59 13M,13M,2\n",
       {2017, 6, 4},
       "2159",
       " 430",
       "   13M",
       "",
       "2 "},
      {"yy/mm/dd, the RST run into the number",
       derived + "17/06/04 09:00 50 CW QL1GXQ 599100110 599134410H\n",
       {2017, 6, 4},
       "0900",
       "  50",
       "      ",
       "134410",
       "1 "},
      {"an empty received number, blank-separated",
       kHeader + "2017-06-04 09:00   14  CW    QP3GES        599 100110  599         -        1\n",
       {2017, 6, 4},
       "0900",
       "  14",
       "      ",
       "",
       "1 "},
      {"an empty sent number, blank-separated",
       derived + "2017-06-04 09:00 7 SSB JA1ZLO 59 59 13M\n",
       {2017, 6, 4},
       "0900",
       "   7",
       "      ",
       "    13",
       "1 "},
      {"a sent number that looks like an RST",
       kHeader + "2017-06-04 09:00   14  CW    QP3GES        599 116     599 100121  -        1\n",
       {2017, 6, 4},
       "0900",
       "  14",
       "      ",
       "",
       "1 "},
      {"a sent serial that reads as an RST, fields off their columns",
       kHeader + "2023-06-01 21:05     7  CW    JA1YLG        599 114     599 0718P   -        1\n",
       {2023, 6, 1},
       "2105",
       "   7",
       "      ",
       "",
       "1 "},
      {"a sent serial that reads as an RST, the received run together",
       derived + "2023-06-01 21:05 7 CW JA1YLG 599 114 5990718P\n",
       {2023, 6, 1},
       "2105",
       "   7",
       "      ",
       "  0718",
       "1 "},
      {"- where the received number stands is no multiplier",
       derived + "2017-06-04 09:00 7 CW JA1ZLO 599 100110 599 -\n",
       {2017, 6, 4},
       "0900",
       "   7",
       "      ",
       "      ",
       "1 "},
      {"a zLog ALL body in an E-log",
       "<SUMMARYSHEET VERSION=R2.1>\n<CALLSIGN>JA1ZLO</CALLSIGN>\n</SUMMARYSHEET>\n"
       "<LOGSHEET TYPE=ZLOG.ALL>\nzLog for Windows \n"
       "Date       Time  Callsign     RSTs ExSent RSTr ExRcvd  Mult  Mult2 MHz  Mode Pt Memo\n"
       "2017/06/04 09:01 QC1UUB       599         599 100121  10012 -     21   CW   1  %%OP7%%\n"
       "</LOGSHEET>\n",
       {2017, 6, 4},
       "0901",
       "  21",
       " 10012",
       "",
       "1 "},
  };
  for (const Case& c : cases) {
    const Reading reading = readWith(readJarlSheet, c.file);
    ASSERT_FALSE(reading.error) << c.name << ": " << reading.error->reason;
    ASSERT_FALSE(reading.records.empty()) << c.name;
    const LogRecord& record = reading.records[0];
    EXPECT_EQ(record.date, c.date) << c.name;
    EXPECT_EQ(text(record.fields.time), c.time) << c.name;
    EXPECT_EQ(text(record.fields.band), c.band) << c.name;
    EXPECT_EQ(text(record.fields.multi), c.multi) << c.name;
    // The string is built up to the first NUL, so an exchange left unfilled compares as empty. A
    // received number of - is different: it is expected as six blanks.
    EXPECT_EQ(std::string(record.exchange), c.exchange) << c.name;
    EXPECT_EQ(text(record.fields.points), c.points) << c.name;
  }
}

TEST(JarlSheet, ABadFieldFlagsItsQsoAlone) {
  struct Case {
    std::string line;
    BadField bad;
    std::string shown;  // what the message line shows in the field's place
  };
  // A bad date also counts as BadField::time, but only the part at fault is shown. Two-digit years
  // are read with slashes, as in 17/06/04 above, and not with hyphens; hours need both digits. The
  // last line ends before the points its header promises, so it is flagged with an empty text.
  const Case cases[] = {
      {"2017-06-04 09x00 14 CW QP3GES 599 100110 599 26 - 1", BadField::time, "09x00"},
      {"2017-06-04 9:00 14 CW QP3GES 599 100110 599 26 - 1", BadField::time, "9:00"},
      {"2017-06-04 0900x 14 CW QP3GES 599 100110 599 26 - 1", BadField::time, "0900x"},
      {"17-06-04 09:00 14 CW QP3GES 599 100110 599 26 - 1", BadField::time, "17-06-04"},
      {"2017-06-04 09:00 60 CW QP3GES 599 100110 599 26 - 1", BadField::band, "60"},
      {"2017-06-04 09:00 5.3515 CW QP3GES 599 100110 599 26 - 1", BadField::band, "5.3515"},
      {"2017-06-04 09:00 14 FT8 QP3GES 599 100110 599 26 - 1", BadField::mode, "FT8"},
      {"2017-06-04 09:00 14 CW QP3GES 599 100110 599 26 - one", BadField::points, "one"},
      {"2017-06-04 09:00 14 CW QP3GES 599 100110 599 26 -", BadField::points, ""},
  };
  for (const Case& c : cases) {
    std::string file = kHeader;
    // The bad line goes first, so the good one after it shows that the reading went on.
    file.append(c.line).append("\n").append(kLine).append("\n");
    const Reading reading = readWith(readJarlSheet, file);
    ASSERT_FALSE(reading.error) << c.line << ": " << reading.error->reason;
    ASSERT_EQ(reading.records.size(), 2u) << c.line;
    EXPECT_EQ(reading.records[0].bad, c.bad) << c.line;
    EXPECT_EQ(shownText(reading.records[0]), c.shown) << c.line;
    EXPECT_EQ(reading.records[1].bad, BadField::none) << c.line;
    EXPECT_EQ(text(reading.records[1].fields.time), "0900");
  }
}

TEST(JarlSheet, BadLinesNameTheirLine) {
  struct Case {
    std::string line;
    std::string reason;
  };
  // Five fields end at the call and leave no exchange to read, so this stops the whole reading
  // instead of flagging one record.
  const Case cases[] = {
      {"2017-06-04 09:00 14 CW QP3GES",
       "a QSO line has 5 fields, fewer than date, time, band, mode, call and the exchanges"},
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

TEST(JarlSheet, AUtf8SheetIsReadInCp932) {
  // The multiplier 東京 in UTF-8 takes six bytes, in CP932 four.
  const std::string utf8 = "\xE6\x9D\xB1\xE4\xBA\xAC";
  const std::string cp932 = "\x93\x8C\x8B\x9E";
  struct Case {
    const char* name;
    std::string file;
    LogEncoding encoding;
    std::string multi;
  };
  const std::string line = "2017-06-04 09:00 14 CW QP3GES 599 100110 599 26 ";
  // The multiplier is six bytes wide. In CP932 the text takes four, so two blanks go before it;
  // kept as UTF-8 bytes it fills all six. When UTF-8 is forced on the CP932 text, its four bytes
  // come out as a single ? behind five blanks.
  const Case cases[] = {
      {"UTF-8, told by its bytes", kHeader + line + utf8 + " 1\n", LogEncoding::detect,
       "  " + cp932},
      {"UTF-8 by its byte order mark", "\xEF\xBB\xBF" + kHeader + line + utf8 + " 1\n",
       LogEncoding::detect, "  " + cp932},
      {"CP932 stays as it is", kHeader + line + cp932 + " 1\n", LogEncoding::detect, "  " + cp932},
      {"--log-encoding=cp932 keeps the bytes", kHeader + line + utf8 + " 1\n", LogEncoding::cp932,
       utf8},
      {"--log-encoding=utf-8 decides for a CP932 text", kHeader + line + cp932 + " 1\n",
       LogEncoding::utf8, "     ?"},
  };
  for (const Case& c : cases) {
    ReadOptions options;
    options.encoding = c.encoding;
    const Reading reading = readWith(readJarlSheet, c.file, options);
    ASSERT_FALSE(reading.error) << c.name;
    ASSERT_EQ(reading.records.size(), 1u) << c.name;
    EXPECT_EQ(text(reading.records[0].fields.multi), c.multi) << c.name;
  }
}

TEST(JarlSheet, TheHeaderTellsWhatTheRunSupplies) {
  struct Case {
    std::string file;
    FormatAssumptions assumed;
  };
  const std::string line = "2017-06-04 09:00 14 CW QP3GES 599 100110 599 26 26 1\n";
  // The pairs are points, then multipliers; true means the run has to supply the value because the
  // header has no such column. The QSO line is the same under the four sheet headers, so the
  // answer can only come from the header. A ZLOG.ALL sheet needs neither, even with no QSO in it.
  const Case cases[] = {
      {kHeader + line, {false, false}},
      {"DATE (JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo Pts\n" + line, {false, true}},
      {"DATE (JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo Mlt\n" + line, {true, false}},
      {"DATE (JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo\n" + line, {true, true}},
      {"<LOGSHEET TYPE=ZLOG.ALL>\n</LOGSHEET>\n", {false, false}},
  };
  for (const Case& c : cases) {
    LogInput input = wholeInput(c.file);
    input.assumed = {true, true};  // as the run sets it for the format
    std::vector<LogRecord> records;
    // Called directly and not through readWith, because the test has to look at input.assumed
    // after the reading. Both flags start as true, so a false shows that the reader cleared it.
    ASSERT_FALSE(readJarlSheetFrom(input, ReadOptions(), records)) << c.file;
    EXPECT_EQ(input.assumed.points, c.assumed.points) << c.file;
    EXPECT_EQ(input.assumed.multipliers, c.assumed.multipliers) << c.file;
  }
}

}  // namespace
}  // namespace telvor
