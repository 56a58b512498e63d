// A name as a line of text shows it: a file name or an argument on standard error or in a
// report's note.
#pragma once

#include <string>
#include <string_view>

namespace telvor {

// A file name or an argument as a diagnostic shows it: as it is, unless it holds a control
// character (a line break, an escape): then in the shell's quotes, as ls and the GNU tools
// write it ('a'$'\n''b'), so that the line stays one line and the terminal is never steered.
std::string quotedName(std::string_view name);

}  // namespace telvor
