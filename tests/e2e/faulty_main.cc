// telvor_faulty: the program with file faults set from the environment, for the end-to-end
// tests of failing writes and signals. Built with the tests only, never installed.
//
//   TELVOR_FAULTS="write:3:ENOSPC,slow:50" telvor_faulty contest
//
// The syntax is parseFileFaults' (files/file_seam.h).

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "files/file_seam.h"
#include "run/run_driver.h"

int main(int argc, char** argv) {
  telvor::FileSeam seam;
  if (const char* text = std::getenv("TELVOR_FAULTS")) {
    const std::optional<telvor::FileFaults> faults = telvor::parseFileFaults(text);
    if (!faults) {
      std::fprintf(stderr, "telvor_faulty: TELVOR_FAULTS: cannot read \"%s\"\n", text);
      return 125;
    }
    seam.faults = *faults;
  }
  return telvor::runTelvor(argc, argv, &seam);
}
