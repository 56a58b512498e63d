/*
 * Runs the XML form of the log through readAdx and checks the same kind of records and error lines
 * as for ADI. The helper adx wraps record elements in a complete document, so a case need only
 * give what it is about; cases on the document's structure write the whole text themselves. The
 * expected line numbers rest on the layout of that wrapper. The last tests cover input in UTF-16,
 * whose bytes utf16 makes from ASCII text, and the quick look at a file's head that tells whether
 * it is ADX.
 */
#include "input/adx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/reader_corpus.h"

namespace telvor {
namespace {

using support::errorText;
using support::expectOnlyQso;

std::string adx(const std::string& records) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER><ADIF_VER>3.1.0</ADIF_VER>"
         "</HEADER>\n<RECORDS>\n" +
         records + "</RECORDS></ADX>\n";
}

// The same corpus check serves both readers, with the reader, the file, the line of the first
// record and the lines per record passed in.
TEST(ReadAdx, TheCorpusGivesTheExportsQsosThenItsFtQsos) {
  // Six lines before the first <RECORD>, then twelve lines a record.
  support::expectAdifCorpus(readAdx, "allja1.adx", 7, 12);
}

TEST(ReadAdx, ElementsBecomeTheSixFields) {
  struct Case {
    const char* what;
    std::string records;
    const char* time;
    const char* call;
    const char* band;
    const char* mode;
    QsoDate date;
    const char* exchange;
  };
  // An APP or USERDEF element is left aside even when its FIELDNAME is that of a known field, so
  // the exchange is 110 and not 99. In CP932 a full-width letter takes two bytes: the call with
  // four of them would need 11, and cutting at 10 would split the last, so three are kept, 9 bytes
  // and a blank. A character without a CP932 form becomes a question mark.
  const Case cases[] = {
      {"names in any case, blanks around values, other elements left aside",
       "<record>\n <Call> JA1ABC </Call><qso_date>20240131</qso_date><TIME_ON>153000</TIME_ON>\n"
       " <BAND>80m</BAND><FREQ>3.805</FREQ><MODE>SSB</MODE><SUBMODE>LSB</SUBMODE>\n"
       " <APP PROGRAMID=\"X\" FIELDNAME=\"SRX\" TYPE=\"S\">99</APP><SRX>110H</SRX>\n"
       " <USERDEF FIELDNAME=\"CALL\">XX</USERDEF></record>\n",
       "0030",
       "JA1ABC    ",
       " 3.8",
       "SSB",
       {2024, 2, 1},
       "   110"},
      {"an empty element, MFSK with its SUBMODE, entities",
       "<RECORD><CALL>JA1ABC</CALL><QSO_DATE>20240101</QSO_DATE><TIME_ON>0000</TIME_ON>"
       "<MODE>MFSK</MODE><SUBMODE>FT4</SUBMODE><SRX_STRING/><SRX>&#x31;&amp;2</SRX></RECORD>",
       "0900",
       "JA1ABC    ",
       "    ",
       "FT4",
       {2024, 1, 1},
       "   1&2"},
      {"the call and the exchange as CP932",
       "<RECORD><CALL>JA1\xEF\xBC\xA1\xEF\xBC\xA2</CALL><QSO_DATE>20240101</QSO_DATE>"
       "<TIME_ON>0000</TIME_ON><SRX_STRING>\xE6\x9D\xB1\xE4\xBA\xAC</SRX_STRING></RECORD>",
       "0900",
       "JA1\x82\x60\x82\x61   ",
       "    ",
       "   ",
       {2024, 1, 1},
       "  \x93\x8C\x8B\x9E"},
      {"a character CP932 has not, and a cut that would split a character",
       "<RECORD><CALL>JA1\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3\xEF\xBC\xA4</CALL>"
       "<QSO_DATE>20240101</QSO_DATE><TIME_ON>0000</TIME_ON>"
       "<SRX>1\xF0\x9F\x98\x80</SRX></RECORD>",
       "0900",
       "JA1\x82\x60\x82\x61\x82\x62 ",
       "    ",
       "   ",
       {2024, 1, 1},
       "    1?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LogRecord> records;
    ASSERT_EQ(errorText(readAdx(adx(c.records), ReadOptions(), records)), "");
    expectOnlyQso(records, {c.time, c.call, c.band, c.mode, c.date, c.exchange});
  }
}

// Only a RECORD that is a child of RECORDS is a QSO: one in the header, beside RECORDS or
// inside another element is left aside with all it holds.
TEST(ReadAdx, ARecordOutsideRecordsIsNoQso) {
  const std::string inside =
      "<RECORD><CALL>JA1ABC</CALL><QSO_DATE>20240101</QSO_DATE><TIME_ON>0000</TIME_ON></RECORD>";
  // The call and the time differ from those of the inner record, so a value that leaks in from
  // outside shows: 0100 UTC would give 1000 instead of 0900.
  const std::string outside =
      "<RECORD><CALL>JA9OUT</CALL><QSO_DATE>20240101</QSO_DATE><TIME_ON>0100</TIME_ON></RECORD>";
  const std::string head = "<?xml version=\"1.0\"?>\n<ADX>";
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"in the header",
       head + "<HEADER>" + outside + "</HEADER><RECORDS>" + inside + "</RECORDS></ADX>"},
      {"beside RECORDS", head + outside + "<RECORDS>" + inside + "</RECORDS>" + outside + "</ADX>"},
      {"in another element after RECORDS",
       head + "<RECORDS>" + inside + "</RECORDS><APP>" + outside + "</APP></ADX>"},
      {"in a RECORD", head +
                          "<RECORDS><RECORD><CALL>JA1ABC</CALL><QSO_DATE>20240101</QSO_DATE>"
                          "<TIME_ON>0000</TIME_ON>" +
                          outside + "</RECORD></RECORDS></ADX>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LogRecord> records;
    ASSERT_EQ(errorText(readAdx(c.text, ReadOptions(), records)), "");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].fields.call, "JA1ABC    ");
    EXPECT_STREQ(records[0].fields.time, "0900");
  }
}

