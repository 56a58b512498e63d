// Text from the log or the command line, made safe to stand in an HTML page.
#pragma once

#include <string>
#include <string_view>

namespace telvor {

// Appends the text as UTF-8 page text:
// - "&", "<", ">", '"' and "'" as character references, so markup in a field shows as text;
// - bytes above 127 decoded as CP932 (Shift_JIS) one character at a time: a byte that
//   starts no valid character becomes U+FFFD and the next byte is read afresh, so one bad
//   byte spoils only itself;
// - control characters (0 to 31 and 127) as their visible Control Pictures (U+2400 to
//   U+241F, U+2421), which keeps tabs, stray CRs and NULs from shifting the layout.
void appendHtmlText(std::string& page, std::string_view text);

// Appends a file name as page text, escaped as appendHtmlText escapes: as it stands where it is
// valid UTF-8, else read as CP932.
void appendHtmlFileName(std::string& page, std::string_view name);

}  // namespace telvor
