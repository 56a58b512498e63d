/*
 * Feeds ADI text to readAdi and compares the records it fills in, or the one error line it gives,
 * with fixed values. Most texts are built in memory by field and qso, which count the lengths, so
 * a case can spoil one detail and leave the rest well formed. errorText turns the result of a read
 * into a string that is empty on success, and it is checked before the records are looked at. Band
 * choice, mode choice and format detection are also tested by direct calls to bandOfAdif,
 * adifRecord and looksLikeAdi, without a full read.
 */
#include "input/adif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/reader_corpus.h"

namespace telvor {
namespace {

using support::errorText;
using support::expectOnlyQso;

// <NAME:LEN>data with the length counted.
std::string field(const std::string& name, const std::string& data) {
  // The length counts bytes, not characters, so JA1 followed by one full-width letter in UTF-8
  // gets 6. The data goes in unchanged, which lets a case hide a tag or a line end inside a field
  // without breaking the count.
  return "<" + name + ":" + std::to_string(data.size()) + ">" + data;
}

// A record of the three fields every QSO needs, then the others given.
std::string qso(const std::string& call, const std::string& date, const std::string& time,
                const std::string& more = "") {
  // CALL comes first, so the line it stands on is the record's place. The text in more must
  // already be tagged. The one line end after EOR makes a record take exactly one line unless its
  // data holds line ends, and the tests that expect line numbers count on that.
  return field("CALL", call) + field("QSO_DATE", date) + field("TIME_ON", time) + more + "<EOR>\n";
}

TEST(ReadAdi, TheCorpusGivesTheExportsQsosThenItsFtQsos) {
  // A header of three lines, then eleven lines a record.
  support::expectAdifCorpus(readAdi, "allja1.adi", 4, 11);
}

// Each case holds one record, and its expected strings include the padding. The time has 4
// characters, the call 10 from the left, the band 4 from the right, the mode 3 and the exchange 6
// from the right. A value the record lacks shows as blanks of the same width, so a change of
// padding fails here even when the value is right.
TEST(ReadAdi, FieldsBecomeTheSixFields) {
  struct Case {
    const char* what;
    std::string text;
    int offset;
    const char* time;
    const char* call;
    const char* band;
    const char* mode;
    QsoDate date;
    const char* exchange;
  };
  // The exchange comes from SRX_STRING, or from SRX when SRX_STRING is absent or empty. A closing
  // M or H is dropped, so 13M gives 13 and 110H gives 110, while leading zeros stay, as in 007.
  // Blanks around the call go before it is cut to 10, which is why the call with a leading blank
  // still keeps JA1ABC/POR.
  const Case cases[] = {
      {"names in any case, type letters, a header",
       "made by <a logger>\n<ADIF_VER:5>3.1.0<eoh>\n<call:6:S>JA1ABC<Qso_Date:8:D>20240101"
       "<time_on:4:T>0000<band:3>40m<mode:2>cw<srx:3>13M<eor>",
       540,
       "0900",
       "JA1ABC    ",
       "   7",
       "CW ",
       {2024, 1, 1},
       "    13"},
      {"no header, CR LF line ends, leading zeros in a length",
       "<CALL:006>JA1ABC\r\n<QSO_DATE:8>20240101\r\n<TIME_ON:6>123456\r\n<BAND:3>20M\r\n"
       "<MODE:3>SSB\r\n<SUBMODE:3>USB\r\n<SRX_STRING:3>007\r\n<EOR>\r\n",
       540,
       "2134",
       "JA1ABC    ",
       "  14",
       "SSB",
       {2024, 1, 1},
       "   007"},
      {"a field of length 0 is empty: SRX then, and FREQ for the band",
       qso("JA1ABC", "20240101", "0000",
           "<SRX_STRING:0><SRX:4>110H" + field("BAND", "") + field("FREQ", "14.025")),
       540,
       "0900",
       "JA1ABC    ",
       "  14",
       "   ",
       {2024, 1, 1},
       "   110"},
      {"the data of a field may hold tags",
       qso("JA1ABC", "20240101", "0000", field("COMMENT", "<eoh><CALL:2>XX") + field("BAND", "2m")),
       540,
       "0900",
       "JA1ABC    ",
       " 144",
       "   ",
       {2024, 1, 1},
       "      "},
      {"UTC across midnight and a month end",
       qso("JA1ABC", "20240131", "1530"),
       540,
       "0030",
       "JA1ABC    ",
       "    ",
       "   ",
       {2024, 2, 1},
       "      "},
      {"UTC onto contest midnight: 00:00 of the next day",
       qso("JA1ABC", "20240131", "1500"),
       540,
       "0000",
       "JA1ABC    ",
       "    ",
       "   ",
       {2024, 2, 1},
       "      "},
      {"UTC across the year end, seconds dropped",
       qso("JA1ABC", "20231231", "235959"),
       540,
       "0859",
       "JA1ABC    ",
       "    ",
       "   ",
       {2024, 1, 1},
       "      "},
      {"another offset, back into a leap day",
       qso("W1AW", "20240301", "0200"),
       -300,
       "2100",
       "W1AW      ",
       "    ",
       "   ",
       {2024, 2, 29},
       "      "},
      {"UTC itself",
       qso("W1AW", "20240301", "0200"),
       0,
       "0200",
       "W1AW      ",
       "    ",
       "   ",
       {2024, 3, 1},
       "      "},
      {"a call cut to 10, blanks around values dropped",
       qso(" JA1ABC/PORTABLE ", "20240101", "0000"),
       540,
       "0900",
       "JA1ABC/POR",
       "    ",
       "   ",
       {2024, 1, 1},
       "      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LogRecord> records;
    ReadOptions options;
    // The offset is added to the UTC time, and the date moves with it. With 540, 1500 on 31
    // January becomes 2400, which is kept as 0000 on 1 February. With -300, 0200 on 1 March 2024
    // goes back to 2100 on 29 February.
    options.utcOffsetMinutes = c.offset;
    ASSERT_EQ(errorText(readAdi(c.text, options, records)), "");
    expectOnlyQso(records, {c.time, c.call, c.band, c.mode, c.date, c.exchange});
  }
}

// The band name decides, and the frequency, in MHz, is used when there is no band name. The 80 m
// band is the exception, since it is split in two: there a frequency from 3.8 up picks 3.8, and
// 3.75 or one outside the band, such as 7.0, leaves 3.5. So 20m with 7.0 is still 14, and 60m
// gives nothing whatever the frequency says.
TEST(AdifRecord, BandFromBandOrFrequency) {
  struct Case {
    std::optional<std::string_view> band;
    std::optional<std::string_view> freq;
    std::optional<std::string_view> expected;
  };
  // The pairs sit on the edges: 3.7999 is still 3.5 and 3.8 is already 3.8, while 4.0 is inside
  // and 4.0001 gives no band. Blanks around a number are accepted, but a decimal comma, a lone
  // point and an empty text are no frequency.
  const Case cases[] = {
      {"160m", {}, "1.9"},    {"80m", {}, "3.5"},
      {"80m", "3.8", "3.8"},  {"80M", "3.999", "3.8"},
      {"80m", "3.75", "3.5"}, {"80m", "7.0", "3.5"},
      {"30m", {}, "10"},      {"17m", {}, "18"},
      {"12m", {}, "24"},      {"6m", {}, "50"},
      {"70CM", {}, "430"},    {"23cm", {}, "1200"},
      {"13cm", {}, "2400"},   {"6cm", {}, "5600"},
      {"3cm", {}, "10G"},     {"4m", {}, {}},
      {"60m", "5.357", {}},   {"20m", "7.0", "14"},
      {{}, "1.8", "1.9"},     {{}, "3.7999", "3.5"},
      {{}, "3.8", "3.8"},     {{}, "4.0", "3.8"},
      {{}, "4.0001", {}},     {{}, "7.3", "7"},
      {{}, "10.1", "10"},     {{}, "18.1", "18"},
      {{}, "24.5", "24"},     {{}, "24.94", "24"},
      {{}, "28.5", "28"},     {{}, "29.7", "28"},
      {{}, "50.1", "50"},     {{}, "145", "144"},
      {{}, "433.0", "430"},   {{}, "1296.2", "1200"},
      {{}, "2427", "2400"},   {{}, "5760", "5600"},
      {{}, "10368.1", "10G"}, {{}, " 14.025 ", "14"},
      {{}, "14,025", {}},     {{}, ".", {}},
      {{}, "", {}},           {{}, "99999999", {}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.band.value_or("-")) + " / " + std::string(c.freq.value_or("-")));
    // Both sides are optionals, so a case that expects no band fails if the function returns an
    // empty string instead. The text is compared without padding; that is added later, when the
    // record is filled.
    EXPECT_EQ(bandOfAdif(c.band, c.freq), c.expected);
  }
}

// The result is three characters long, so RTTY gives RTT and MFSK without a submode gives MFS. A
// submode replaces the mode in the cases with FT4, also when the mode is missing, but LSB under
// SSB and PSK31 under PSK change nothing. USB given as a mode counts as SSB.
TEST(AdifRecord, ModesAsTheCheckerTakesThem) {
  struct Case {
    const char* mode;
    const char* submode;
    const char* expected;
  };
  const Case cases[] = {
      {"CW", nullptr, "CW "},   {"ssb", "LSB", "SSB"},   {"SSB", nullptr, "SSB"},
      {"FM", nullptr, "FM "},   {"AM", nullptr, "AM "},  {"RTTY", nullptr, "RTT"},
      {"FT8", nullptr, "FT8"},  {"MFSK", "FT4", "FT4"},  {"mfsk", "ft4", "FT4"},
      {"MFSK", nullptr, "MFS"}, {"MFSK", "", "MFS"},     {nullptr, "FT4", "FT4"},
      {"USB", nullptr, "SSB"},  {"PSK", "PSK31", "PSK"}, {nullptr, nullptr, "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode ? c.mode : "-") + " / " + (c.submode ? c.submode : "-"));
    // The fields are set by hand and passed straight to adifRecord, so a failure here points to
    // the choice of mode and not to the reading of tags. Call, date and time are filled in to make
    // the rest of the record complete.
    AdifFields fields;
    fields.set(AdifField::call, "JA1ABC");
    fields.set(AdifField::qsoDate, "20240101");
    fields.set(AdifField::timeOn, "0000");
    // A null pointer leaves the field unset, which is another case than a field set to an empty
    // string. The list holds both for MFSK, and both must give MFS.
    if (c.mode) fields.set(AdifField::mode, c.mode);
    if (c.submode) fields.set(AdifField::submode, c.submode);
    LogRecord record;
    AdifReading reading;
    adifRecord(fields, 1, reading, record);
    EXPECT_STREQ(record.fields.mode, c.expected);
  }
}

TEST(ReadAdi, PointsFromTheOptions) {
  std::vector<LogRecord> records;
  ReadOptions options;
  options.points = 10;
  ASSERT_EQ(errorText(readAdi(qso("JA1ABC", "20240101", "0000"), options, records)), "");
  // The size is asserted, not just expected, because the next line indexes the list: with no
  // record in it the test must stop here.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0].fields.points, "10");
}

TEST(ReadAdi, PlacesAreTheLinesOfTheFirstFields) {
  const std::string text = "header line\n<ADIF_VER:5>3.1.0\n<EOH>\n\n" +
                           qso("JA1ABC", "20240101", "0000", field("COMMENT", "two\nlines")) +
                           "\r\n" + qso("JA1XYZ", "20240101", "0001");
  std::vector<LogRecord> records;
  ASSERT_EQ(errorText(readAdi(text, ReadOptions(), records)), "");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].place, 5);
  EXPECT_EQ(records[1].place, 8);
}

// Line ends are counted many bytes at a time: runs of blank lines around the sizes where the
// counting changes step (a word, sixteen bytes, a count that would pass 255 in one byte).
TEST(ReadAdi, PlacesAfterLongRunsOfBlankLines) {
  // The sizes lie just below, on and above the steps: 15, 16 and 17 around one block of sixteen
  // bytes, and 4079, 4080 and 4081 around 255 such blocks, since 255 times 16 is 4080.
  const std::size_t runs[] = {0, 7, 15, 16, 17, 31, 33, 4079, 4080, 4081, 4096, 10000};
  std::string text;
  std::vector<Count> places;
  Count line = 1;
  for (const std::size_t run : runs) {
    text += std::string(run, '\n');
    line += static_cast<Count>(run);
    places.push_back(line);
    text += qso("JA1ABC", "20240101", "0000");
    // The record itself ends with one line end, which the next run starts behind.
    ++line;
  }
  std::vector<LogRecord> records;
  ASSERT_EQ(errorText(readAdi(text, ReadOptions(), records)), "");
  ASSERT_EQ(records.size(), places.size());
  for (std::size_t i = 0; i < places.size(); ++i)
    EXPECT_EQ(records[i].place, places[i]) << "after " << runs[i] << " blank lines";
}

// A header need not start with plain text: a text that opens with a tag may have one too, and then
// its fields must not become part of the first record. The EOR inside PROGRAMID is skipped by the
// length of that field; taken as a tag, it would end a record in the middle of the header.
TEST(ReadAdi, HeaderOrNone) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t records;
  };
  const Case cases[] = {
      {"a header whose field holds <EOR>",
       "h " + field("PROGRAMID", "<EOR>") + "<EOH>" + qso("JA1ABC", "20240101", "0000"), 1},
      {"a header of fields only",
       field("ADIF_VER", "3.1.0") + "<EOH>" + qso("JA1ABC", "20240101", "0000"), 1},
      {"records after a blank line, no header",
       std::string("\n") + qso("JA1ABC", "20240101", "0000") + qso("JA1XYZ", "20240101", "0000"),
       2},
      {"no header, text after the last record", qso("JA1ABC", "20240101", "0000") + "end\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LogRecord> records;
    ASSERT_EQ(errorText(readAdi(c.text, ReadOptions(), records)), "");
    EXPECT_EQ(records.size(), c.records);
  }
}

