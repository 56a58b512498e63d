// Small helpers of the unit tests: scratch folders, whole-file reads and writes, a scripted
// standard input, captured standard output and the CP932 spelling of a UTF-8 text.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace telvor {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telvor-unit-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every "\n" as CR LF, the way a text-mode file holds it.
inline std::string withCrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// Standard input read from the given bytes until the object goes; then from /dev/null.
class ScriptedStdin {
 public:
  explicit ScriptedStdin(const std::string& bytes) {
    writeBytes(folder_.file("stdin"), bytes);
    opened_ = std::freopen(folder_.file("stdin").c_str(), "rb", stdin) != nullptr;
  }
  ~ScriptedStdin() { (void)std::freopen("/dev/null", "rb", stdin); }
  ScriptedStdin(const ScriptedStdin&) = delete;
  ScriptedStdin& operator=(const ScriptedStdin&) = delete;

  bool opened() const { return opened_; }

 private:
  ScratchFolder folder_;
  bool opened_ = false;
};

// What the action prints on standard output, byte for byte.
inline std::string capturedStdout(const std::function<void()>& action) {
  std::fflush(stdout);
  ::testing::internal::CaptureStdout();
  action();
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// The text in code page 932, as the console texts are printed; "<iconv failed>" when the
// conversion is not available or the text has a character CP932 lacks.
inline std::string toCp932(const std::string& utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "<iconv failed>";
  std::string input = utf8;
  std::string output(utf8.size() * 2 + 16, '\0');
  char* in = input.data();
  char* out = output.data();
  std::size_t inLeft = input.size();
  std::size_t outLeft = output.size();
  const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return "<iconv failed>";
  output.resize(output.size() - outLeft);
  return output;
}

}  // namespace telvor
