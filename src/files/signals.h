// What a signal that ends the program does first: remove the report being written and put
// the terminal back.
//
// A report is written to a temporary file beside the one it replaces and renamed over it at
// the end. When SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE ends the program in between, the
// handler removes the temporary file (the old report was never touched), calls the terminal
// restore, and lets the signal end the program as it would have without a handler.
#pragma once

#include <signal.h>

namespace telvor {

// Installs the handlers; later calls do nothing. A signal that is ignored when the program
// starts stays ignored (SIGPIPE, which the program ignores so that a closed console pipe
// does not stop the reports, and whatever nohup or a shell ignored). SIGXFSZ is ignored too.
void installSignalGuard();

// The temporary file the handler removes. False when the path is too long to keep; the
// caller must not create the file then. Call with the guarded signals blocked (see
// GuardedSignalsBlocked) so that a signal never sees the name half written.
bool guardTemporaryFile(const char* path);

// No temporary file to remove any more (renamed into place or removed).
void releaseTemporaryFile();

// Called by the handler before the signal ends the program: it must be async-signal-safe
// (tcsetattr, write). Null for none.
void setTerminalRestore(void (*restore)());

// Holds back the guarded signals while it lives: creating a temporary file and naming it to
// the guard, or renaming it and releasing it, happen as one step for a signal.
struct GuardedSignalsBlocked {
  GuardedSignalsBlocked();
  ~GuardedSignalsBlocked();
  GuardedSignalsBlocked(const GuardedSignalsBlocked&) = delete;
  GuardedSignalsBlocked& operator=(const GuardedSignalsBlocked&) = delete;

  sigset_t savedMask;
};

}  // namespace telvor
