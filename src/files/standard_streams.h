// The three standard descriptors as the run finds them: each one open, and none of them the
// log.
#pragma once

#include "files/file_identity.h"
#include "files/io_result.h"

namespace telvor {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (a run started with
// `>&-`), so that neither the log nor a report ever gets one of their numbers and console
// text written to standard output lands in no file. The error of the open that failed when a
// closed one cannot be opened.
IoStatus openClosedStandardStreams();

// Which of standard output (1) and standard error (2) is the file, a regular file by the
// same identity; 0 when neither is. A log that is its own output would be read back as it
// grows.
int standardStreamOfFile(const FileIdentity& file);

}  // namespace telvor
