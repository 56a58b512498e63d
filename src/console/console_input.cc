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

// Terminal mode saved while a key is read raw, for the signal handler to put back.
struct termios savedMode;
volatile sig_atomic_t rawModeActive = 0;
constexpr int kRestoredSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction previousActions[sizeof kRestoredSignals / sizeof kRestoredSignals[0]];

void restoreTerminalMode() {
  if (rawModeActive) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
    rawModeActive = 0;
  }
}

// Puts the terminal back as the user had it, then lets the signal do what it would have done.
void onSignal(int signalNumber) {
  restoreTerminalMode();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void installSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof kRestoredSignals / sizeof kRestoredSignals[0]; ++i)
    sigaction(kRestoredSignals[i], &action, &previousActions[i]);
}

void removeSignalHandlers() {
  for (std::size_t i = 0; i < sizeof kRestoredSignals / sizeof kRestoredSignals[0]; ++i)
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
  struct termios raw = savedMode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  installSignalHandlers();
  rawModeActive = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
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
  while (c != EOF && !isWhiteSpace(c)) {
    word.push_back(static_cast<char>(c));
    if (word.size() == maxLength) break;
    c = std::getchar();
  }
  if (c != EOF && isWhiteSpace(c)) std::ungetc(c, stdin);
  promptLineUnread = !word.empty();
  return word;
}

int readAnswerKey() {
  if (isatty(STDIN_FILENO) == 1) return readTerminalKey();
  return readScriptedKey();
}

}  // namespace telvor