TEST(ReadAdx, BadInputNamesItsLine) {
  const std::string qso =
      "<RECORD>\n<CALL>JA1ABC</CALL><QSO_DATE>20240101</QSO_DATE><TIME_ON>0000</TIME_ON>"
      "</RECORD>\n";
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"", "line 1: malformed XML: no element found"},
      {adx(qso + "<RECORD><CALL>JA1ABC</RECORD>"), "line 6: malformed XML: mismatched tag"},
      {adx(qso).substr(0, 100), "line 4: malformed XML: unclosed token"},
      {"<?xml version=\"1.0\"?>\n<LOG><RECORDS/></LOG>", "line 2: the root element is not <ADX>"},
      {adx(""), "line 5: no QSO record (<RECORD>) in the log"},
      {adx("<RECORD><CALL>JA1ABC</CALL>\n<call>JA1XYZ</call></RECORD>"),
       "line 5: a second <call> in the record"},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE ADX [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
       "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n"
       "]>\n<ADX><RECORDS><RECORD><CALL>&f;</CALL></RECORD></RECORDS></ADX>\n",
       "line 10: malformed XML: limit on input amplification factor (from DTD and entities) "
       "breached"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<LogRecord> records;
    EXPECT_EQ(errorText(readAdx(c.text, ReadOptions(), records)), c.error);
  }
}

// As in ADI, a field that gives no value flags its QSO alone.
TEST(ReadAdx, ABadFieldMarksItsQsoAlone) {
  // The first record has a time but no date, and without a date the time cannot be converted, so
  // it is the time that is marked, with nothing to show.
  const std::string text =
      adx("<RECORD><CALL>JA1ABC</CALL><TIME_ON>0000</TIME_ON></RECORD>\n"
          "<RECORD><CALL>JA1ABC</CALL><QSO_DATE>20240101</QSO_DATE><TIME_ON>9:00</TIME_ON>"
          "</RECORD>\n"
          "<RECORD><CALL>JA1ABC</CALL><QSO_DATE>20240101</QSO_DATE><TIME_ON>0900</TIME_ON>"
          "<BAND>60M</BAND></RECORD>\n");
  std::vector<LogRecord> records;
  ASSERT_EQ(errorText(readAdx(text, ReadOptions(), records)), "");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].bad, BadField::time);
  EXPECT_EQ(shownText(records[0]), "");
  EXPECT_EQ(records[1].bad, BadField::time);
  EXPECT_EQ(shownText(records[1]), "9:00");
  EXPECT_EQ(records[2].bad, BadField::band);
  EXPECT_EQ(shownText(records[2]), "60M");
}

// The ASCII text in UTF-16 with its byte order mark.
std::string utf16(const std::string& text, bool bigEndian) {
  // Neither mark contains a zero byte, so the plain literals are complete. The zero bytes of the
  // text itself are added one character at a time.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    // An ASCII character fills only the low byte of its unit, so the other one is zero and the
    // byte order decides which goes first. A character above 127 would not come out right this
    // way.
    out += bigEndian ? '\0' : c;
    out += bigEndian ? c : '\0';
  }
  return out;
}

TEST(ReadAdx, Utf16IsReadByItsByteOrderMark) {
  const std::string qsos =
      "<RECORD><CALL>JA1ABC</CALL><QSO_DATE>20170604</QSO_DATE><TIME_ON>0000</TIME_ON>"
      "<BAND>20m</BAND><MODE>CW</MODE></RECORD>\n";
  // The mark decides over a declaration that names UTF-8.
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    std::vector<LogRecord> records;
    ASSERT_EQ(errorText(readAdx(utf16(adx(qsos), bigEndian), ReadOptions(), records)), "");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].fields.call, "JA1ABC    ");
    EXPECT_STREQ(records[0].fields.time, "0900");
  }
  std::vector<LogRecord> records;
  const std::string error =
      errorText(readAdx(utf16(adx(qsos), false).substr(0, 41), ReadOptions(), records));
  EXPECT_NE(error.find("malformed XML (UTF-16 by its byte order mark)"), std::string::npos)
      << error;
}

// Both signs are needed: an ADX element without a declaration is refused, and so is a longer name
// such as ADXLOG. The name may be in small letters and carry attributes, and a byte order mark, a
// line end or a comment may come before it.
TEST(LooksLikeAdx, AnXmlDeclarationAndAnAdxElement) {
  EXPECT_TRUE(looksLikeAdx("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX>\n<HEADER>"));
  EXPECT_TRUE(looksLikeAdx("\xEF\xBB\xBF\n<?xml version=\"1.0\"?><!-- log --><adx xmlns=\"\">"));
  EXPECT_FALSE(looksLikeAdx("<?xml version=\"1.0\"?>\n<ADXLOG>"));
  EXPECT_FALSE(looksLikeAdx("<ADX><RECORDS>"));
  EXPECT_FALSE(looksLikeAdx("<ADIF_VER:5>3.1.0<EOH>"));
}

}  // namespace
}  // namespace telvor
