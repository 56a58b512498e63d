#include "files/signals.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace telvor {

namespace {

constexpr int kGuardedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// The handler reads these, so they are plain storage set with the signals blocked: no
// allocation, no lock.
char temporaryPath[PATH_MAX + 1];
volatile sig_atomic_t temporaryPathSet = 0;
void (*volatile terminalRestore)() = nullptr;
bool installed = false;

void onFatalSignal(int signalNumber) {
  const int savedErrno = errno;
  if (temporaryPathSet != 0) {
    unlink(temporaryPath);
    temporaryPathSet = 0;
  }
  void (*restore)() = terminalRestore;
  if (restore != nullptr) restore();
  // With the default action back, the signal raised again ends the program as it would have
  // without the guard (its exit status and any core dump included) once the handler returns
  // and the signal is no longer blocked.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signalNumber, &fallback, nullptr);
  raise(signalNumber);
  errno = savedErrno;
}

void guardedSet(sigset_t& set) {
  sigemptyset(&set);
  for (const int signalNumber : kGuardedSignals) sigaddset(&set, signalNumber);
}

}  // namespace

void installSignalGuard() {
  if (installed) return;
  installed = true;
  // Beyond a file-size limit (ulimit -f) a write would raise SIGXFSZ, which ends the program
  // on the spot; ignored, the write fails with EFBIG instead and the report is abandoned and
  // reported like any other failed write, the old report kept.
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = onFatalSignal;
  // While one guarded signal is handled, the others wait: the temporary file is removed once.
  guardedSet(action.sa_mask);
  for (const int signalNumber : kGuardedSignals) {
    struct sigaction current;
    if (sigaction(signalNumber, nullptr, &current) != 0) continue;
    if (current.sa_handler == SIG_IGN) continue;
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

void setTerminalRestore(void (*restore)()) { terminalRestore = restore; }

GuardedSignalsBlocked::GuardedSignalsBlocked() {
  sigset_t guarded;
  guardedSet(guarded);
  sigprocmask(SIG_BLOCK, &guarded, &savedMask);
}

GuardedSignalsBlocked::~GuardedSignalsBlocked() { sigprocmask(SIG_SETMASK, &savedMask, nullptr); }

}  // namespace telvor
