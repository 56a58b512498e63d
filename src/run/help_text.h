// The help text of -? (and --help, which adds the long options).
#pragma once

#include "console/console.h"

namespace telvor {

void printHelp(Console& console);

// The long options, printed after the help text by --help.
void printLongOptionHelp(Console& console);

}  // namespace telvor
