/*
 * Checks that the CTESTWIN text reader turns numbered QSO lines into fixed-width log fields. One
 * test compares a corpus file, the others put one or two lines under a shared banner, so that a
 * failure points at a single column. A field that cannot be read marks its own record and the
 * reading goes on to the next line.
 */
#include "input/ctestwin_text.h"

#include <gtest/gtest.h>

#include <string>

#include "input/field_text.h"
#include "support/text_reader_corpus.h"

namespace telvor {
namespace {

const std::string kBanner = "Worked 1 stations\n\n";

TEST(CtestwinText, CorpusMatchesTheExportLineByLine) {
  const Reading reading = readWith(readCtestwinText, corpusFile("allja1-ctestwin.txt"));
  expectSheetCorpus(reading, 3, QsoDate{0, 6, 4});
}

TEST(CtestwinText, FieldsOfALine) {
  struct Fields {
    std::string time, band, mode, exchange;
    QsoDate date;
    std::string call;
  };
  struct Case {
    std::string line;
    Fields expected;
  };
  // The QSO with QP3GES, written from the call's first column and after a blank.
  const Fields qp3ges = {"0900", "  14", "CW ", "    26", {0, 6, 4}, "QP3GES    "};
  // Band and exchange are aligned right, four and six wide: in CW 599120 loses its 599 and becomes
  // "   120". In phone only two digits are RST, so 59100110H loses 59 and the H and leaves 100110.
  // The lines name no year, hence the 0 in the dates.
  const Case cases[] = {
      // the line ends right after the received number
      {"   1  6/ 4 0900 QP3GES      14MHz   CW   599100110    59926", qp3ges},
      {"9999 12/31 2359 JA1ZLO      1.2GHz  SSB  59100110     59100110H",
       {"2359", "1200", "SSB", "100110", {0, 12, 31}, "JA1ZLO    "}},
      // a right-aligned band, and CP932 bytes in a note after the received number
      {"  12  6/ 4 1005 JA1YAA       1.9MHz CW   599100110    599120       \x83\x65\x83\x58\x83\x67",
       {"1005", " 1.9", "CW ", "   120", {0, 6, 4}, "JA1YAA    "}},
      {"  13  6/ 4 1006 JA1YAA      430MHz  FM   59100110     5913",
       {"1006", " 430", "FM ", "    13", {0, 6, 4}, "JA1YAA    "}},
      // a call not written from its first column is taken without the blanks before it
      {"   1  6/ 4 0900  QP3GES     14MHz   CW   599100110    59926", qp3ges},
  };
  ReadOptions options;
  // The lines have no points column, so the value set here must turn up in the record.
  options.points = 2;
  for (const char* end : {"\n", "\r\n"}) {
    for (const Case& c : cases) {
      const LogRecord record =
          onlyRecord(readWith(readCtestwinText, kBanner + c.line + end, options));
      EXPECT_EQ(text(record.fields.time), c.expected.time) << c.line;
      EXPECT_EQ(text(record.fields.call), c.expected.call) << c.line;
      EXPECT_EQ(text(record.fields.band), c.expected.band) << c.line;
      EXPECT_EQ(text(record.fields.mode), c.expected.mode) << c.line;
      EXPECT_EQ(text(record.exchange), c.expected.exchange) << c.line;
      EXPECT_EQ(text(record.fields.points), "2 ") << c.line;
      EXPECT_EQ(record.date, c.expected.date) << c.line;
      EXPECT_EQ(record.place, 3);
    }
  }
}

TEST(CtestwinText, ABadFieldFlagsItsQsoAlone) {
  struct Case {
    std::string line;
    BadField bad;
    std::string shown;  // what the message line shows in the field's place
  };
  // Date and time count as one field: an error in either gives BadField::time and shows both. A
  // line that stops after its number is still a record, flagged with an empty text.
  const Case cases[] = {
      {"   1  6/ 4 09:0 QP3GES      14MHz   CW   599100110    59926", BadField::time, "6/ 4 09:0"},
      {"   1  6-04 0900 QP3GES      14MHz   CW   599100110    59926", BadField::time, "6-04 0900"},
      {"   1  6/   0900 QP3GES      14MHz   CW   599100110    59926", BadField::time, "6/   0900"},
      {"   1  6/ 4 0900 QP3GES      60MHz   CW   599100110    59926", BadField::band, "60MHz"},
      {"   1  6/ 4 0900 QP3GES      14MHz   RTTY 599100110    59926", BadField::mode, "RTTY"},
      {"   1", BadField::time, ""},
  };
  const std::string good = "   2  6/ 4 0901 QC1UUB      21MHz   CW   599100110    599100121\n";
  for (const Case& c : cases) {
    std::string file = kBanner;
    file.append(c.line).append("\n").append(good);
    const Reading reading = readWith(readCtestwinText, file);
    ASSERT_FALSE(reading.error) << c.line << ": " << reading.error->reason;
    ASSERT_EQ(reading.records.size(), 2u) << c.line;
    EXPECT_EQ(reading.records[0].bad, c.bad) << c.line;
    EXPECT_EQ(shownText(reading.records[0]), c.shown) << c.line;
    EXPECT_EQ(reading.records[1].bad, BadField::none) << c.line;
    EXPECT_EQ(text(reading.records[1].fields.time), "0901");
  }
}

}  // namespace
}  // namespace telvor
