// Console output: everything the program shows goes to standard output through here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/messages.h"
#include "files/io_result.h"

namespace telvor {

// printf to standard output; the compiler checks every format against its arguments.
void consolePrintf(Console& console, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The text in the console's encoding.
const char* msg(const Console& console, Msg id);

// One of the console texts of messages.cc, some of which are printf formats, with the
// arguments its placeholders take.
void printConsoleText(Console& console, Msg id, ...);

// Writes the text as it stands; on a terminal, as every text of the console, with its control
// bytes (all but the line end) shown as "?".
void consoleWrite(Console& console, std::string_view text);

// Writes a line made of texts from the log (a message line, a check-call line): on a UTF-8
// console its bytes above 127 are read as CP932 and written as UTF-8, as the program's own
// Japanese texts are (U+FFFD where a byte sequence is not CP932), so that a Shift_JIS call
// shows as its characters and keeps its columns; on a CP932 console the bytes go as they stand.
// Then as consoleWrite: on a terminal a control byte shows as "?".
void consoleWriteLogText(Console& console, std::string_view text);

// Prints the progress line "  %4ld Data read\r" and, on a terminal, makes it visible at most
// every few hundredths of a second: a write per record line would cost a system call each.
void showProgress(Console& console, long linesRead);

// Nothing more goes to standard output, and what is buffered is dropped: for a run whose
// standard output is the log itself.
void dropConsoleOutput(Console& console);

// Sends out what is buffered, before the program waits for the user or writes to standard
// error.
void flushConsole(Console& console);

// From here on standard output is kept in `held` instead of written, line ends and progress
// lines included, until releaseOutput: the QSOs of a log read in one pass are checked as they
// are read, and their message lines must not show before the whole file has been read.
void withholdOutput(Console& console, std::vector<std::string>& held);

// Ends the holding: what was held is written (keep) or dropped.
void releaseOutput(Console& console, bool keep);

// Standard output held while the object lives (withholdOutput); what is still held when it
// goes is dropped, so that a run that stops while reading, however it stops, shows none of it.
class HeldOutput {
 public:
  explicit HeldOutput(Console& console) : console_(console) { withholdOutput(console_, held_); }
  ~HeldOutput() { releaseOutput(console_, false); }
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  // Writes what was held; the output goes on as usual.
  void keep() { releaseOutput(console_, true); }

 private:
  Console& console_;
  std::vector<std::string> held_;
};

// Sends out the rest at the end of the run: fails with the first write that failed (a full
// disk, a closed pipe), whenever that was.
IoStatus finishConsole(Console& console);

}  // namespace telvor
