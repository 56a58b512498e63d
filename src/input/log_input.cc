/*
 * Keeps a log's untaken bytes in one buffer and refills it on demand. fillInput hands on the
 * finished records, moves the untaken bytes to the buffer's front and lets readInto top it up;
 * fillAll repeats this until ended is set. As rest points into buffer, each refill sets it anew.
 */
#include "input/log_input.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace telvor {

namespace {

// Reads into the buffer after its first `filled` bytes until it is full or the file ends; a
// Ctrl-Z in a text ends the file there. Gives the bytes the buffer then holds.
std::size_t readInto(LogInput& input, std::size_t filled) {
  while (filled < input.buffer.size() && !input.ended) {
    const long got = input.read(input.buffer.data() + filled, input.buffer.size() - filled);
    if (got <= 0) {
      input.ended = true;
      input.failed = got < 0;
      break;
    }
    const auto count = static_cast<std::size_t>(got);
    if (input.text) {
      const void* ctrlZ = std::memchr(input.buffer.data() + filled, '\x1A', count);
      if (ctrlZ != nullptr) {
        // The Ctrl-Z itself is dropped too: with 10 bytes held and the mark at offset 14, 14 bytes
        // stay.
        filled = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - input.buffer.data());
        input.ended = true;
        break;
      }
    }
    filled += count;
  }
  return filled;
}

}  // namespace

LogInput partInput(std::string_view head, std::uint64_t size,
                   std::function<long(char*, std::size_t)> read) {
  LogInput input;
  input.size = size;
  input.read = std::move(read);
  input.buffer.assign(head.begin(), head.end());
  // Moving the input keeps this view good; a copy's rest would still point into the original's
  // buffer.
  input.rest = std::string_view(input.buffer.data(), input.buffer.size());
  return input;
}

bool fillInput(LogInput& input, std::vector<LogRecord>& records, std::size_t wanted) {
  if (input.rest.size() >= wanted) return true;
  if (input.ended || !input.read) return false;
  input.handedAt = input.taken;
  handOnRecords(input, records);
  const std::size_t kept = input.rest.size();
  const std::size_t room = std::max(wanted, kept + input.partSize);
  if (input.buffer.size() < room) {
    std::vector<char> larger(std::max(room, input.buffer.size() * 2));
    // Must come before the assignment, which frees the storage rest still views.
    if (kept > 0) std::memcpy(larger.data(), input.rest.data(), kept);
    input.buffer = std::move(larger);
  } else if (kept > 0) {
    // The two ranges may overlap, which memcpy does not allow.
    std::memmove(input.buffer.data(), input.rest.data(), kept);
  }
  const std::size_t filled = readInto(input, kept);
  input.rest = std::string_view(input.buffer.data(), filled);
  return filled >= wanted;
}

void fillAll(LogInput& input, std::vector<LogRecord>& records) {
  if (input.ended || !input.read) return;
  // The file's size ahead, so that the buffer grows once.
  const std::size_t whole = static_cast<std::size_t>(
      std::max<std::uint64_t>(input.size > input.taken ? input.size - input.taken : 0, 1));
  // The extra byte makes readInto ask once more and meet the end: size 1000 with 200 taken wants
  // 801, gets 800, then 0, which sets ended.
  fillInput(input, records, whole + 1);
  while (!input.ended) fillInput(input, records, input.rest.size() + input.partSize);
}

}  // namespace telvor