TEST(ReadAdi, BadInputNamesItsLine) {
  struct Case {
    std::string text;
    const char* place;
    const char* reason;
    // Set where the message depends on the text stopping right there. With more text behind it, a
    // field that ran past the end might find enough bytes, and an empty log would no longer be
    // empty.
    bool endMatters = false;  // else read once more with text after it, away from the end
  };
  const std::string date = field("QSO_DATE", "20240101");
  const std::string time = field("TIME_ON", "0000");
  // The line is that of the tag at fault, or of the record's first field when the EOR is missing.
  // The limit is tested from both sides: a length of 65537 is refused as too long, while 65536 is
  // allowed and fails only because the file ends first. In the case with length 12, hi, the eor
  // tag and the line end make 8 bytes, so the field would swallow 4 bytes of the next record.
  const Case cases[] = {
      {"<CALL:6 JA1ABC\n<EOR>\n", "line 1", "the tag <CALL has no >"},
      {"<EOH>\r\n\r\n<CALL:6>JA1ABC<EOR", "line 3", "the tag <EOR has no >"},
      {"<CALL:6>JA1ABC\n<EOR >\n", "line 2", "the tag <EOR has no >"},
      {"<CALL", "line 1", "the tag <CALL has no >"},
      {"\n<CALL:x>JA1ABC<EOR>", "line 2", "the length of the CALL field is not a number"},
      {"<CALL:>JA1ABC<EOR>", "line 1", "the length of the CALL field is not a number"},
      {"<CALL:-6>JA1ABC<EOR>", "line 1", "the length of the CALL field is not a number"},
      {"<CALL:6 >JA1ABC<EOR>", "line 1", "the length of the CALL field is not a number"},
      {"<CALL:7>JA1ABC", "line 1", "the CALL field runs past the end of the file", true},
      {"<CALL:99999999999999999999999999>JA1ABC<EOR>", "line 1",
       "the CALL field is longer than 65536 bytes"},
      // a length past the longest field is not read on, however long the file
      {std::string("<EOH>\n<COMMENT:65537>").append(70000, 'x'), "line 2",
       "the COMMENT field is longer than 65536 bytes"},
      {"<EOH>\n<COMMENT:65536>xxxxxxxxxx", "line 2",
       "the COMMENT field runs past the end of the file", true},
      {qso("JA1ABC", "20240101", "0000") + "<COMMENT:200>" + std::string(199, 'x'), "line 2",
       "the COMMENT field runs past the end of the file", true},
      {std::string("\n") + field("CALL", "JA1ABC") + "\n" + date + "\n" + time + "\n", "line 2",
       "the record does not end with <EOR>"},
      {"<EOR>", "line 1", "an <EOR> without fields before it"},
      {"", "line 1", "no QSO record (<EOR>) in the log", true},
      {"just a header\n<EOH>\n", "line 3", "no QSO record (<EOR>) in the log", true},
      // two records are never read as one: a length that runs past the record's <EOR>, or a
      // field given twice because an <EOR> is missing
      {qso("JA1ABC", "20240101", "0000") + "<COMMENT:12>hi<eor>\n" +
           qso("JA1XYZ", "20240101", "0001"),
       "line 2", "the length 12 of the COMMENT field runs past the <EOR> of its record"},
      {field("CALL", "JA1ABC") + field("COMMENT", "x<EOR>") + qso("JA1XYZ", "20240101", "0001"),
       "line 1", "the length 6 of the COMMENT field runs past the <EOR> of its record"},
      {field("CALL", "JA1ABC") + date + time + "\n" + qso("JA1XYZ", "20240101", "0001"), "line 2",
       "a second CALL field in the record: its <EOR> is missing, or its lengths are wrong"},
      {qso("JA1ABC", "20240101", "0000", "<time_on:4>0001"), "line 1",
       "a second time_on field in the record: its <EOR> is missing, or its lengths are wrong"},
  };
  // The tags near the end of a file are read another way than the others: each case is read
  // as it is and, where its end does not matter, with text after it.
  const std::string after = std::string(1, '\n') + std::string(40, ' ') + "end of the log\n";
  for (const Case& c : cases) {
    for (const std::string& text : {c.text, c.endMatters ? c.text : c.text + after}) {
      SCOPED_TRACE(text);
      std::vector<LogRecord> records;
      EXPECT_EQ(errorText(readAdi(text, ReadOptions(), records)),
                std::string(c.place) + ": " + c.reason);
    }
  }
}

