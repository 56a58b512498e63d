// Console output: everything the program shows goes to standard output through here.
#pragma once

namespace telvor {

// Fully buffered output when standard output is not a terminal; on a terminal the stream is
// line buffered and the progress line is flushed now and then (see showProgress).
void setupConsoleOutput();

// printf to standard output. The formats are the program's own console texts, several with
// '#' flags that change nothing for d and s; they are passed unchecked on purpose.
void consolePrintf(const char* format, ...);

// Prints the progress line "  %#4d Data read\r" and, on a terminal, makes it visible at most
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
