// Expected outputs that follow the build: the case folders and the goldens hold the mark
// @VERSION@ where the program writes its version, and one switch writes them all anew.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "telvor/version.h"

namespace telvor::support {

// Where the program writes its version, an expected output holds this. In the banner
// ("ver @VERSION@ (C)") it stands for the version's field of five columns, so that a longer or
// shorter version changes no expected file either.
inline constexpr std::string_view kVersionMark = "@VERSION@";

// The expected bytes as the program of that version writes them: every mark replaced.
std::string withVersion(std::string expected, std::string_view version = kVersionText);

// The program's output with its version replaced by the mark wherever the program writes it
// (the banner, "telvor VERSION", the JSON report's "version"): what is written into an expected
// file. withVersion gives the output back.
std::string withVersionMarks(std::string output, std::string_view version = kVersionText);

// Whether the expected outputs are written anew from the program (TELVOR_UPDATE_GOLDEN=1, for
// review with git diff) instead of compared with it.
bool rewritingExpected();

// The expected bytes of a file, with the version of the build; with rewritingExpected() the
// file is first written anew from `output`. Nothing when the file cannot be read.
std::optional<std::string> expectedOutput(const std::filesystem::path& file,
                                          const std::string& output);

}  // namespace telvor::support
