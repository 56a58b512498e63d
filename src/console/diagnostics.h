// Diagnostics on standard error: one line each, "telvor: SUBJECT: REASON", in English.
// Standard output stays the console the operator knows; what a script or a Linux user needs
// to know of a failure goes here.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "text/quoted_name.h"

namespace telvor {

// What the console showed so far goes out first, so that on a terminal, where both streams
// meet, the line stands after what it is about. The subject is a name, quoted as quotedName
// quotes it.
void printDiagnostic(Console& console, std::string_view subject, std::string_view reason);

// The system's reason for an error number, as strerror gives it.
const char* systemReason(int errorNumber);

}  // namespace telvor
