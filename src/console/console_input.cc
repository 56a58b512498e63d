#include "console/console_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "console/key_mode.h"

namespace telvor {

namespace {

bool isWhiteSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Discards the bytes that follow the first one of a key within a short while.
void discardRestOfKey(int fd) {
  unsigned char byte;
  struct pollfd waiting = {fd, POLLIN, 0};
  while (poll(&waiting, 1, 30) == 1 && (waiting.revents & POLLIN) != 0) {
    if (read(fd, &byte, 1) != 1) break;
  }
}

int readTerminalKey(int fd) {
  termios userMode;
  if (tcgetattr(fd, &userMode) != 0) return kNoKey;
  termios keyMode = userMode;
  keyMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;
  if (!enterKeyMode(fd, userMode, keyMode)) return kNoKey;
  unsigned char byte = 0;
  ssize_t got;
  do {
    got = read(fd, &byte, 1);
  } while (got < 0 && errno == EINTR);
  int key = got == 1 ? byte : kNoKey;
  // An escape sequence or a multi-byte character is not one of the answer letters.
  if (key == 0x1B || key >= 0x80) {
    discardRestOfKey(fd);
    key = kNoKey;
  }
  leaveKeyMode();
  return key;
}

int readScriptedKey(Console& console) {
  int c;
  if (console.promptLineUnread) {
    console.promptLineUnread = false;
    do c = std::getc(console.in);
    while (c != EOF && c != '\n');
    if (c == EOF) return kNoKey;
  }
  do c = std::getc(console.in);
  while (c == '\r' || c == '\n');
  return c == EOF ? kNoKey : c;
}

}  // namespace

std::string readWord(Console& console, std::size_t maxLength) {
  std::string word;
  int c;
  do c = std::getc(console.in);
  while (c != EOF && isWhiteSpace(c));
  std::size_t taken = 0;
  while (c != EOF && !isWhiteSpace(c)) {
    word.push_back(static_cast<char>(c));
    if (++taken == maxLength) break;
    c = std::getc(console.in);
  }
  if (c != EOF && isWhiteSpace(c)) std::ungetc(c, console.in);
  console.promptLineUnread = taken > 0;
  // The word is a C string to the rest of the run: a NUL byte typed into it ends the name
  // there, so "ab\0.x" names ab and never a file the log's reports would overwrite.
  const std::size_t nul = word.find('\0');
  if (nul != std::string::npos) word.erase(nul);
  return word;
}

int readAnswerKey(Console& console) {
  const int fd = fileno(console.in);
  if (isatty(fd) == 1) return readTerminalKey(fd);
  return readScriptedKey(console);
}

}  // namespace telvor
