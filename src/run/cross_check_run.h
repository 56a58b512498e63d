// A cross-check run: every log of a contest read and checked, matched against the others,
// and the reports written, for each operator beside the log and for the committee.
#pragma once

#include "console/console.h"
#include "crosscheck/cross_settings.h"
#include "files/file_seam.h"
#include "model/run_settings.h"

namespace telvor {

// The exit status: 0, or 255 when a log could not be checked, two logs have one call (then
// nothing is written), or a report could not be written.
int runCrossCheck(Console& console, const RunSettings& settings, const CrossSettings& cross,
                  FileSeam* seam);

}  // namespace telvor
