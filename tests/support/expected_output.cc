/*
 * Swaps the version text and its mark in both directions, so stored expected outputs can stay
 * unchanged when the version moves. Reading a file turns marks into the version. In rewriting mode
 * the version in fresh output is first turned into marks and written, and the file is then read
 * back the same way.
 */
#include "support/expected_output.h"

#include <cstdlib>

#include "support/files.h"

namespace telvor::support {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // Stepping past the inserted text keeps a replacement that contains `from` from being matched
  // again; `from` must not be empty, or the loop would not end.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

std::string joined(std::string_view a, std::string_view b, std::string_view c) {
  std::string text(a);
  text += b;
  text += c;
  return text;
}

// The version as the banner's "%-5s" writes it.
std::string bannerField(std::string_view version) {
  std::string field(version);
  if (field.size() < 5) field.append(5 - field.size(), ' ');
  return field;
}

}  // namespace

std::string withVersion(std::string expected, std::string_view version) {
  // The banner goes first because its field is padded: "1.2" becomes "1.2" plus two spaces, which
  // the bare replacement below would not add.
  replaceAll(expected, joined("ver ", kVersionMark, " (C)"),
             joined("ver ", bannerField(version), " (C)"));
  replaceAll(expected, kVersionMark, version);
  return expected;
}

std::string withVersionMarks(std::string output, std::string_view version) {
  replaceAll(output, joined("ver ", bannerField(version), " (C)"),
             joined("ver ", kVersionMark, " (C)"));
  replaceAll(output, joined("telvor ", version, ""), joined("telvor ", kVersionMark, ""));
  replaceAll(output, joined("\"version\": \"", version, "\""),
             joined("\"version\": \"", kVersionMark, "\""));
  return output;
}

bool rewritingExpected() {
  const char* value = std::getenv("TELVOR_UPDATE_GOLDEN");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

std::optional<std::string> expectedOutput(const std::filesystem::path& file,
                                          const std::string& output) {
  if (rewritingExpected()) writeFile(file, withVersionMarks(output));
  std::optional<std::string> expected = readFile(file);
  if (expected) *expected = withVersion(std::move(*expected));
  return expected;
}

}  // namespace telvor::support
