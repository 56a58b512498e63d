/*
 * Hands the command line to runTelvor, whose result becomes the exit status.
 */
#include "run/run_driver.h"

int main(int argc, char** argv) { return telvor::runTelvor(argc, argv); }
