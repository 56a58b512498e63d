#include "console/console_input.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace telvor {

namespace {

// The name prompt leaves the rest of its line unread; a scripted answer starts after it.
bool promptLineUnread = false;

bool isWhiteSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Terminal modes while a key is read raw: the user's, for the signal handlers to put back,
// and the raw one, to take up again when the program is continued after Ctrl-Z.
struct termios savedMode;
struct termios rawMode;
volatile sig_atomic_t rawModeActive = 0;
constexpr int kRestoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
constexpr std::size_t kRestoredSignalCount = sizeof kRestoredSignals / sizeof kRestoredSignals[0];
struct sigaction previousActions[kRestoredSignalCount];

void restoreTerminalMode() {
  if (rawModeActive) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
    rawModeActive = 0;
  }
}

void onSignal(int signalNumber);

void setAction(int signalNumber, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

// Ctrl-Z at the question: the shell gets the terminal back as the user had it, and the
// question its raw mode again once the program is continued.
void stopWithTerminalRestored() {
  const int savedErrno = errno;
  restoreTerminalMode();
  setAction(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Continued: back to the question.
  setAction(SIGTSTP, onSignal);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &rawMode) == 0) rawModeActive = 1;
  errno = savedErrno;
}

// Puts the terminal back as the user had it, then lets the signal do what it would have done.
void onSignal(int signalNumber) {
  if (signalNumber == SIGTSTP) {
    stopWithTerminalRestored();
    return;
  }
  if (signalNumber == SIGCONT) {
    // Stopped by other means than Ctrl-Z (SIGSTOP): raw mode again for the question.
    const int savedErrno = errno;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &rawMode) == 0) rawModeActive = 1;
    errno = savedErrno;
    return;
  }
  restoreTerminalMode();
  setAction(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void installSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kRestoredSignalCount; ++i)
    sigaction(kRestoredSignals[i], &action, &previousActions[i]);
}

void removeSignalHandlers() {
  for (std::size_t i = 0; i < kRestoredSignalCount; ++i)
    sigaction(kRestoredSignals[i], &previousActions[i], nullptr);
}

// Discards the bytes that follow the first one of a key within a short while.
void discardRestOfKey() {
  unsigned char byte;
  struct pollfd waiting = {STDIN_FILENO, POLLIN, 0};
  while (poll(&waiting, 1, 30) == 1 && (waiting.revents & POLLIN) != 0) {
    if (read(STDIN_FILENO, &byte, 1) != 1) break;
  }
}

int readTerminalKey() {
  if (tcgetattr(STDIN_FILENO, &savedMode) != 0) return kNoKey;
  rawMode = savedMode;
  rawMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  rawMode.c_cc[VMIN] = 1;
  rawMode.c_cc[VTIME] = 0;
  installSignalHandlers();
  rawModeActive = 1;
  // TCSAFLUSH discards what was typed before the question showed: a stray Enter or a key
  // typed ahead never answers it.
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &rawMode) != 0) {
    rawModeActive = 0;
    removeSignalHandlers();
    return kNoKey;
  }
  unsigned char byte = 0;
  ssize_t got;
  do {
    got = read(STDIN_FILENO, &byte, 1);
  } while (got < 0 && errno == EINTR);
  int key = got == 1 ? byte : kNoKey;
  // An escape sequence or a multi-byte character is not one of the answer letters.
  if (key == 0x1B || key >= 0x80) {
    discardRestOfKey();
    key = kNoKey;
  }
  restoreTerminalMode();
  removeSignalHandlers();
  return key;
}

int readScriptedKey() {
  int c;
  if (promptLineUnread) {
    promptLineUnread = false;
    do c = std::getchar();
    while (c != EOF && c != '\n');
    if (c == EOF) return kNoKey;
  }
  do c = std::getchar();
  while (c == '\r' || c == '\n');
  return c == EOF ? kNoKey : c;
}

}  // namespace

std::string readWord(std::size_t maxLength) {
  std::string word;
  int c;
  do c = std::getchar();
  while (c != EOF && isWhiteSpace(c));
  std::size_t taken = 0;
  while (c != EOF && !isWhiteSpace(c)) {
    word.push_back(static_cast<char>(c));
    if (++taken == maxLength) break;
    c = std::getchar();
  }
  if (c != EOF && isWhiteSpace(c)) std::ungetc(c, stdin);
  promptLineUnread = taken > 0;
  // The word is a C string to the rest of the run: a NUL byte typed into it ends the name
  // there, so "ab\0.x" names ab and never a file the log's reports would overwrite.
  const std::size_t nul = word.find('\0');
  if (nul != std::string::npos) word.erase(nul);
  return word;
}

int readAnswerKey() {
  if (isatty(STDIN_FILENO) == 1) return readTerminalKey();
  return readScriptedKey();
}

}  // namespace telvor