// A time, date, band or mode that is none flags its QSO alone: the record is kept, the field
// marked bad with the text the record had, and the records after it are read.
TEST(ReadAdi, ABadFieldMarksItsQsoAlone) {
  struct Case {
    std::string record;
    BadField bad;
    const char* shown;
  };
  // A missing date or time is shown as an empty text, since there is nothing to quote. Values are
  // quoted without the blanks around them, and a mode comes back in capitals, so olivia is shown
  // as OLIVIA while 60m stays as written. Seconds are checked although they are dropped later:
  // 123460 is refused, and so is 12345, which has neither four nor six digits.
  const std::string call = field("CALL", "JA1ABC");
  const std::string date = field("QSO_DATE", "20240101");
  const std::string time = field("TIME_ON", "0000");
  const Case cases[] = {
      {call + time + "<EOR>", BadField::time, ""},
      {call + date + "<EOR>", BadField::time, ""},
      {qso("JA1ABC", "2024O101", "0000"), BadField::time, "2024O101"},
      {qso("JA1ABC", "20240230", "0000"), BadField::time, "20240230"},
      {qso("JA1ABC", "20241301", "0000"), BadField::time, "20241301"},
      {qso("JA1ABC", "2024011", "0000"), BadField::time, "2024011"},
      {qso("JA1ABC", "20240101", "2400"), BadField::time, "2400"},
      {qso("JA1ABC", "20240101", " 12:3 "), BadField::time, "12:3"},
      {qso("JA1ABC", "20240101", "12345"), BadField::time, "12345"},
      {qso("JA1ABC", "20240101", "123460"), BadField::time, "123460"},
      {qso("JA1ABC", "20240101", ""), BadField::time, ""},
      // the time is told before the band and the mode, as the checker tells them
      {qso("JA1ABC", "20240101", "x", field("BAND", "60m") + field("MODE", "RTTY")), BadField::time,
       "x"},
      {qso("JA1ABC", "20240101", "0000", field("BAND", "60m") + field("MODE", "RTTY")),
       BadField::band, "60m"},
      {qso("JA1ABC", "20240101", "0000", field("FREQ", "5.3570")), BadField::band, "5.3570"},
      {qso("JA1ABC", "20240101", "0000", field("BAND", "20m") + field("MODE", "RTTY")),
       BadField::mode, "RTTY"},
      {qso("JA1ABC", "20240101", "0000", field("BAND", "20m") + field("MODE", "olivia")),
       BadField::mode, "OLIVIA"},
      {qso("JA1ABC", "20240101", "0000", field("BAND", "20m") + field("MODE", "CW")),
       BadField::none, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    std::vector<LogRecord> records;
    // The good record behind the bad one shows that reading goes on. The error text must stay
    // empty, because a bad value is a matter of the record and not of the file.
    ASSERT_EQ(
        errorText(readAdi(c.record + qso("JA1XYZ", "20240101", "0001"), ReadOptions(), records)),
        "");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].bad, c.bad);
    EXPECT_EQ(shownText(records[0]), c.shown);
    EXPECT_STREQ(records[1].fields.call, "JA1XYZ    ");
  }
}

