#include <cstdio>

#include "run/run_driver.h"

int main(int argc, char** argv) {
  const int status = telvor::runTelvor(argc, argv);
  std::fflush(stdout);
  return status;
}
