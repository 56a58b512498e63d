#include "console/key_mode.h"

#include <signal.h>

#include <cerrno>
#include <cstddef>

#include "files/signals.h"

namespace telvor {

namespace {

// Stop and continue are handled only while the terminal is in key mode.
constexpr int kKeyModeSignals[] = {SIGTSTP, SIGCONT};
constexpr std::size_t kKeyModeSignalCount = sizeof kKeyModeSignals / sizeof kKeyModeSignals[0];

// The handlers read these, so they are plain storage set before the mode they describe is in
// effect: no allocation, no lock.
int terminalFd = -1;
termios userTerminalMode;
termios keyTerminalMode;
volatile sig_atomic_t keyModeActive = 0;
struct sigaction keyModePrevious[kKeyModeSignalCount];

void setAction(int signalNumber, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

void restoreUserTerminal() {
  if (keyModeActive != 0) {
    tcsetattr(terminalFd, TCSANOW, &userTerminalMode);
    keyModeActive = 0;
  }
}

void resumeKeyMode() {
  if (tcsetattr(terminalFd, TCSANOW, &keyTerminalMode) == 0) keyModeActive = 1;
}

void onKeyModeSignal(int signalNumber) {
  const int savedErrno = errno;
  if (signalNumber == SIGTSTP) {
    // Ctrl-Z at the question: the shell gets the terminal back as the user had it.
    restoreUserTerminal();
    setAction(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Continued: back to the question.
    setAction(SIGTSTP, onKeyModeSignal);
  }
  // Continued after Ctrl-Z, or after a stop by other means (SIGSTOP): key mode again.
  resumeKeyMode();
  errno = savedErrno;
}

}  // namespace

bool enterKeyMode(int fd, const termios& userMode, const termios& keyMode) {
  terminalFd = fd;
  userTerminalMode = userMode;
  keyTerminalMode = keyMode;
  setEndingSignalStep(restoreUserTerminal);
  struct sigaction action = {};
  action.sa_handler = onKeyModeSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kKeyModeSignalCount; ++i) {
    sigaction(kKeyModeSignals[i], nullptr, &keyModePrevious[i]);
    // A signal the parent ignores stays ignored at the question too: with SIGTSTP ignored,
    // Ctrl-Z does not stop the program.
    if (keyModePrevious[i].sa_handler != SIG_IGN) sigaction(kKeyModeSignals[i], &action, nullptr);
  }
  keyModeActive = 1;
  if (tcsetattr(fd, TCSAFLUSH, &keyMode) == 0) return true;
  keyModeActive = 0;
  for (std::size_t i = 0; i < kKeyModeSignalCount; ++i)
    sigaction(kKeyModeSignals[i], &keyModePrevious[i], nullptr);
  return false;
}

void leaveKeyMode() {
  restoreUserTerminal();
  for (std::size_t i = 0; i < kKeyModeSignalCount; ++i)
    sigaction(kKeyModeSignals[i], &keyModePrevious[i], nullptr);
}

}  // namespace telvor
