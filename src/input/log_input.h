// The bytes of a log as a reader takes them: a file in memory, given whole, or a file the run
// reads a part at a time, so that a large log is never held whole and its records go on to the
// checker as they are made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "input/log_record.h"

namespace telvor {

struct LogInput {
  // The bytes at hand that the reader has not taken yet.
  std::string_view rest;
  // The size of the file when it was opened (of a file in memory, its size): the binary readers
  // check their record counts against it. Bytes past it are not asked for.
  std::uint64_t size = 0;
  // The bytes taken before rest.
  std::uint64_t taken = 0;
  // How far into the file the records handed on last were read, as far as the reader knows:
  // the run sizes the checker's tables from it.
  std::uint64_t handedAt = 0;

  // A file read a part at a time: reads up to `room` bytes into `into` and gives their count, 0
  // at the end of the file, -1 when the read failed (the reading ends there; the run tells it).
  // Empty for a file in memory.
  std::function<long(char* into, std::size_t room)> read;
  // Takes the records made so far, in file order, and leaves the vector empty; asked before
  // more of the file is read, and by the readers between records. Empty: the records stay.
  std::function<void(std::vector<LogRecord>&)> takeRecords;
  std::size_t partSize = std::size_t{1} << 18;  // the bytes read at a time

  // Nothing more comes: the end of the file, a Ctrl-Z of a text, a failed read.
  bool ended = false;
  bool failed = false;  // a read failed
  bool text = false;    // read as text: a Ctrl-Z ends it (startLines sets it)
  // What the log's format lacks and the run supplies: the run sets the format's own, and a
  // reader of a format whose files differ (a log sheet with or without Pts) tells the file's.
  FormatAssumptions assumed;
  std::vector<char> buffer;  // holds rest while the file is read a part at a time

  // What the reader passed by without making a QSO of it, where a QSO may have been meant (a
  // line that begins like a QSO line but cannot be read): a line each on standard error once
  // the file is read, the first kMostNotes of them, then their count.
  std::vector<InputError> notes;
  Count notesLeftOut = 0;
};

inline constexpr std::size_t kMostNotes = 100;

// Keeps a note of the input, or counts it past the first kMostNotes.
inline void noteInput(LogInput& input, InputError note) {
  if (input.notes.size() < kMostNotes) input.notes.push_back(std::move(note));
  else ++input.notesLeftOut;
}

// The whole file, in memory.
inline LogInput wholeInput(std::string_view file) {
  LogInput input;
  input.rest = file;
  input.size = file.size();
  input.ended = true;
  return input;
}

// A file to be read a part at a time, whose first bytes (read already) are head.
LogInput partInput(std::string_view head, std::uint64_t size,
                   std::function<long(char*, std::size_t)> read);

// Hands the records made so far on, where the input takes them.
inline void handOnRecords(LogInput& input, std::vector<LogRecord>& records) {
  if (input.takeRecords && !records.empty()) input.takeRecords(records);
}

// The longest line of a text log, and the longest field of an ADIF one: a longer one is an
// error at its place, so that no file makes the reading hold more than this of it at once.
inline constexpr std::size_t kLongestLine = std::size_t{64} * 1024;

// The records a reader makes before it hands them on, when the input takes them.
inline constexpr std::size_t kRecordsAPart = 4096;

// Hands the records on once a part of them is made; `position` is how far into the file they
// were read.
inline void handOnPart(LogInput& input, std::vector<LogRecord>& records, std::uint64_t position) {
  if (records.size() < kRecordsAPart) return;
  input.handedAt = position;
  handOnRecords(input, records);
}

// Reads on until at least `wanted` bytes stand in rest (the records made so far handed on
// first), or the file ends; false when it ends first. The views into rest made before are then
// no longer valid.
bool fillInput(LogInput& input, std::vector<LogRecord>& records, std::size_t wanted);

inline bool haveBytes(LogInput& input, std::vector<LogRecord>& records, std::size_t wanted) {
  return input.rest.size() >= wanted || fillInput(input, records, wanted);
}

// Reads the file to its end: all of it that is not taken stands in rest then.
void fillAll(LogInput& input, std::vector<LogRecord>& records);

// The readers that take an input have this shape, as ReadLog for a file in memory.
using ReadLogInput = std::optional<InputError> (*)(LogInput& input, const ReadOptions& options,
                                                   std::vector<LogRecord>& records);

inline void takeBytes(LogInput& input, std::size_t count) {
  input.rest.remove_prefix(count);
  input.taken += count;
}

}  // namespace telvor
