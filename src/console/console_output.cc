#include "console/console_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "text/cp932_text.h"
#include "text/line_text.h"

namespace telvor {

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(50);

// The blocks of held output: a few times the buffer, so that a block takes several flushes.
constexpr std::size_t kHeldBlockSize = std::size_t{1} << 20;

// The held output kept in memory; the rest goes to a temporary file.
constexpr std::size_t kMostHeldInMemory = std::size_t{8} << 20;

// Writes all the bytes to the descriptor; false when a write failed.
bool writeAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

// An unnamed file in the folder for temporary files, which goes away with its descriptor; -1
// when none can be made.
int openSpillFile() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || folder[0] != '/') folder = "/tmp";
#ifdef O_TMPFILE
  const int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = std::string(folder) + "/.telvor-held-XXXXXX";
  const int made = mkostemp(name.data(), O_CLOEXEC);
  if (made >= 0) unlink(name.c_str());
  return made;
}

void closeSpill(Console& console) {
  if (console.spillFd >= 0) close(console.spillFd);
  console.spillFd = -1;
}

// Puts what is buffered after the held output in the temporary file once the memory's share
// is full; false when it is not full, or no file can be had (the output stays in memory).
bool spillHeld(Console& console) {
  if (console.spillFd < 0) {
    if (console.heldInMemory + console.buffered <= kMostHeldInMemory) return false;
    console.spillFd = openSpillFile();
    if (console.spillFd < 0) return false;
  }
  const off_t before = lseek(console.spillFd, 0, SEEK_CUR);
  if (!writeAll(console.spillFd, console.buffer.get(), console.buffered)) {
    // A full disk: what is held is written out, and the output goes on as usual. The part of
    // the buffer the file took before it filled is cut off again, or it would show twice.
    if (before < 0 || ftruncate(console.spillFd, before) != 0) closeSpill(console);
    releaseOutput(console, true);
    return false;
  }
  console.buffered = 0;
  return true;
}

