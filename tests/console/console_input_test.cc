/*
 * Feeds scripted standard input to readWord and readAnswerKey and checks what they return and what
 * they leave unread. A word ends before the next white space or at the length limit, and the rest
 * stays for the next read. The two share state through the Console: once a word was read, the
 * first answer drops the rest of that word's line, then skips line ends and takes one character. A
 * test that expects a key after a prompt must therefore call readWord first, on the same Console.
 */
#include "console/console_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/std_streams.h"

namespace telvor {
namespace {

constexpr std::size_t kNameLength = 79;

TEST(ReadWord, TakesOneWordLikeTheNamePrompt) {
  struct Case {
    const char* name;
    std::string input;
    std::string word;
    std::string left;  // what the next reads of standard input see
  };
  const Case cases[] = {
      {"plain word and line end", "contest\n", "contest", "\n"},
      {"leading blanks, tabs and line ends skipped", " \t\r\n\n  \v\fcontest rest\n", "contest",
       " rest\n"},
      {"stops at a tab", "contest\tx", "contest", "\tx"},
      {"word at the end of input", "contest", "contest", ""},
      {"only white space", " \n\t\r\n", "", ""},
      {"empty input", "", "", ""},
      {"dots and slashes are part of the word", "../logs.d/contest.log\n", "../logs.d/contest.log",
       "\n"},
      {"bytes above 127 are no white space", "\x8E\x8E\x8C\xB1 x", "\x8E\x8E\x8C\xB1", " x"},
  };
  for (const Case& c : cases) {
    support::ScriptedStdin input(c.input);
    Console console;
    ASSERT_TRUE(input.opened());
    EXPECT_EQ(readWord(console, kNameLength), c.word) << c.name;
    std::string left;
    // Drains the stream to its end, which shows that the white space that ended the word was not
    // consumed.
    for (int ch = std::getchar(); ch != EOF; ch = std::getchar()) left += static_cast<char>(ch);
    EXPECT_EQ(left, c.left) << c.name;
  }
}

// The cut needs no blank: character 80 starts the next word, so "bcd" comes from the second read.
// The fourth finds only the line end and gives an empty text.
TEST(ReadWord, LongWordIsCutAtTheLimitAndTheRestStaysUnread) {
  const std::string first(kNameLength, 'a');
  support::ScriptedStdin input("  " + first + "bcd efg\n");
  Console console;
  EXPECT_EQ(readWord(console, kNameLength), first);
  EXPECT_EQ(readWord(console, kNameLength), "bcd");
  EXPECT_EQ(readWord(console, kNameLength), "efg");
  EXPECT_EQ(readWord(console, kNameLength), "");
}

// With the limit reached exactly, the blank must still be there for the next reader.
TEST(ReadWord, WordOfExactlyTheLimitLeavesTheBlankBehindIt) {
  const std::string word(kNameLength, 'z');
  support::ScriptedStdin input(word + " next");
  Console console;
  EXPECT_EQ(readWord(console, kNameLength), word);
  EXPECT_EQ(std::getchar(), ' ');
}

TEST(ReadAnswerKey, AfterThePromptTheRestOfItsLineIsDiscarded) {
  struct Case {
    const char* name;
    std::string input;
    int key;
  };
  const Case cases[] = {
      {"key on the next line", "contest\ny\n", 'y'},
      {"words after the name are not an answer", "contest a n u\nn\n", 'n'},
      {"CR and LF before the key are skipped", "contest\r\n\r\n\nA", 'A'},
      {"a blank is a key", "contest\n u\n", ' '},
      {"input ends on the prompt line", "contest and more", kNoKey},
      {"input ends after the prompt line", "contest\n", kNoKey},
      {"only line ends after the prompt line", "contest\n\r\n\n", kNoKey},
  };
  for (const Case& c : cases) {
    support::ScriptedStdin input(c.input);
    Console console;
    // Reading the name puts the Console behind a prompt; without it the key would be the 'c' of
    // "contest".
    ASSERT_EQ(readWord(console, kNameLength), "contest") << c.name;
    EXPECT_EQ(readAnswerKey(console), c.key) << c.name;
  }
}

// Line ends between keys are skipped, LF as well as CR LF, and the last key needs none behind it.
// After that the input is used up.
TEST(ReadAnswerKey, EachQuestionTakesTheNextKey) {
  support::ScriptedStdin input("contest\nu\n\na\r\nN");
  Console console;
  ASSERT_EQ(readWord(console, kNameLength), "contest");
  EXPECT_EQ(readAnswerKey(console), 'u');
  EXPECT_EQ(readAnswerKey(console), 'a');
  EXPECT_EQ(readAnswerKey(console), 'N');
  EXPECT_EQ(readAnswerKey(console), kNoKey);
}

TEST(ReadAnswerKey, WithoutAPromptTheFirstKeyCounts) {
  // The name came from the command line: nothing of a prompt line is discarded.
  support::ScriptedStdin input("\r\nU\n");
  Console console;
  EXPECT_EQ(readAnswerKey(console), 'U');
  EXPECT_EQ(readAnswerKey(console), kNoKey);
}

}  // namespace
}  // namespace telvor
