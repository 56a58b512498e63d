#include "files/signals.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace telvor {

namespace {

// Every signal whose default action ends the program, but SIGKILL and SIGSTOP, which cannot
// be caught, and SIGXFSZ, which is ignored; the real-time signals are added to them.
constexpr int kGuardedSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
    SIGFPE,    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
    SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};

// The handlers read these, so they are plain storage set with the signals blocked or before
// the mode they describe is in effect: no allocation, no lock.
char temporaryPath[PATH_MAX + 1];
volatile sig_atomic_t temporaryPathSet = 0;
void (*volatile endingStep)() = nullptr;
bool installed = false;

void setAction(int signalNumber, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

// The reasons an unlink fails in a folder that became read-only or closed, as strerror has
// them (which a handler may not call).
const char* unlinkReason(int error) {
  switch (error) {
    case EACCES: return "Permission denied";
    case EPERM: return "Operation not permitted";
    case EROFS: return "Read-only file system";
    case EBUSY: return "Device or resource busy";
    case EIO: return "Input/output error";
    default: return nullptr;
  }
}

// Tells on standard error that the temporary file stays, as the run tells it, with what a
// handler may do: one write of a line made in static storage, a control byte of the name as
// "?".
void tellTemporaryFileLeft(int error) {
  static char line[PATH_MAX + 128];
  std::size_t length = 0;
  const auto add = [&length](const char* text) {
    for (; *text != '\0' && length < sizeof line - 1; ++text) {
      const auto byte = static_cast<unsigned char>(*text);
      line[length++] = byte < 0x20 || byte == 0x7f ? '?' : *text;
    }
  };
  add("telvor: ");
  add(temporaryPath);
  add(": the unfinished report cannot be removed");
  if (const char* reason = unlinkReason(error)) {
    add(": ");
    add(reason);
  }
  add("; remove it by hand");
  line[length++] = '\n';
  const ssize_t written = write(STDERR_FILENO, line, length);
  (void)written;  // standard error itself is gone: nothing more can be told
}

void onFatalSignal(int signalNumber) {
  const int savedErrno = errno;
  if (temporaryPathSet != 0) {
    if (unlink(temporaryPath) != 0 && errno != ENOENT) tellTemporaryFileLeft(errno);
    temporaryPathSet = 0;
  }
  if (void (*step)() = endingStep) step();
  // With the default action back, the signal raised again ends the program as it would have
  // without the handler (its exit status and any core dump included) once the handler returns
  // and the signal is no longer blocked.
  setAction(signalNumber, SIG_DFL);
  raise(signalNumber);
  errno = savedErrno;
}

void guardedSet(sigset_t& set) {
  sigemptyset(&set);
  for (const int signalNumber : kGuardedSignals) sigaddset(&set, signalNumber);
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
    sigaddset(&set, signalNumber);
}

}  // namespace

void installSignalHandlers() {
  if (installed) return;
  installed = true;
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = onFatalSignal;
  // While one guarded signal is handled, the others wait: the temporary file is removed once.
  guardedSet(action.sa_mask);
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (sigismember(&action.sa_mask, signalNumber) != 1) continue;
    struct sigaction current;
    if (sigaction(signalNumber, nullptr, &current) != 0) continue;
    // What the parent ignored stays ignored (nohup, `trap '' INT`), and a handler that is
    // there before the run (a sanitizer's) stays too.
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    sigaction(signalNumber, &action, nullptr);
  }
}

bool guardTemporaryFile(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= sizeof temporaryPath) return false;
  temporaryPathSet = 0;
  std::memcpy(temporaryPath, path, length + 1);
  temporaryPathSet = 1;
  return true;
}

void releaseTemporaryFile() { temporaryPathSet = 0; }

void setEndingSignalStep(void (*step)()) { endingStep = step; }

GuardedSignalsBlocked::GuardedSignalsBlocked() {
  sigset_t guarded;
  guardedSet(guarded);
  sigprocmask(SIG_BLOCK, &guarded, &savedMask);
}

GuardedSignalsBlocked::~GuardedSignalsBlocked() { sigprocmask(SIG_SETMASK, &savedMask, nullptr); }

}  // namespace telvor
