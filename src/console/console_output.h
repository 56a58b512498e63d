// Console output: everything the program shows goes to standard output through here.
#pragma once

#include <string_view>

#include "console/messages.h"

namespace telvor {

// Fully buffered output when standard output is not a terminal; on a terminal the stream is
// line buffered and the progress line is flushed now and then (see showProgress).
void setupConsoleOutput();

// printf to standard output; the compiler checks every format against its arguments.
void consolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One of the console texts of messages.cc, some of which are printf formats, with the
// arguments its placeholders take.
void printConsoleText(Msg id, ...);

// Writes the text as it stands.
void consoleWrite(std::string_view text);

// Prints the progress line "  %4ld Data read\r" and, on a terminal, makes it visible at most
// every few hundredths of a second: a flush per record line would cost a system call each.
void showProgress(long linesRead);

// Sends out what is buffered, before the program waits for the user.
void flushConsole();

// True when standard output is a terminal (known once setupConsoleOutput has run).
bool consoleIsTerminal();

// Sends out the rest at the end of the run: 0 when everything reached standard output,
// else the errno of the first write that failed (a full disk, a closed pipe).
int finishConsole();

}  // namespace telvor
