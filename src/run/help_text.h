// The help text of -? (and --help).
#pragma once

namespace telvor {

void printHelp();

}  // namespace telvor
