// The one way a file call tells of its failure: the errno and the call that failed, returned
// by value with the result the call gives when it works.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace telvor {

// The calls of the file layer, as the seam counts and logs them and as a failure names them.
enum class FileCall : std::uint8_t {
  open,    // a file or a folder opened
  create,  // a temporary file made under a new name
  read,
  write,
  fsync,  // of a file or, after a rename, of its folder
  close,
  rename,
  unlink,
  inspect,  // looking at a name: lstat, readlink, fstat, the write permission
  chmod,    // the mode of a replaced report given to the new file
  lock,     // the log's lock, which runs on the same log take in turns
};

struct IoError {
  int error = 0;  // the errno; never 0 in a failure
  FileCall doing = FileCall::open;
};

// The value of a call that worked, or why it failed. Tested like a pointer: true when the
// call worked.
template <typename T>
class [[nodiscard]] IoResult {
 public:
  IoResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  IoResult(IoError failure) : state_(std::in_place_index<1>, failure) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() { return *std::get_if<0>(&state_); }
  const T& value() const { return *std::get_if<0>(&state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Only when !ok().
  const IoError& error() const { return *std::get_if<1>(&state_); }

 private:
  std::variant<T, IoError> state_;
};

// A call that gives nothing but whether it worked.
template <>
class [[nodiscard]] IoResult<void> {
 public:
  IoResult() = default;
  IoResult(IoError failure) : failure_(failure) {}

  bool ok() const { return !failure_.has_value(); }
  explicit operator bool() const { return ok(); }
  const IoError& error() const { return *failure_; }

 private:
  std::optional<IoError> failure_;
};

using IoStatus = IoResult<void>;

}  // namespace telvor
