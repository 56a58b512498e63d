/*
 * Checks how answerForKey turns a key into append, overwrite or keep; letters count in both cases,
 * and other keys in the table keep the file.
 */
#include "run/report_dialogue.h"

#include <gtest/gtest.h>

#include "console/console_input.h"

namespace telvor {
namespace {

TEST(AnswerForKey, AppendOverwriteOrKeep) {
  struct Case {
    int key;
    ExistingFileAnswer answer;
  };
  // 'A' + 256 has the low byte of 'A', so a key cut to a char would append instead of keep.
  const Case cases[] = {
      {'A', ExistingFileAnswer::append},    {'a', ExistingFileAnswer::append},
      {'U', ExistingFileAnswer::overwrite}, {'u', ExistingFileAnswer::overwrite},
      {'Y', ExistingFileAnswer::overwrite}, {'y', ExistingFileAnswer::overwrite},
      {'N', ExistingFileAnswer::keep},      {'n', ExistingFileAnswer::keep},
      {' ', ExistingFileAnswer::keep},      {'\n', ExistingFileAnswer::keep},
      {'\x1B', ExistingFileAnswer::keep},   {0, ExistingFileAnswer::keep},
      {kNoKey, ExistingFileAnswer::keep},   {'A' + 256, ExistingFileAnswer::keep},
  };
  for (const Case& c : cases) EXPECT_EQ(answerForKey(c.key), c.answer) << "key " << c.key;
}

}  // namespace
}  // namespace telvor