TEST(ReadAdi, EveryByteOfATagName) {
  // A name is a letter, then letters, digits and '_'. Any other byte ends it: a tag of a name
  // and no ':' or '>' after it has no '>'; after a lone '<' the byte is text, and so is what
  // follows; a '>' ends a tag without a length, of no meaning, the rest again text.
  const std::string names[] = {"TIME_ON", "APP_TELVOR_TEST", "Srx"};
  for (const std::string& name : names) {
    for (std::size_t at = 0; at < name.size(); ++at) {
      // The 256 values include the byte already there, so the unchanged name is covered too.
      // TIME_ON spoiled into another name leaves the record without a time, which marks the QSO
      // but is no read error, so an empty error text is right there as well.
      for (int byte = 0; byte < 256; ++byte) {
        std::string changed = name;
        changed[at] = static_cast<char>(byte);
        const char c = changed[at];
        // Written as plain ranges so that the answer does not depend on the locale. Where char is
        // signed, bytes above 127 are negative here and fall outside them. The position matters: a
        // digit or an underscore counts only after the first character.
        const bool nameByte = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (at > 0 && ((c >= '0' && c <= '9') || c == '_'));
        // The blanks at the end keep the tag away from the end of the text, where tags are read in
        // another way.
        const std::string text = field("CALL", "JA1ABC") + field("QSO_DATE", "20240101") + "<" +
                                 changed + ":4>0000<EOR>\n" + std::string(30, ' ');
        SCOPED_TRACE(name + " with byte " + std::to_string(byte) + " at " + std::to_string(at));
        std::vector<LogRecord> records;
        const std::string error = errorText(readAdi(text, ReadOptions(), records));
        if (nameByte || at == 0 || c == '>') {
          EXPECT_EQ(error, "");
        } else if (c == ':') {
          // A colon in place of the underscore of TIME_ON gives the name TIME with the length
          // ON:4, which is no number. The name in the message stops where the changed byte stands.
          EXPECT_EQ(error,
                    "line 1: the length of the " + name.substr(0, at) + " field is not a number");
        } else {
          // A blank in the same place ends the name after TIME with neither a colon nor a closing
          // bracket next, so the message names the tag TIME.
          EXPECT_EQ(error, "line 1: the tag <" + name.substr(0, at) + " has no >");
        }
      }
    }
  }
}

