#include "log/field_decoders.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/records.h"

namespace telvor {
namespace {

TEST(DecodeDigit, OnlyTheTenDigitsHaveAValue) {
  for (int c = 0; c < 256; ++c) {
    const std::uint8_t expected =
        c >= '0' && c <= '9' ? static_cast<std::uint8_t>(c - '0') : kInvalid;
    EXPECT_EQ(decodeDigit(static_cast<char>(c)), expected) << "byte " << c;
  }
}

TEST(RemoveBlanks, DropsSpacesOnlyAndEndsTheCopy) {
  char destination[16];
  std::memset(destination, 'x', sizeof destination);
  removeBlanks(" J A\t1 ", destination);
  EXPECT_STREQ(destination, "JA\t1");
  removeBlanks("    ", destination);
  EXPECT_STREQ(destination, "");
}

TEST(DecodeTime, HourIndexFromTheStartHourAndSlotFromTheTensOfMinutes) {
  struct Case {
    const char* field;
    std::uint8_t startHour;
    std::uint8_t hourIndex;
    std::uint8_t slot;
  };
  const Case cases[] = {
      {"2100", 21, 0, 0},
      {"2059", 21, 23, 5},
      {"0000", 21, 3, 0},
      {"0905", 21, 12, 0},
      {"2350", 21, 2, 5},
      {"215X", 21, 0, 5},  // the units of the minutes are never looked at
      {"215 ", 21, 0, 5},
      {"2400", 21, kInvalid, 0},
      {"9900", 21, kInvalid, 0},
      {"2360", 21, 2, kInvalid},
      {"2390", 21, 2, kInvalid},
      {" 905", 21, kInvalid, kInvalid},  // a blank is not a digit
      {"2 05", 21, kInvalid, kInvalid},
      {"21 5", 21, kInvalid, kInvalid},  // a bad tens of minutes spoils the hour too
      {"    ", 21, kInvalid, kInvalid},
      {"\xB2"
       "100",
       21, kInvalid, kInvalid},
      {"0000", 0, 0, 0},
      {"2359", 0, 23, 5},
      {"1230", 0, 12, 3},
      {"0000", 23, 1, 0},
      {"2259", 23, 23, 5},
  };
  for (const Case& c : cases) {
    const QsoTime time = decodeTime(c.field, c.startHour);
    EXPECT_EQ(time.hourIndex, c.hourIndex) << "'" << c.field << "' start " << int(c.startHour);
    EXPECT_EQ(time.slot, c.slot) << "'" << c.field << "' start " << int(c.startHour);
  }
}

TEST(DecodeMultiMark, AnyNonBlankOfTheSixCharactersMarks) {
  EXPECT_EQ(decodeMultiMark("      "), 0);
  EXPECT_EQ(decodeMultiMark("0     "), 1);
  EXPECT_EQ(decodeMultiMark("     X"), 1);
  EXPECT_EQ(decodeMultiMark("  12  "), 1);
  EXPECT_EQ(decodeMultiMark("\t     "), 1);  // only the space is a blank
}

TEST(DecodeBand, EveryBandTextOfTheTable) {
  const char* const fields[kBandCount] = {" 1.9", " 3.5", "   7", "  14", "  21", "  28",
                                          "  50", " 144", " 430", "1200", "2400", "5600",
                                          " 10G", " 3.8", "  10", "  18", "  24"};
  for (int band = 0; band < kBandCount; ++band) {
    const BandIndex withExtras = static_cast<BandIndex>(band);
    const BandIndex withoutExtras = band < kMainBandCount ? withExtras : kInvalid;
    EXPECT_EQ(decodeBand(fields[band], 0), withoutExtras) << "'" << fields[band] << "'";
    EXPECT_EQ(decodeBand(fields[band], 1), withExtras) << "'" << fields[band] << "'";
  }
}

TEST(DecodeBand, BlanksAnywhereAreIgnoredOtherSpellingsAreInvalid) {
  struct Case {
    const char* field;
    BandIndex band;
  };
  const Case cases[] = {
      {"14  ", 3},        {" 1 4", 3},        {"1 .9", 0},         {"10G ", 12},
      {"10 G", 12},       {"10g ", kInvalid}, {"  07", kInvalid},  {" 7.0", kInvalid},
      {"    ", kInvalid}, {"  1G", kInvalid}, {"14\t ", kInvalid}, {"1440", kInvalid},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeBand(c.field, 0), c.band) << "'" << c.field << "'";
    EXPECT_EQ(decodeBand(c.field, 1), c.band) << "'" << c.field << "'";
  }
  // 10 MHz needs the extra bands; 10 GHz never does.
  EXPECT_EQ(decodeBand("  10", 0), kInvalid);
  EXPECT_EQ(decodeBand("  10", 1), 14);
}

TEST(DecodeMode, FourModesBlanksIgnoredCaseCounts) {
  struct Case {
    const char* field;
    std::uint8_t mode;
  };
  const Case cases[] = {
      {"CW ", kModeCw},  {" CW", kModeCw},   {"C W", kModeCw},  {"SSB", kModeSsb},
      {"FM ", kModeFm},  {" AM", kModeAm},   {"cw ", kInvalid}, {"USB", kInvalid},
      {"RTT", kInvalid}, {"   ", kInvalid},  {"C  ", kInvalid}, {"CWW", kInvalid},
      {"SS ", kInvalid}, {"AM\t", kInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeMode(c.field), c.mode) << "'" << c.field << "'";
}

TEST(DecodePoints, LeadingDigitRequiredSecondOnlyWhenADigit) {
  struct Case {
    const char* field;
    std::uint8_t points;
  };
  const Case cases[] = {
      {"10", 10}, {"05", 5}, {"5 ", 5},        {" 5", kInvalid}, {"00", 0},
      {"99", 99}, {"1X", 1}, {"  ", kInvalid}, {"X1", kInvalid}, {"0 ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(decodePoints(c.field), c.points) << "'" << c.field << "'";
}

TEST(CallParts, TrailingSlashesAndLongestPartInPlace) {
  struct Case {
    const char* text;
    const char* stripped;
    const char* longest;  // of the stripped text
  };
  const Case cases[] = {
      {"JA1ABC", "JA1ABC", "JA1ABC"},
      {"JA1ABC/", "JA1ABC", "JA1ABC"},
      {"JA1ABC///", "JA1ABC", "JA1ABC"},
      {"JA1ABC/1", "JA1ABC/1", "JA1ABC"},
      {"KH0/JA1ABC", "KH0/JA1ABC", "JA1ABC"},
      {"JA1AB/JA1ABC", "JA1AB/JA1ABC", "JA1ABC"},
      {"/P", "/P", "P"},
      {"AB/CD", "AB/CD", "AB"},
      {"A//BC", "A//BC", "BC"},
      {"//AB//CDE/F", "//AB//CDE/F", "CDE"},
      {"/", "", ""},
      {"////", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    char text[16];
    std::strcpy(text, c.text);
    stripTrailingSlashes(text);
    EXPECT_STREQ(text, c.stripped) << c.text;
    longestCallPart(text);
    EXPECT_STREQ(text, c.longest) << c.text;
  }
  // A leading part that is not stripped is still judged on its own.
  char text[16] = "/AB/";
  longestCallPart(text);
  EXPECT_STREQ(text, "AB");
}

TEST(ReduceCall, BlanksThenPortableDesignators) {
  struct Case {
    const char* field;  // ten characters, as cut from the line
    const char* reduced;
  };
  const Case cases[] = {
      {"JA1ABC    ", "JA1ABC"},     {"JA1ABC/1  ", "JA1ABC"}, {"JA1ABC/P  ", "JA1ABC"},
      {"KH0/JA1ABC", "JA1ABC"},     {"JA1ABC/   ", "JA1ABC"}, {"    JA1ABC", "JA1ABC"},
      {"JA1 ABC   ", "JA1ABC"},     {"JA1ABC / 1", "JA1ABC"}, {"/P        ", "P"},
      {"AB/CD     ", "AB"},         {"A//BC     ", "BC"},     {"/         ", ""},
      {"//////////", ""},           {"          ", ""},       {"ja1abc    ", "ja1abc"},
      {"JA1ABCDEFG", "JA1ABCDEFG"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::strlen(c.field), 10u);
    char destination[kCallSize];
    std::memset(destination, 'x', sizeof destination);
    reduceCall(c.field, destination);
    EXPECT_STREQ(destination, c.reduced) << "'" << c.field << "'";
    // The field as cut from its line gives the same call as the table's key.
    char field[kCallSize];
    std::memcpy(field, c.field, sizeof field);
    const CallKey key = reduceCallField(field);
    EXPECT_STREQ(key.text, c.reduced) << "'" << c.field << "'";
    EXPECT_EQ(key.hash, makeCallKey(c.reduced).hash) << "'" << c.field << "'";
  }
}

// Fields as cut from a line of a log with NUL bytes: the call ends at the first of them.
TEST(ReduceCallField, ANulInTheFieldEndsTheCall) {
  struct Case {
    char field[kCallSize];
    const char* reduced;
  };
  const Case cases[] = {
      {{'J', 'A', '1', '\0', 'B', 'C', ' ', ' ', ' ', ' ', '\0'}, "JA1"},
      {{'\0', 'A', '1', 'A', 'B', 'C', ' ', ' ', ' ', ' ', '\0'}, ""},
      {{'J', 'A', '1', 'A', 'B', 'C', 'D', 'E', 'F', '\0', '\0'}, "JA1ABCDEF"},
      {{'J', 'A', '/', '1', 'A', 'B', 'C', '\0', '/', 'X', '\0'}, "1ABC"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(reduceCallField(c.field).text, c.reduced) << c.reduced;
    char destination[kCallSize];
    reduceCall(c.field, destination);
    EXPECT_STREQ(destination, c.reduced);
  }
}

// The quick band and mode decoding of a cut field against the general one, for the usual
// spellings and for the others it hands on: the same value for every field.
TEST(DecodeFields, QuickSpellingsDecodeAsTheGeneralDecoders) {
  const char* const bands[] = {" 1.9", " 3.5", "   7", "  14", "  21", "  28", "  50",
                               " 144", " 430", "1200", "2400", "5600", " 10G", " 3.8",
                               "  10", "  18", "  24", "7   ", " 7  ", "1.9 ", "10G ",
                               "    ", " 1 9", "  70", "1.90", "  10"};
  for (const char* text : bands) {
    char field[5];
    std::memcpy(field, text, sizeof field);
    for (const std::uint8_t extra : {std::uint8_t{0}, std::uint8_t{1}})
      EXPECT_EQ(decodeBandField(field, extra), decodeBand(text, extra)) << "'" << text << "'";
  }
  char nulBand[5] = {' ', '2', '1', '\0', '\0'};
  EXPECT_EQ(decodeBandField(nulBand, 0), 4);
  const char* const modes[] = {"CW ", "SSB", "FM ", "AM ", " CW", "S B",
                               "cw ", "CWW", "   ", "SS ", "F M"};
  for (const char* text : modes) {
    char field[4];
    std::memcpy(field, text, sizeof field);
    EXPECT_EQ(decodeModeField(field), decodeMode(text)) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace telvor