void writeOut(Console& console, const char* bytes, std::size_t count) {
  if (console.dropped) return;
  while (count > 0) {
    const ssize_t written = write(console.outFd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // What was buffered is lost, as with a stream; later output is still tried.
      if (!console.firstOutputFailure)
        console.firstOutputFailure = IoError{written < 0 ? errno : EIO, FileCall::write};
      return;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

void put(Console& console, const char* bytes, std::size_t count) {
  while (count > 0) {
    if (console.buffered == Console::kBufferSize) flushConsole(console);
    const std::size_t room = Console::kBufferSize - console.buffered;
    const std::size_t taken = count < room ? count : room;
    std::memcpy(console.buffer.get() + console.buffered, bytes, taken);
    console.buffered += taken;
    bytes += taken;
    count -= taken;
  }
}

bool isControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\n') || byte == 0x7F;
}

// On a terminal a line shows as soon as it ends; what follows its end waits.
void putTerminalLines(Console& console, std::string_view text) {
  const void* found = memrchr(text.data(), '\n', text.size());
  if (found != nullptr) {
    const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    put(console, text.data(), lineEnd + 1);
    flushConsole(console);
    text.remove_prefix(lineEnd + 1);
  }
  put(console, text.data(), text.size());
}

void putText(Console& console, std::string_view text) {
  if (!console.outIsTerminal) {
    put(console, text.data(), text.size());
    return;
  }
  // The bytes of a log or a name are shown on a terminal, never obeyed: a control byte (an
  // escape that would clear the screen or retitle the window, a CR that would overwrite the
  // line) shows as "?", as ls shows it.
  for (const char c : text) {
    if (isControlByte(c)) {
      std::string shown(text);
      for (char& byte : shown)
        if (isControlByte(byte)) byte = '?';
      putTerminalLines(console, shown);
      return;
    }
  }
  putTerminalLines(console, text);
}

__attribute__((format(printf, 2, 0))) void vprint(Console& console, const char* format,
                                                  va_list args) {
  char line[512];
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  if (length >= 0) {
    const auto size = static_cast<std::size_t>(length);
    if (size < sizeof line) {
      putText(console, {line, size});
    } else {
      std::vector<char> longer(size + 1);
      std::vsnprintf(longer.data(), longer.size(), format, again);
      putText(console, {longer.data(), size});
    }
  }
  va_end(again);
}

}  // namespace

Console openConsole(int outFd, int errFd, std::FILE* in) {
  Console console;
  console.outFd = outFd;
  console.errFd = errFd;
  console.in = in;
  console.outIsTerminal = isatty(outFd) == 1;
  return console;
}

void consolePrintf(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprint(console, format, args);
  va_end(args);
}

const char* msg(const Console& console, Msg id) { return consoleText(id, console.utf8); }

void printConsoleText(Console& console, Msg id, ...) {
  va_list args;
  va_start(args, id);
  // The console texts are formats of their own, kept apart in messages.cc, where a test checks
  // their placeholders; the compiler cannot see them from here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  vprint(console, msg(console, id), args);
#pragma GCC diagnostic pop
  va_end(args);
}

void consoleWrite(Console& console, std::string_view text) { putText(console, text); }

void consoleWriteLogText(Console& console, std::string_view text) {
  if (!console.utf8 || !hasHighBytes(text)) {
    putText(console, text);
    return;
  }
  std::string decoded;
  decoded.reserve(text.size() * 3 / 2);
  appendCp932Text(decoded, text, [](std::string& out, unsigned char byte) {
    out.push_back(static_cast<char>(byte));
  });
  putText(console, decoded);
}

void showProgress(Console& console, long linesRead) {
  LineText line;
  appendText(line, "  ");
  appendCount(line, linesRead, 4);
  appendText(line, " Data read\r");
  put(console, line.text, line.length);
  if (!console.outIsTerminal) return;
  // The steady clock is read without entering the kernel; only the write is a system call.
  const auto now = std::chrono::steady_clock::now();
  if (now - console.lastProgressFlush >= kProgressInterval) {
    flushConsole(console);
    console.lastProgressFlush = now;
  }
}

void dropConsoleOutput(Console& console) {
  console.buffered = 0;
  console.dropped = true;
}

void flushConsole(Console& console) {
  if (console.buffered > 0 && console.withheld != nullptr && spillHeld(console)) return;
  if (console.buffered > 0 && console.withheld != nullptr) {
    std::vector<std::string>& held = *console.withheld;
    if (held.empty() || held.back().size() + console.buffered > held.back().capacity()) {
      held.emplace_back();
      held.back().reserve(kHeldBlockSize);
    }
    held.back().append(console.buffer.get(), console.buffered);
    console.heldInMemory += console.buffered;
    console.buffered = 0;
    return;
  }
  if (console.buffered > 0) writeOut(console, console.buffer.get(), console.buffered);
  console.buffered = 0;
}

void withholdOutput(Console& console, std::vector<std::string>& held) {
  flushConsole(console);
  console.withheld = &held;
}

void releaseOutput(Console& console, bool keep) {
  std::vector<std::string>* held = console.withheld;
  if (held == nullptr) return;
  console.withheld = nullptr;
  if (keep)
    for (const std::string& block : *held) writeOut(console, block.data(), block.size());
  if (keep && console.spillFd >= 0 && lseek(console.spillFd, 0, SEEK_SET) == 0) {
    std::vector<char> part(std::size_t{1} << 16);
    for (;;) {
      const ssize_t got = read(console.spillFd, part.data(), part.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      writeOut(console, part.data(), static_cast<std::size_t>(got));
    }
  }
  closeSpill(console);
  console.heldInMemory = 0;
  // What is still in the buffer comes after the held bytes; dropped output drops it too.
  if (!keep) console.buffered = 0;
  std::vector<std::string>().swap(*held);
}

IoStatus finishConsole(Console& console) {
  flushConsole(console);
  if (console.firstOutputFailure) return *console.firstOutputFailure;
  return {};
}

}  // namespace telvor