TEST(ReadAdi, KnownNamesInAnyCaseOnly) {
  // TIME_ON in any case sets the time; a name that differs in one byte is another field.
  struct Case {
    const char* name;
    const char* time;
  };
  const Case cases[] = {
      {"TIME_ON", "2100"},  {"time_on", "2100"}, {"TiMe_oN", "2100"},
      {"TIME_ONX", "    "}, {"TIME0ON", "    "}, {"XTIME_ON", "    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TIME_O comes first with another time, so a comparison that accepted a shorter name would
    // show 1200 for its 0300. The right field gives 1200 UTC, which is 2100 with the default
    // offset.
    const std::string text = field("CALL", "JA1ABC") + field("QSO_DATE", "20240101") +
                             field("TIME_O", "0300") + std::string("<") + c.name +
                             ":4>1200<EOR>\n" + std::string(30, ' ');
    std::vector<LogRecord> records;
    ASSERT_EQ(errorText(readAdi(text, ReadOptions(), records)), "");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].fields.time, c.time);
  }
}

// Either sign is enough, and the text may be just the head of a file: the COMMENT with length 5000
// counts although its data is cut off. A byte order mark and blank lines before the first tag are
// passed over. A tag without a length, as in XML, is not a field tag.
TEST(LooksLikeAdi, AHeaderEndOrAFirstFieldTag) {
  EXPECT_TRUE(looksLikeAdi("Validation data\n<ADIF_VER:5>3.1.0\n<eoh>\n"));
  EXPECT_TRUE(looksLikeAdi("\xEF\xBB\xBF\r\n<CALL:6>JA1ABC"));
  EXPECT_TRUE(looksLikeAdi("<COMMENT:5000>cut here"));
  EXPECT_FALSE(looksLikeAdi("<?xml version=\"1.0\"?>\n<ADX>"));
  EXPECT_FALSE(looksLikeAdi("mon day time  callsign      sent         rcvd      multi"));
  EXPECT_FALSE(looksLikeAdi("<CALL>JA1ABC</CALL>"));
  EXPECT_FALSE(looksLikeAdi(""));
}

