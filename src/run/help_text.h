// The help text of -? (and --help, which adds the long options).
#pragma once

namespace telvor {

void printHelp();

// The long options, printed after the help text by --help.
void printLongOptionHelp();

}  // namespace telvor
