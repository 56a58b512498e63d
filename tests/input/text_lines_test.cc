#include "input/text_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "input/field_text.h"

namespace telvor {
namespace {

using namespace std::string_literals;

std::vector<std::string> splitPlainly(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : line) {
    if (c == ' ' || c == '\t') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

// The split works on words of 8 and 16 bytes and on 64 bytes at a time: lines of every length
// around those, with fields across every boundary, against a plain split.
TEST(TextLines, SplitFieldsAgreesWithAPlainSplit) {
  std::mt19937 random(15);
  const char bytes[] = {' ', ' ', '\t', 'A', '1', '\x83', '\0', '\r'};
  for (int round = 0; round < 20000; ++round) {
    std::string line(random() % 200, ' ');
    for (char& c : line) c = bytes[random() % sizeof bytes];
    // the line's bytes in a buffer of their own, so that a read past its end is seen
    const std::vector<char> own(line.begin(), line.end());
    const std::string_view view(own.data(), own.size());
    const std::size_t capacity = random() % 20;
    std::string_view fields[20];
    const std::size_t count = splitFields(view, fields, capacity);
    const std::vector<std::string> expected = splitPlainly(line);
    ASSERT_EQ(count, expected.size()) << line;
    for (std::size_t i = 0; i < count && i < capacity; ++i) ASSERT_EQ(fields[i], expected[i]);
  }
}

TEST(TextLines, LinesWithoutTheirEnds) {
  struct Case {
    std::string file;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\rb\n", {"a\rb"}},
      {"\xEF\xBB\xBF"
       "a\n",
       {"a"}},
      {"a\nb\x1A\nc\n", {"a", "b"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    LineCursor cursor = startLines(c.file);
    std::vector<std::string> lines;
    std::string_view line;
    while (nextLine(cursor, line)) lines.emplace_back(line);
    EXPECT_EQ(lines, c.lines) << c.file;
    EXPECT_EQ(cursor.lineNumber, static_cast<Count>(c.lines.size()));
  }
}

// The Gregorian calendar: month lengths, and 29 February in years divisible by 4 but not by
// 100, unless by 400.
TEST(TextLines, CalendarDays) {
  struct Case {
    QsoDate date;
    bool day;
  };
  const Case cases[] = {
      {{2024, 2, 29}, true},  {{2023, 2, 29}, false}, {{2023, 2, 28}, true},
      {{1900, 2, 29}, false}, {{2100, 2, 29}, false}, {{2000, 2, 29}, true},
      {{2023, 4, 31}, false}, {{2023, 4, 30}, true},  {{2023, 12, 31}, true},
      {{2023, 1, 32}, false}, {{2023, 1, 0}, false},  {{2023, 0, 1}, false},
      {{2023, 13, 1}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isCalendarDay(c.date), c.day)
        << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

// Texts that share a memo place, or differ only in length or a NUL byte, each keep their own
// field however often they come back.
TEST(TextLines, AMemoGivesWhatItsTextGives) {
  std::mt19937 random(7);
  const std::string texts[] = {"14",        "14 ", "14\0"s,    "7",  " 7",  "1.9",
                               "1200",      "10G", "14MHz",    "CW", "SSB", "12345678",
                               "123456789", "",    "430     ", "x",  "\x83"};
  FieldMemo<5> memo;
  int computed = 0;
  const auto compute = [&computed](std::string_view text, char(&field)[5]) {
    ++computed;
    putRight(field, text.substr(0, 4));
    return text.size() % 2 == 0;
  };
  for (int round = 0; round < 2000; ++round) {
    const std::string& text = texts[random() % std::size(texts)];
    const auto& entry = memoField(memo, text, compute);
    char expected[5];
    putRight(expected, std::string_view(text).substr(0, 4));
    ASSERT_EQ(std::string(entry.field, 4), std::string(expected, 4)) << text;
    ASSERT_EQ(entry.taken, text.size() % 2 == 0) << text;
  }
  EXPECT_LT(computed, 1000);
}

}  // namespace
}  // namespace telvor