// A log whose text is UTF-8 hands on its call and received exchange in CP932, as ADX does;
// one in CP932, or read as CP932, keeps its bytes.
TEST(ReadAdi, AUtf8LogIsReadInCp932) {
  const std::string utf8Call = "JA1\xEF\xBC\xA1";          // JA1Ａ
  const std::string utf8Srx = "\xE6\x9D\xB1\xE4\xBA\xAC";  // 東京
  struct Case {
    const char* what;
    std::string call, srx;
    LogEncoding encoding;
    const char* fieldsCall;
    const char* exchange;
  };
  // Both texts shrink when converted, and the padding follows the new length in bytes. The call
  // goes from 6 bytes to 5 and gets 5 blanks, while the same call read as CP932 keeps its 6 bytes
  // and gets 4. The two characters of the exchange become 4 bytes behind 2 blanks.
  const Case cases[] = {
      {"UTF-8, told by its bytes", utf8Call, utf8Srx, LogEncoding::detect, "JA1\x82\x60     ",
       "  \x93\x8C\x8B\x9E"},
      {"CP932 stays", "JA1\x82\x60", "\x93\x8C\x8B\x9E", LogEncoding::detect, "JA1\x82\x60     ",
       "  \x93\x8C\x8B\x9E"},
      {"--log-encoding=cp932", utf8Call, "13", LogEncoding::cp932, "JA1\xEF\xBC\xA1    ", "    13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadOptions options;
    options.encoding = c.encoding;
    std::vector<LogRecord> records;
    ASSERT_EQ(
        errorText(readAdi("<EOH>\n" + qso(c.call, "20240101", "0000", field("SRX_STRING", c.srx)),
                          options, records)),
        "");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].fields.call, c.fieldsCall);
    EXPECT_STREQ(records[0].exchange, c.exchange);
  }
}

}  // namespace
}  // namespace telvor
