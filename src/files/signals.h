// What a signal does to the program: the one module that handles signals.
//
// Two things must never be left behind when a signal ends the program: a report's temporary
// file (the old report was never touched; the new one is half written) and a terminal in the
// single-key mode of a question. The handlers remove the one (or name it on standard error,
// when its folder no longer lets it go) and put back the other, then let the signal end the
// program as it would have without them. Ctrl-Z at a question gives the
// shell the terminal back as the user had it, and the question its single-key mode again
// when the program is continued.
//
// A handler reaches only storage of static duration, so this is the one module that keeps
// process-wide state: the temporary file's name, the two terminal modes, and whether the
// handlers are installed. Everything else of a run lives in values the run makes.
#pragma once

#include <signal.h>
#include <termios.h>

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

// Puts the terminal of fd into keyMode until leaveKeyMode; userMode is what a signal puts
// back. False, with the terminal as it was, when the mode cannot be set. TCSAFLUSH discards
// what was typed before: a stray Enter or a key typed ahead never answers the question.
bool enterKeyMode(int fd, const termios& userMode, const termios& keyMode);

// The terminal back in the user's mode; Ctrl-Z stops the program as usual again.
void leaveKeyMode();

}  // namespace telvor
