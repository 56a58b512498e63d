// telvor_faulty: the program with file faults set from the environment, for the end-to-end
// tests of failing writes and signals. Built with the tests only, never installed.
//
//   TELVOR_FAULTS="write:3:ENOSPC,slow:50" telvor_faulty contest
//
// The syntax is parseFileFaults' (files/file_seam.h).

#include <cstdio>
#include <cstdlib>

#include "files/file_seam.h"
#include "run/run_driver.h"

int main(int argc, char** argv) {
  if (const char* text = std::getenv("TELVOR_FAULTS")) {
    telvor::FileFaults faults;
    if (!telvor::parseFileFaults(text, faults)) {
      std::fprintf(stderr, "telvor_faulty: TELVOR_FAULTS: cannot read \"%s\"\n", text);
      return 125;
    }
    telvor::setFileFaults(faults);
  }
  const int status = telvor::runTelvor(argc, argv);
  std::fflush(stdout);
  return status;
}
