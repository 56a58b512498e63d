/*
 * Checks the edit count between two call signs and its cap: a count above the given limit comes
 * back as the limit plus one.
 */
#include "crosscheck/call_edits.h"

#include <gtest/gtest.h>

#include <string>

namespace telvor {
namespace {

TEST(CallEdits, CountsChangesAdditionsDropsAndSwaps) {
  struct Case {
    const char* a;
    const char* b;
    int edits;  // with at most 2
  };
  // CA to ABC exceeds 2: swapping to AC and then inserting B between the swapped letters does not
  // count as two edits.
  const Case cases[] = {
      {"JA1ABC", "JA1ABC", 0}, {"JA1ABC", "JA1ABD", 1},
      {"JA1ABC", "JA1AB", 1},  {"JA1ABC", "JA1ABCD", 1},
      {"JA1ABC", "JA1BAC", 1}, {"JA1ABC", "AJ1ABC", 1},
      {"JA1ABC", "JA1BCA", 2}, {"JA1ABC", "JA1ABC/1", 2},
      {"JA1ABC", "JA1XYZ", 3}, {"", "AB", 2},
      {"", "ABC", 3},          {"CA", "ABC", 3},
      {"JA1ABC", "7K1ABC", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(callEdits(c.a, c.b, 2), c.edits) << c.a << " " << c.b;
    EXPECT_EQ(callEdits(c.b, c.a, 2), c.edits) << c.b << " " << c.a;
  }
  EXPECT_EQ(callEdits("JA1XYZ", "JA1ABC", 5), 3);
}

// Past the longest compared length even equal texts give the limit plus one; exactly at that
// length they are still compared.
TEST(CallEdits, LongTextsAreNoCalls) {
  const std::string longCall(kLongestComparedCall + 1, 'A');
  EXPECT_EQ(callEdits(longCall, longCall, 2), 3);
  const std::string longest(kLongestComparedCall, 'A');
  EXPECT_EQ(callEdits(longest, longest.substr(1), 2), 1);
}

}  // namespace
}  // namespace telvor
