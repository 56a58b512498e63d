// What a signal does to the program: the one module that handles signals.
//
// Two things must never be left behind when a signal ends the program: a report's temporary
// file (the old report was never touched; the new one is half written) and a terminal in the
// single-key mode of a question. The handlers remove the one (or name it on standard error,
// when its folder no longer lets it go) and take the step that puts back the other
// (console/key_mode), then let the signal end the program as it would have without them.
//
// A handler reaches only storage of static duration, so this and the key mode are the modules
// that keep process-wide state: here the temporary file's name, the step and whether the
// handlers are installed. Everything else of a run lives in values the run makes.
#pragma once

#include <signal.h>

namespace telvor {

// Installs the handlers of every signal whose default ends the program (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals and all the
// others but SIGKILL and SIGSTOP); later calls do nothing. A signal that is ignored when the
// program starts stays ignored (whatever nohup or a shell ignored; SIGPIPE, which the run
// ignores so that a closed console pipe does not stop the reports), and so does one that has
// a handler already (a sanitizer's). SIGXFSZ is ignored: beyond a file-size limit a write then
// fails with EFBIG, and the report is abandoned like any failed write.
void installSignalHandlers();

// The temporary file a handler removes. False when the path is too long to keep; the caller
// must not create the file then. Call with the guarded signals blocked (see
// GuardedSignalsBlocked) so that a signal never sees the name half written.
bool guardTemporaryFile(const char* path);

// No temporary file to remove any more (renamed into place or removed).
void releaseTemporaryFile();

// Holds back the guarded signals while it lives: creating a temporary file and naming it to
// the handlers, or renaming it and releasing it, happen as one step for a signal.
struct GuardedSignalsBlocked {
  GuardedSignalsBlocked();
  ~GuardedSignalsBlocked();
  GuardedSignalsBlocked(const GuardedSignalsBlocked&) = delete;
  GuardedSignalsBlocked& operator=(const GuardedSignalsBlocked&) = delete;

  sigset_t savedMask;
};

// A step every handler of a signal that ends the program takes before it lets the signal end
// it: for what outside the files must not be left behind, the terminal in the single-key mode
// of a question (console/key_mode). The step must be async-signal-safe; nullptr: none.
void setEndingSignalStep(void (*step)());

}  // namespace telvor
