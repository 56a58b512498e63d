// Diagnostics on standard error: one line each, "telvor: SUBJECT: REASON", in English.
// Standard output stays the console the operator knows; what a script or a Linux user needs
// to know of a failure goes here.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace telvor {

// What the console showed so far goes out first, so that on a terminal, where both streams
// meet, the line stands after what it is about. The subject is a name, quoted as quotedName
// quotes it.
void printDiagnostic(Console& console, std::string_view subject, std::string_view reason);

// A file name or an argument as a diagnostic shows it: as it is, unless it holds a control
// character (a line break, an escape): then in the shell's quotes, as ls and the GNU tools
// write it ('a'$'\n''b'), so that the line stays one line and the terminal is never steered.
std::string quotedName(std::string_view name);

// The system's reason for an error number, as strerror gives it.
const char* systemReason(int errorNumber);

}  // namespace telvor
