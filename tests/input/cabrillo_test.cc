/*
 * Checks how Cabrillo text becomes log records, at three depths: splitCabrilloQso cuts one QSO:
 * line into its fields, readCabrillo turns a whole text into records or an error, and
 * readCabrilloFrom also leaves notes about skipped lines in its LogInput. The tests are mostly
 * tables whose rows are built into lines, read, and compared with the fixed-width fields of the
 * resulting record. Times in the lines are UTC, and a read with the helper's default options moves
 * them nine hours ahead.
 */
#include "input/cabrillo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/field_text.h"
#include "support/reader_corpus.h"
#include "support/text_reader_corpus.h"

namespace telvor {
namespace {

using support::errorText;

TEST(Cabrillo, CorpusMatchesTheExportLineByLine) {
  const Reading reading = readWith(readCabrillo, corpusFile("allja1.cbr"));
  // A fatal failure inside a helper ends the helper alone. The macro ends this test as well, so
  // records[776] below is not indexed after the corpus check has failed.
  ASSERT_NO_FATAL_FAILURE(expectSheetCorpus(reading, 1, QsoDate{2017, 6, 4}));
  EXPECT_EQ(text(reading.records[776].fields.mode), "DG ");
}

// Lines as loggers write them: split by their fields, whatever the columns, blanks or tabs;
// the exchanges are the fields on either side of the worked call, the same number each, and a
// field left over is the transmitter. A line at the template's columns is read by them where
// a field is left blank.
TEST(Cabrillo, LinesSplitByTheirFields) {
  struct Case {
    const char* what;
    std::string line;
    const char* ownCall;
    const char* sent;  // RST apart: "599|10"
    const char* call;
    // Written like sent. Nothing before the bar means that the first field was not taken for an
    // RST: in the first case 143 is split off, while 039 stays with the rest of the exchange.
    const char* received;
    const char* transmitter;
    // Right-aligned in six columns, so 26 becomes four blanks and "26", and an exchange without a
    // value becomes six blanks.
    const char* exchange;  // the record's, from the received exchange's last field
  };
  // The count of fields after the time decides the split. Win-Test's line has ten: two calls and
  // four exchange fields for each. The tabbed line has seven: two calls, two fields each, and one
  // left over, which is the transmitter. The blank-field cases depend on the exact spacing inside
  // their strings, so reformatting them would change what they test.
  const Case cases[] = {
      {"Win-Test, unpadded four-digit kHz",
       "QSO: 7027 CW 2024-11-02 2255 KD4D 143 U 71 MDC K4IE 039 A 64 KY", "KD4D", "143|U 71 MDC",
       "K4IE", "|039 A 64 KY", "", "    KY"},
      {"N1MM, the frequency padded wider",
       "QSO:   14119 PH 2024-09-28 0002 K3MM 59 05 MD W9TD 59 04 IL", "K3MM", "59|05 MD", "W9TD",
       "59|04 IL", "", "    IL"},
      {"tabs", "QSO:\t14025\tCW\t2017-06-04\t0000\tJA1ZLO\t599\t100110\tJA1YAA\t599\t100105H\t1",
       "JA1ZLO", "599|100110", "JA1YAA", "599|100105H", "1", "100105"},
      {"the template's columns",
       "QSO: 14000 CW 2017-06-04 0000 JA1ZLO        599 100110 QP3GES        599 26", "JA1ZLO",
       "599|100110", "QP3GES", "599|26", "", "    26"},
      {"single blanks and a transmitter",
       "QSO: 14025 CW 2017-06-04 0000 JA1ZLO 599 100110 JA1YAA/1 599 100105H 1", "JA1ZLO",
       "599|100110", "JA1YAA/1", "599|100105H", "1", "100105"},
      {"an empty own call at the template's columns",
       "QSO: 14000 CW 2017-06-04 0000               599 100110 QP3GES        599 26", "",
       "599|100110", "QP3GES", "599|26", "", "    26"},
      {"an empty own call and a transmitter",
       "QSO: 14000 CW 2017-06-04 0000               599 100110 QP3GES        599 26     1", "",
       "599|100110", "QP3GES", "599|26", "1", "    26"},
      {"an empty received exchange at the template's columns",
       "QSO: 14000 CW 2017-06-04 0000 JA1ZLO        599 100110 QP3GES        599", "JA1ZLO",
       "599|100110", "QP3GES", "599|", "", "      "},
      {"a blank before the tag", " QSO: 14000 CW 2017-06-04 0000 JA1ZLO 599 10 JA1YAA 599 20",
       "JA1ZLO", "599|10", "JA1YAA", "599|20", "", "    20"},
      {"no exchanges", "QSO: 14000 CW 2017-06-04 0000 JA1ZLO JA1YAA", "JA1ZLO", "|", "JA1YAA", "|",
       "", "      "},
      {"lower case", "qso: 14000 cw 2017-06-04 0000 ja1zlo 5nn 10 ja1yaa 5nn 20", "ja1zlo",
       "5nn|10", "ja1yaa", "5nn|20", "", "    20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CabrilloQso qso;
    // The splitter is tried by itself first, so that a failure here tells a wrong split from a
    // wrong conversion in the reader below. Without a split there is nothing to compare, hence the
    // ASSERT.
    ASSERT_TRUE(splitCabrilloQso(c.line, qso));
    EXPECT_EQ(qso.ownCall, c.ownCall);
    EXPECT_EQ(std::string(qso.sentRst) + "|" + std::string(qso.sent), c.sent);
    EXPECT_EQ(qso.call, c.call);
    EXPECT_EQ(std::string(qso.receivedRst) + "|" + std::string(qso.received), c.received);
    EXPECT_EQ(qso.transmitter, c.transmitter);
    const LogRecord record = onlyRecord(readWith(readCabrillo, c.line + "\n"));
    // Holds for the rows with an empty own call or no exchange too: a blank there does not mark
    // the QSO bad.
    EXPECT_EQ(record.bad, BadField::none);
    // Ten blanks are appended and the result is cut at ten, which gives the padded form of the
    // call field: JA1YAA/1 is followed by two blanks.
    EXPECT_EQ(text(record.fields.call), (std::string(c.call) + "          ").substr(0, 10));
    EXPECT_EQ(text(record.exchange), c.exchange);
  }
}

// A line without a worked call cannot be read: four fields after the tag, or nothing at all.
TEST(Cabrillo, ALineWithoutAWorkedCallIsNoQso) {
  // The last line has blanks where its first fields would stand and three fields after them; its
  // QP3GES must not be taken for a worked call.
  for (const char* line : {"QSO: 14000 CW 2017-06-04 0000", "QSO:", "QSO: 14000 CW 2017-06-04",
                           "QSO:               599 100110 QP3GES"}) {
    CabrilloQso qso;
    EXPECT_FALSE(splitCabrilloQso(line, qso)) << line;
  }
}

TEST(Cabrillo, UtcMovedIntoContestTime) {
  struct Case {
    std::string date, time;
    // Added to the UTC time of the line; a negative offset moves the time back.
    int offsetMinutes;
    std::string contestTime;
    QsoDate contestDate;
  };
  // The rows sit around midnight: 1459 plus 540 minutes is 2359 on the same day, and one minute
  // later gives 0000 on the next. The others carry the change of day over the end of a month and
  // of a year, back onto 29 February in a leap year, and by an offset that is not whole hours
  // (2345 plus 5:30 is 0515).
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
    // The time field holds hours and minutes alone, so a wrong day would go unnoticed without this
    // check.
    EXPECT_EQ(record.date, c.contestDate) << line << c.offsetMinutes;
  }
}

TEST(Cabrillo, BandsAndModes) {
  struct Case {
    std::string frequency, mode;
    // The band is right-aligned in four columns and the mode left-aligned in three. PH is stored
    // as SSB; the other modes here keep their names in upper case.
    std::string band, modeField;
  };
  // A frequency may be kHz, with or without a fraction, a plain band number such as 50 or 144, or
  // a number followed by G in either case. Band edges are included: 3799 still belongs to 3.5 and
  // 3800 starts 3.8. The stored name can differ from the number given, as 2.3G is stored as 2400
  // and 5.7G as 5600.
  const Case cases[] = {
      {"1800", "CW", " 1.9", "CW "},  {"2000", "CW", " 1.9", "CW "},
      {"3799", "PH", " 3.5", "SSB"},  {"3800", "PH", " 3.8", "SSB"},
      {"4000", "FM", " 3.8", "FM "},  {"7300", "RY", "   7", "RY "},
      {"10125", "DG", "  10", "DG "}, {"14350", "CW", "  14", "CW "},
      {"18068", "CW", "  18", "CW "}, {"21450", "CW", "  21", "CW "},
      {"24500", "CW", "  24", "CW "}, {"24990", "CW", "  24", "CW "},
      {"29700", "CW", "  28", "CW "}, {"7000.5", "CW", "   7", "CW "},
      {"50", "CW", "  50", "CW "},    {"144", "FM", " 144", "FM "},
      {"430", "FM", " 430", "FM "},   {"432", "FM", " 430", "FM "},
      {"1.2G", "FM", "1200", "FM "},  {"2.3G", "FM", "2400", "FM "},
      {"5.7G", "FM", "5600", "FM "},  {"10G", "FM", " 10G", "FM "},
      {"50100", "CW", "  50", "CW "}, {"144100", "CW", " 144", "CW "},
      {"1.2g", "cw", "1200", "CW "},  {"14000", "ph", "  14", "SSB"},
      {"14000", "Cw", "  14", "CW "},
  };
  for (const Case& c : cases) {
    const std::string line =
        "QSO: " + c.frequency + " " + c.mode + " 2017-06-04 0000 JA1ZLO 599 100110 JA1YAA 599 13\n";
    const LogRecord record = onlyRecord(readWith(readCabrillo, line));
    EXPECT_EQ(text(record.fields.band), c.band) << line;
    EXPECT_EQ(text(record.fields.mode), c.modeField) << line;
    // RY and DG: modes the checker does not take, flagged by their names
    EXPECT_EQ(record.bad, c.modeField == std::string("RY ") || c.modeField == std::string("DG ")
                              ? BadField::mode
                              : BadField::none)
        << line;
  }
}

TEST(Cabrillo, TagLinesAndXQsoLinesAreNoQsos) {
  // Lines end in CR LF, and the SOAPBOX line holds bytes outside ASCII; neither may disturb the
  // reading of the QSO below them.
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
  // The place is the line's number in the file, with tag lines and the X-QSO: line counted, not
  // the number of the QSO.
  EXPECT_EQ(record.place, 5);
}

// A frequency, date, time or mode of no value flags its QSO alone: the field is marked bad with
// the text of the line, in the order the checker tells them, and the next line is read.
TEST(Cabrillo, ABadFieldMarksItsQsoAlone) {
  struct Case {
    std::string frequency, mode, date, time;
    BadField bad;
    // The offending text as the line has it, so "dg" stays in lower case. A bad date and a bad
    // time share BadField::time, and this text tells which of them it was.
    const char* shown;
  };
  // The last two rows fix the order when several fields are bad: time comes before band, and band
  // before mode. With 14k, RY and 2400 the time is told; once the time is good, 14k is.
  const Case cases[] = {
      {"14k", "CW", "2017-06-04", "0000", BadField::band, "14k"},
      {"1.2XG", "CW", "2017-06-04", "0000", BadField::band, "1.2XG"},
      {"3.4G", "CW", "2017-06-04", "0000", BadField::band, "3.4G"},
      {"222", "CW", "2017-06-04", "0000", BadField::band, "222"},
      {"5357", "CW", "2017-06-04", "0000", BadField::band, "5357"},
      {"29701", "CW", "2017-06-04", "0000", BadField::band, "29701"},
      {"7000.", "CW", "2017-06-04", "0000", BadField::band, "7000."},
      {"14000", "RY", "2017-06-04", "0000", BadField::mode, "RY"},
      {"14000", "dg", "2017-06-04", "0000", BadField::mode, "dg"},
      {"14000", "CW", "2017-06-4", "0000", BadField::time, "2017-06-4"},
      {"14000", "CW", "2017-02-29", "0000", BadField::time, "2017-02-29"},
      {"14000", "CW", "2017-06-04", "2400", BadField::time, "2400"},
      {"14000", "CW", "2017-06-04", "09:0", BadField::time, "09:0"},
      {"14000", "CW", "2017-06-04", "12345", BadField::time, "12345"},
      {"14k", "RY", "2017-06-04", "2400", BadField::time, "2400"},
      {"14k", "RY", "2017-06-04", "0000", BadField::band, "14k"},
  };
  for (const Case& c : cases) {
    const std::string line = "QSO: " + c.frequency + " " + c.mode + " " + c.date + " " + c.time +
                             " JA1ZLO 599 100110 JA1YAA 599 13\n";
    SCOPED_TRACE(line);
    const Reading reading = readWith(
        readCabrillo, "START-OF-LOG: 3.0\n" + line +
                          "QSO: 7000 CW 2017-06-04 0000 JA1ZLO 599 100110 JA1YAB 599 13\n");
    // A bad field belongs to its record and is not an error of the whole reading.
    ASSERT_FALSE(reading.error);
    ASSERT_EQ(reading.records.size(), 2u);
    EXPECT_EQ(reading.records[0].bad, c.bad);
    EXPECT_EQ(shownText(reading.records[0]), c.shown);
    EXPECT_EQ(reading.records[0].place, 2);
    EXPECT_EQ(reading.records[1].bad, BadField::none);
    EXPECT_EQ(reading.records[1].place, 3);
  }
}

// Lines that may have been meant as QSO lines but are not read are noted with their lines; a
// file without a single QSO: line cannot be read as a log.
TEST(Cabrillo, LinesNotReadAreNoted) {
  struct Case {
    std::string text;
    // Records expected from the text; lines that are merely noted add nothing to it.
    std::size_t qsos;
    std::vector<std::string> notes;  // place: reason, the start of it
  };
  const std::string qso = "QSO: 7000 CW 2017-06-04 0000 JA1ZLO 599 1 JA1YAA 599 13\n";
  // Quoted lines are cut after 64 characters: "QSO: " and 59 of the 100 x, then three dots. The
  // X-QSO: line after END-OF-LOG: gets no note, though the QSO: lines around it do. A line of 33
  // fields is noted, while a single field of 60000 characters is read.
  const Case cases[] = {
      {"QS0: 7000 CW 2017-06-04 0000 JA1ZLO 599 1 JA1YAA 599 13\n" + qso,
       1,
       {"line 1: \"QS0: 7000 CW 2017-06-04 0000 JA1ZLO 599 1 JA1YAA 599 13\" begins like"}},
      {"Qso 7000 CW\n\tqso:\n" + qso,
       1,
       {"line 1: \"Qso 7000 CW\" begins like", "line 2: \"qso:\" has no worked call"}},
      {qso + "END-OF-LOG:\n" + qso + "X-QSO: 1\nQSO: 1\n",
       1,
       {"line 3: a QSO: line after END-OF-LOG: was not counted",
        "line 5: a QSO: line after END-OF-LOG: was not counted"}},
      {"QSO: " + std::string(40, '1') + "\n" + qso, 1, {"line 1: \"QSO: 1111"}},
      {"QSO: " + std::string(100, 'x') + " \x01\n" + qso,
       1,
       {"line 1: \"QSO: " + std::string(59, 'x') + "...\" has no worked call"}},
      // a QSO line of hostile width (up to the longest line) is split and read like any other
      {"QSO: 7000 CW 2017-06-04 0000 JA1ZLO " + std::string(60000, '5') + " JA1YAA 599\n", 1, {}},
      {"QSO: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 "
       "32 33\n" +
           qso,
       1,
       {"line 1: \"QSO: 1 2 3"}},
  };
  for (const Case& c : cases) {
    // Cut to 80 characters because one case is some 60000 characters long.
    SCOPED_TRACE(c.text.substr(0, 80));
    LogInput input = wholeInput(c.text);
    std::vector<LogRecord> records;
    // Notes are not errors: the read has to succeed even where it skips lines.
    ASSERT_EQ(errorText(readCabrilloFrom(input, ReadOptions(), records)), "");
    EXPECT_EQ(records.size(), c.qsos);
    ASSERT_EQ(input.notes.size(), c.notes.size());
    // rfind with position 0 can match only at the very start, so this asks whether the note begins
    // with the expected text.
    for (std::size_t i = 0; i < c.notes.size(); ++i)
      EXPECT_EQ((input.notes[i].place + ": " + input.notes[i].reason).rfind(c.notes[i], 0), 0u)
          << input.notes[i].place << ": " << input.notes[i].reason;
  }
  // The third text has a line that would be noted, but a misspelt tag does not count as a QSO:
  // line, so the log is still refused.
  for (const std::string text : {"", "START-OF-LOG: 3.0\nEND-OF-LOG:\n", "QS0: 1 2 3 4 5 6\n"}) {
    std::vector<LogRecord> records;
    const std::string error = errorText(readCabrillo(text, ReadOptions(), records));
    EXPECT_NE(error.find("no QSO: line in the log"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace telvor
