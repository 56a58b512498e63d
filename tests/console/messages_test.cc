#include "console/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace telvor {
namespace {

std::string toCp932WithIconv(const std::string& utf8) {
  char inputName[] = "/tmp/telvor-iconv-XXXXXX";
  const int fd = mkstemp(inputName);
  if (fd < 0) return "<mkstemp failed>";
  FILE* input = fdopen(fd, "wb");
  std::fwrite(utf8.data(), 1, utf8.size(), input);
  std::fclose(input);
  const std::string command = std::string("iconv -f UTF-8 -t CP932 ") + inputName;
  FILE* pipe = popen(command.c_str(), "r");
  std::string converted;
  char buffer[256];
  std::size_t got;
  while (pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    converted.append(buffer, got);
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  std::remove(inputName);
  return status == 0 ? converted : "<iconv failed>";
}

TEST(ConsoleTexts, EveryCp932TextIsTheUtf8TextConverted) {
  for (int id = 0; id < static_cast<int>(Msg::kCount); ++id) {
    const ConsoleText& text = kConsoleTexts[id];
    EXPECT_EQ(std::string(text.cp932), toCp932WithIconv(text.utf8))
        << "text " << id << ": " << text.utf8;
  }
}

TEST(ConsoleTexts, Utf8SwitchChoosesTheSpelling) {
  setConsoleUtf8(true);
  EXPECT_STREQ(msg(Msg::kBadLayout), "\n  形式が違います！\n");
  setConsoleUtf8(false);
  EXPECT_STREQ(msg(Msg::kBadLayout),
               "\n  \x8C\x60\x8E\xAE\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7\x81\x49\n");
}

}  // namespace
}  // namespace telvor
