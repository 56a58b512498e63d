#include "log/field_decoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "model/records.h"

namespace telvor {
namespace {

// The tables below write a value a decoder cannot give as 255.
constexpr std::uint8_t kInvalid = 255;

template <typename T>
int orInvalid(const std::optional<T>& value) {
  return value ? int{*value} : int{kInvalid};
}

// A field as cut from its line, shown with its NUL bytes.
template <std::size_t kSize>
std::string shown(const char (&field)[kSize]) {
  std::string text = "'";
  for (std::size_t i = 0; i + 1 < kSize; ++i)
    text += field[i] == '\0' ? std::string("\\0") : std::string(1, field[i]);
  return text + "'";
}

// A field of random characters from the given ones.
template <std::size_t kSize>
void randomField(std::mt19937& random, const std::string& characters, char (&field)[kSize]) {
  for (std::size_t i = 0; i + 1 < kSize; ++i) field[i] = characters[random() % characters.size()];
  field[kSize - 1] = '\0';
}

TEST(DecodeTime, HourIndexFromTheStartHourAndSlotFromTheTensOfMinutes) {
  struct Case {
    char field[5];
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
    // Either part out of range makes the whole time invalid.
    const std::optional<QsoTime> time = decodeTime(c.field, c.startHour);
    const bool valid = c.hourIndex != kInvalid && c.slot != kInvalid;
    ASSERT_EQ(time.has_value(), valid) << shown(c.field) << " start " << int(c.startHour);
    if (!time) continue;
    EXPECT_EQ(time->hourIndex, c.hourIndex) << shown(c.field) << " start " << int(c.startHour);
    EXPECT_EQ(time->slot, c.slot) << shown(c.field) << " start " << int(c.startHour);
  }
}

TEST(DecodeMultiMark, AnyNonBlankOfTheSixCharactersMarks) {
  EXPECT_FALSE(decodeMultiMark("      "));
  EXPECT_TRUE(decodeMultiMark("0     "));
  EXPECT_TRUE(decodeMultiMark("     X"));
  EXPECT_TRUE(decodeMultiMark("  12  "));
  EXPECT_TRUE(decodeMultiMark("\t     "));  // only the space is a blank
  const char nulFirst[7] = {'\0', ' ', ' ', ' ', ' ', ' ', '\0'};
  EXPECT_TRUE(decodeMultiMark(nulFirst));  // a NUL of the log is no blank either
}

TEST(DecodeBand, EveryBandTextOfTheTable) {
  const char fields[kBandCount][5] = {" 1.9", " 3.5", "   7", "  14", "  21", "  28",
                                      "  50", " 144", " 430", "1200", "2400", "5600",
                                      " 10G", " 3.8", "  10", "  18", "  24"};
  for (int band = 0; band < kBandCount; ++band) {
    const BandIndex withExtras = static_cast<BandIndex>(band);
    const BandIndex withoutExtras = band < kMainBandCount ? withExtras : kInvalid;
    EXPECT_EQ(orInvalid(decodeBand(fields[band], false)), withoutExtras) << shown(fields[band]);
    EXPECT_EQ(orInvalid(decodeBand(fields[band], true)), withExtras) << shown(fields[band]);
  }
}

TEST(DecodeBand, BlanksAnywhereAreIgnoredOtherSpellingsAreInvalid) {
  struct Case {
    char field[5];
    BandIndex band;
  };
  const Case cases[] = {
      {"14  ", 3},
      {" 1 4", 3},
      {"1 .9", 0},
      {"10G ", 12},
      {"10 G", 12},
      {"10g ", kInvalid},
      {"  07", kInvalid},
      {" 7.0", kInvalid},
      {"    ", kInvalid},
      {"  1G", kInvalid},
      {"14\t ", kInvalid},
      {"1440", kInvalid},
      {{' ', '2', '1', '\0', '\0'}, 4},  // a NUL ends the text
      {{'2', '\0', '1', ' ', '\0'}, kInvalid},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orInvalid(decodeBand(c.field, false)), c.band) << shown(c.field);
    EXPECT_EQ(orInvalid(decodeBand(c.field, true)), c.band) << shown(c.field);
  }
  // 10 MHz needs the extra bands; 10 GHz never does.
  EXPECT_EQ(orInvalid(decodeBand("  10", false)), kInvalid);
  EXPECT_EQ(orInvalid(decodeBand("  10", true)), 14);
}

TEST(DecodeMode, FourModesBlanksIgnoredCaseCounts) {
  struct Case {
    char field[4];
    std::uint8_t mode;
  };
  const Case cases[] = {
      {"CW ", kModeCw},
      {" CW", kModeCw},
      {"C W", kModeCw},
      {"SSB", kModeSsb},
      {"FM ", kModeFm},
      {" AM", kModeAm},
      {"cw ", kInvalid},
      {"USB", kInvalid},
      {"RTT", kInvalid},
      {"   ", kInvalid},
      {"C  ", kInvalid},
      {"CWW", kInvalid},
      {"SS ", kInvalid},
      {"AM\t", kInvalid},
      {"S B", kInvalid},
      {"F M", kModeFm},
      {{'C', 'W', '\0', '\0'}, kModeCw},
      {{'F', '\0', 'M', '\0'}, kInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(orInvalid(decodeMode(c.field)), c.mode) << shown(c.field);
}

// The band and mode texts as a reader of the log would take them: the characters before any
// NUL, without their blanks, looked up in the table.
std::string withoutBlanks(const char* field, std::size_t width) {
  std::string text;
  for (std::size_t i = 0; i < width && field[i] != '\0'; ++i)
    if (field[i] != ' ') text += field[i];
  return text;
}

TEST(DecodeBand, RandomFieldsDecodeAsTheirTextsWithoutBlanks) {
  std::mt19937 random(4711);
  const char characters[] = {' ', ' ', ' ', '0', '1', '2', '3', '4', '5',
                             '6', '7', '8', '9', '.', 'G', 'g', '\0'};
  for (int trial = 0; trial < 200000; ++trial) {
    char field[5];
    randomField(random, std::string(characters, sizeof characters), field);
    if (trial % 2 == 0) {
      // A band text of the table, its characters in order among blanks anywhere.
      std::string text = kBands[random() % kBandCount].logText;
      while (text.size() < 4) text.insert(random() % (text.size() + 1), 1, ' ');
      std::memcpy(field, text.data(), 4);
    }
    const std::string text = withoutBlanks(field, 4);
    for (const bool extraBands : {false, true}) {
      BandIndex expected = kInvalid;
      for (int band = 0; band < (extraBands ? kBandCount : kMainBandCount); ++band)
        if (text == kBands[band].logText) expected = static_cast<BandIndex>(band);
      ASSERT_EQ(orInvalid(decodeBand(field, extraBands)), expected)
          << shown(field) << " " << extraBands;
    }
  }
}

TEST(DecodeMode, RandomFieldsDecodeAsTheirTextsWithoutBlanks) {
  std::mt19937 random(815);
  const char characters[] = {' ', ' ', 'C', 'W', 'S', 'B', 'F', 'M', 'A', '\0', 'c'};
  for (int trial = 0; trial < 100000; ++trial) {
    char field[4];
    randomField(random, std::string(characters, sizeof characters), field);
    const std::string text = withoutBlanks(field, 3);
    std::uint8_t expected = kInvalid;
    if (text == "CW") expected = kModeCw;
    if (text == "SSB") expected = kModeSsb;
    if (text == "FM") expected = kModeFm;
    if (text == "AM") expected = kModeAm;
    ASSERT_EQ(orInvalid(decodeMode(field)), expected) << shown(field);
  }
}

TEST(DecodePoints, LeadingDigitRequiredSecondOnlyWhenADigit) {
  struct Case {
    char field[3];
    std::uint8_t points;
  };
  const Case cases[] = {
      {"10", 10}, {"05", 5}, {"5 ", 5},        {" 5", kInvalid}, {"00", 0},
      {"99", 99}, {"1X", 1}, {"  ", kInvalid}, {"X1", kInvalid}, {"0 ", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(orInvalid(decodePoints(c.field)), c.points) << shown(c.field);
}

// The station's identity worked out plainly, step by step: the characters up to a NUL, the
// blanks dropped, the trailing "/" characters stripped, then the longest of the parts between
// "/" characters, the first among equals.
std::string referenceReducedCall(const char (&field)[kCallSize]) {
  // Every column but the blanks, a NUL byte among them one of the call's characters.
  std::string text;
  for (std::size_t i = 0; i < kCallSize - 1; ++i)
    if (field[i] != ' ') text += field[i];
  while (!text.empty() && text.back() == '/') text.pop_back();
  std::string longest;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    if (end - start > longest.size()) longest = text.substr(start, end - start);
    if (end == text.size()) break;
    start = end + 1;
  }
  return longest;
}

// The key of a reduced call, as the station table's index must get it.
CallKey keyOf(const std::string& reduced) { return callKey(reduced); }

void expectReducedAs(const char (&field)[kCallSize], const std::string& reduced) {
  const CallKey key = reduceCall(field);
  EXPECT_EQ(std::string(key.text, std::min(reduced.size(), CallKey::kSize)), reduced)
      << shown(field);
  // NUL-filled after the call, so that the index compares keys as words.
  EXPECT_EQ(std::memcmp(key.text, keyOf(reduced).text, CallKey::kSize), 0) << shown(field);
  EXPECT_EQ(key.hash, keyOf(reduced).hash) << shown(field);
}

TEST(ReduceCall, BlanksThenPortableDesignators) {
  struct Case {
    char field[kCallSize];  // ten characters, as cut from the line
    const char* reduced;
  };
  const Case cases[] = {
      {"JA1ABC    ", "JA1ABC"},
      {"JA1ABC/1  ", "JA1ABC"},
      {"JA1ABC/P  ", "JA1ABC"},
      {"KH0/JA1ABC", "JA1ABC"},
      {"JA1ABC/   ", "JA1ABC"},
      {"    JA1ABC", "JA1ABC"},
      {"JA1 ABC   ", "JA1ABC"},
      {"JA1ABC / 1", "JA1ABC"},
      {"/P        ", "P"},
      {"AB/CD     ", "AB"},
      {"A//BC     ", "BC"},
      {"/         ", ""},
      {"//////////", ""},
      {"          ", ""},
      {"ja1abc    ", "ja1abc"},
      {"JA1ABCDEFG", "JA1ABCDEFG"},
      {"JA1AB/JA1A", "JA1AB"},
      {"//AB//CDE/", "CDE"},
      // Characters after the blanks of a call belong to it: not another station's call.
      {"JA1ABC  12", "JA1ABC12"},
      {"JA1ABC   X", "JA1ABCX"},
      {"JA1ABCDE 1", "JA1ABCDE1"},
      {"JA1ABCDEF1", "JA1ABCDEF1"},
      {"JA1 A    B", "JA1AB"},
      {"JA1ABCD  /", "JA1ABCD"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(std::strlen(c.field), 10u);
    expectReducedAs(c.field, c.reduced);
    EXPECT_EQ(referenceReducedCall(c.field), c.reduced) << shown(c.field);
  }
}

// Fields as cut from a line of a log with NUL bytes: a NUL is a character of the call like any
// other, so that calls that differ after one stay apart.
TEST(ReduceCall, ANulInTheFieldIsACharacterOfTheCall) {
  struct Case {
    char field[kCallSize];
    std::string reduced;
  };
  const Case cases[] = {
      {{'J', 'A', '1', '\0', 'B', 'C', ' ', ' ', ' ', ' ', '\0'}, std::string("JA1\0BC", 6)},
      {{'J', 'A', '1', '\0', 'X', 'Y', ' ', ' ', ' ', ' ', '\0'}, std::string("JA1\0XY", 6)},
      {{'\0', 'A', '1', 'A', 'B', 'C', ' ', ' ', ' ', ' ', '\0'}, std::string("\0A1ABC", 6)},
      {{'J', 'A', '1', 'A', 'B', 'C', 'D', 'E', 'F', '\0', '\0'}, std::string("JA1ABCDEF\0", 10)},
      {{'J', 'A', '/', '1', 'A', 'B', 'C', '\0', '/', 'X', '\0'}, std::string("1ABC\0", 5)},
  };
  for (const Case& c : cases) expectReducedAs(c.field, c.reduced);
}

// A NUL after the call's last character, or between two parts, is one of its characters too:
// the station table keeps the two calls apart as two stations.
TEST(ReduceCall, CallsThatDifferByANulAreTwoStations) {
  struct Pair {
    char first[kCallSize];
    char second[kCallSize];
    bool sameStation;
  };
  const Pair pairs[] = {
      {{'J', 'A', '1', 'A', 'B', 'C', '\0', ' ', ' ', ' ', '\0'},
       {'J', 'A', '1', 'A', 'B', 'C', ' ', ' ', ' ', ' ', '\0'},
       false},
      {{'J', 'A', '1', 'A', 'B', 'C', ' ', ' ', ' ', '\0', '\0'},
       {'J', 'A', '1', 'A', 'B', 'C', ' ', ' ', ' ', ' ', '\0'},
       false},
      {{'J', 'A', '1', 'A', 'B', 'C', '\0', '\0', ' ', ' ', '\0'},
       {'J', 'A', '1', 'A', 'B', 'C', '\0', ' ', ' ', ' ', '\0'},
       false},
      {{'J', 'A', '1', 'A', 'B', 'C', '/', '1', '\0', ' ', '\0'},
       {'J', 'A', '1', 'A', 'B', 'C', '/', '1', ' ', ' ', '\0'},
       true},  // the NUL is in the shorter part, which the station's identity leaves out
      {{'J', 'A', '1', 'A', 'B', 'C', '\0', '/', '1', ' ', '\0'},
       {'J', 'A', '1', 'A', 'B', 'C', '/', '1', ' ', ' ', '\0'},
       false},
      {{' ', 'J', 'A', '1', 'A', 'B', 'C', '\0', ' ', ' ', '\0'},
       {'J', 'A', '1', 'A', 'B', 'C', ' ', '\0', ' ', ' ', '\0'},
       true},  // blanks are no characters, wherever they stand
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(shown(pair.first) + " and " + shown(pair.second));
    StationTable table;
    const auto add = [&table](const char(&field)[kCallSize]) {
      return findOrAddStation(table, reduceCall(field), {field, kCallSize - 1},
                              [](const char*) { return std::int16_t{0}; });
    };
    const StationRecord* first = add(pair.first);
    const StationRecord* second = add(pair.second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(table.count, pair.sameStation ? 1u : 2u);
    EXPECT_EQ(findStation(table, reduceCall(pair.first))->number, 1u);
    EXPECT_EQ(findStation(table, reduceCall(pair.second))->number, pair.sameStation ? 1u : 2u);
  }
}

TEST(ReduceCall, RandomFieldsReduceAsThePlainSteps) {
  std::mt19937 random(1997);
  // Blanks and slashes anywhere, now and then a NUL byte or a byte above 127.
  const char characters[] = {' ', ' ', ' ', '/', '/', 'J', 'A', '1', 'B', '0', 'P', '\0', '\xC0'};
  for (int trial = 0; trial < 300000; ++trial) {
    char field[kCallSize];
    randomField(random, std::string(characters, sizeof characters), field);
    if (trial % 3 == 0) {
      // The usual shape: a call, then blanks, now and then a few characters after them.
      const std::size_t length = 1 + random() % 10;
      std::fill(field + length, field + 10, ' ');
      if (random() % 2 == 0) field[random() % 10] = characters[random() % sizeof characters];
    }
    expectReducedAs(field, referenceReducedCall(field));
    if (testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace telvor
