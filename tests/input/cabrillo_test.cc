#include "input/cabrillo.h"

#include <gtest/gtest.h>

#include <string>

#include "input/field_text.h"
#include "support/text_reader_corpus.h"

namespace telvor {
namespace {

TEST(Cabrillo, CorpusMatchesTheExportLineByLine) {
  const Reading reading = readWith(readCabrillo, corpusFile("allja1.cbr"));
  ASSERT_NO_FATAL_FAILURE(expectSheetCorpus(reading, 1, QsoDate{2017, 6, 4}));
  EXPECT_EQ(text(reading.records[776].fields.mode), "DG ");
}

// The received call and exchange of lines split at blanks and of lines at the template's
// columns, whatever their own call.
TEST(Cabrillo, SplitAtBlanksOrAtTheTemplatesColumns) {
  struct Case {
    std::string line;
    std::string call, exchange;
  };
  const Case cases[] = {
      {"QSO: 14000 CW 2017-06-04 0000 JA1ZLO        599 100110 QP3GES        599 26", "QP3GES    ",
       "    26"},
      // single blanks and a transmitter
      {"QSO: 14025 CW 2017-06-04 0000 JA1ZLO 599 100110 JA1YAA/1 599 100105H 1", "JA1YAA/1  ",
       "100105"},
      // an empty own call, with and without a transmitter
      {"QSO: 14000 CW 2017-06-04 0000               599 100110 QP3GES        599 26", "QP3GES    ",
       "    26"},
      {"QSO: 14000 CW 2017-06-04 0000               599 100110 QP3GES        599 26     1",
       "QP3GES    ", "    26"},
      // an empty received exchange
      {"QSO: 14000 CW 2017-06-04 0000 JA1ZLO        599 100110 QP3GES        599", "QP3GES    ",
       "      "},
  };
  for (const Case& c : cases) {
    const LogRecord record = onlyRecord(readWith(readCabrillo, c.line + "\n"));
    EXPECT_EQ(text(record.fields.call), c.call) << c.line;
    EXPECT_EQ(text(record.exchange), c.exchange) << c.line;
    EXPECT_EQ(text(record.fields.time), "0900") << c.line;
    EXPECT_EQ(text(record.fields.band), "  14") << c.line;
  }
}

TEST(Cabrillo, UtcMovedIntoContestTime) {
  struct Case {
    std::string date, time;
    int offsetMinutes;
    std::string contestTime;
    QsoDate contestDate;
  };
  const Case cases[] = {
      {"2017-06-04", "1459", 540, "2359", {2017, 6, 4}},
      {"2017-06-04", "1500", 540, "0000", {2017, 6, 5}},
      {"2017-05-31", "2330", 540, "0830", {2017, 6, 1}},
      {"2016-12-31", "1500", 540, "0000", {2017, 1, 1}},
      {"2017-06-04", "1500", 0, "1500", {2017, 6, 4}},
      {"2016-03-01", "0200", -300, "2100", {2016, 2, 29}},
      {"2017-06-04", "2345", 330, "0515", {2017, 6, 5}},
  };
  for (const Case& c : cases) {
    ReadOptions options;
    options.utcOffsetMinutes = c.offsetMinutes;
    const std::string line = "QSO:  7000 CW " + c.date + " " + c.time +
                             " JA1ZLO        599 100110 JA1YAA        599 13\n";
    const LogRecord record = onlyRecord(readWith(readCabrillo, line, options));
    EXPECT_EQ(text(record.fields.time), c.contestTime) << line << c.offsetMinutes;
    EXPECT_EQ(record.date, c.contestDate) << line << c.offsetMinutes;
  }
}

TEST(Cabrillo, BandsAndModes) {
  struct Case {
    std::string frequency, mode;
    std::string band, modeField;
  };
  const Case cases[] = {
      {"1800", "CW", " 1.9", "CW "},
      {"2000", "CW", " 1.9", "CW "},
      {"3799", "PH", " 3.5", "SSB"},
      {"3800", "PH", " 3.8", "SSB"},
      {"4000", "FM", " 3.8", "FM "},
      {"7300", "RY", "   7", "RY "},
      {"10125", "DG", "  10", "DG "},
      {"14350", "CW", "  14", "CW "},
      {"18068", "CW", "  18", "CW "},
      {"21450", "CW", "  21", "CW "},
      {"24500", "CW", "  24", "CW "},
      {"24990", "CW", "  24", "CW "},
      {"29700", "CW", "  28", "CW "},
      {"7000.5", "CW", "   7", "CW "},
      {"50", "CW", "  50", "CW "},
      {"144", "FM", " 144", "FM "},
      {"430", "FM", " 430", "FM "},
      {"432", "FM", " 430", "FM "},
      {"1.2G", "FM", "1200", "FM "},
      {"2.3G", "FM", "2400", "FM "},
      {"5.7G", "FM", "5600", "FM "},
      {"10G", "FM", " 10G", "FM "},
      // no band of the program: left blank for the checker to refuse
      {"3.4G", "CW", "    ", "CW "},
      {"222", "CW", "    ", "CW "},
      {"5000", "CW", "    ", "CW "},
      {"29701", "CW", "    ", "CW "},
      {"50100", "CW", "    ", "CW "},
  };
  for (const Case& c : cases) {
    const std::string line =
        "QSO: " + c.frequency + " " + c.mode + " 2017-06-04 0000 JA1ZLO 599 100110 JA1YAA 599 13\n";
    const LogRecord record = onlyRecord(readWith(readCabrillo, line));
    EXPECT_EQ(text(record.fields.band), c.band) << line;
    EXPECT_EQ(text(record.fields.mode), c.modeField) << line;
  }
}

TEST(Cabrillo, TagLinesAndXQsoLinesAreNoQsos) {
  const std::string file =
      "START-OF-LOG: 3.0\r\n"
      "CALLSIGN: JA1ZLO\r\n"
      "SOAPBOX: \x83\x65\x83\x58\x83\x67\r\n"
      "X-QSO: 14000 CW 2017-06-04 0000 JA1ZLO        599 100110 QP3GES        599 26\r\n"
      "QSO: 14000 CW 2017-06-04 0001 JA1ZLO        599 100110 QC1UUB        599 100121\r\n"
      "END-OF-LOG:\r\n";
  const LogRecord record = onlyRecord(readWith(readCabrillo, file));
  EXPECT_EQ(text(record.fields.call), "QC1UUB    ");
  EXPECT_EQ(text(record.fields.time), "0901");
  EXPECT_EQ(record.place, 5);
}

TEST(Cabrillo, TextWhereANumberMustBeNamesItsLine) {
  struct Case {
    std::string frequency, date, time;
    std::string reason;
  };
  const Case cases[] = {
      {"14k", "2017-06-04", "0000", "frequency \"14k\" is not kHz or a band designator"},
      {"1.2XG", "2017-06-04", "0000", "frequency \"1.2XG\" is not kHz or a band designator"},
      {"14000", "2017-06-4", "0000", "date \"2017-06-4\" is not yyyy-mm-dd"},
      {"14000", "2017-02-29", "0000", "date \"2017-02-29\" is not yyyy-mm-dd"},
      {"14000", "2017-06-04", "2400", "time \"2400\" is not hhmm"},
      {"14000", "2017-06-04", "09:0", "time \"09:0\" is not hhmm"},
  };
  for (const Case& c : cases) {
    const std::string line = "QSO: " + c.frequency + " CW " + c.date + " " + c.time +
                             " JA1ZLO 599 100110 JA1YAA 599 13\n";
    const Reading reading = readWith(readCabrillo, "START-OF-LOG: 3.0\n" + line);
    ASSERT_TRUE(reading.error) << line;
    EXPECT_EQ(reading.error->place, "line 2");
    EXPECT_EQ(reading.error->reason, c.reason);
  }
}

}  // namespace
}  // namespace telvor
