/*
 * Holds the CP932 bytes of each console text to a fresh conversion of its UTF-8 spelling, and
 * checks that msg() picks between the two by the console's utf8 flag.
 */
#include "console/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_output.h"
#include "support/text.h"

namespace telvor {
namespace {

TEST(ConsoleTexts, EveryCp932TextIsTheUtf8TextConverted) {
  // Ids index the table from 0, so kCount must stay last to bound it.
  for (int id = 0; id < static_cast<int>(Msg::kCount); ++id) {
    const ConsoleText& text = kConsoleTexts[id];
    EXPECT_EQ(std::string(text.cp932), support::toCp932(text.utf8))
        << "text " << id << ": " << text.utf8;
  }
}

TEST(ConsoleTexts, TheConsolesEncodingChoosesTheSpelling) {
  Console console;
  console.utf8 = true;
  EXPECT_STREQ(msg(console, Msg::kBadLayout), "\n  形式が違います！\n");
  console.utf8 = false;
  EXPECT_STREQ(msg(console, Msg::kBadLayout),
               "\n  \x8C\x60\x8E\xAE\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7\x81\x49\n");
}

}  // namespace
}  // namespace telvor
