/*
 * Writes reports through a stdio stream opened in binary mode, so the line ends are made here.
 * Both the formatted and the plain writes pass through writeTextMode, which puts CR LF for each
 * "\n". A report has to be opened successfully before anything is written to it.
 */
#include "console/report_file.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstring>
#include <vector>

namespace telvor {

namespace {

// Copies the stretches between line ends whole; "a\nb" goes out as "a", CR LF, "b". A CR already
// in the text is kept, so callers end lines with a bare "\n".
void writeTextMode(ReportFile& report, const char* text, std::size_t length) {
  const char* end = text + length;
  while (text < end) {
    const char* lineEnd =
        static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
    if (lineEnd == nullptr) {
      std::fwrite(text, 1, static_cast<std::size_t>(end - text), report.file);
      return;
    }
    std::fwrite(text, 1, static_cast<std::size_t>(lineEnd - text), report.file);
    std::fwrite("\r\n", 1, 2, report.file);
    text = lineEnd + 1;
  }
}

}  // namespace

bool openReportFile(ReportFile& report, const std::string& name, ReportMode mode) {
  report.file = std::fopen(name.c_str(), mode == ReportMode::kAppend ? "ab" : "wb");
  return report.file != nullptr;
}

void closeReportFile(ReportFile& report) {
  if (report.file != nullptr) std::fclose(report.file);
  report.file = nullptr;
}

void reportPrintf(ReportFile& report, const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args; the copy serves the second pass when the text is too long
  // for the buffer.
  va_copy(again, args);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  // The length leaves out the closing NUL, so 255 characters still fit and 256 take the longer
  // way.
  if (static_cast<std::size_t>(length) < sizeof line) {
    writeTextMode(report, line, static_cast<std::size_t>(length));
  } else {
    std::vector<char> longer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(longer.data(), longer.size(), format, again);
    writeTextMode(report, longer.data(), static_cast<std::size_t>(length));
  }
  va_end(again);
}

void reportWrite(ReportFile& report, const char* text) {
  writeTextMode(report, text, std::strlen(text));
}

void reportWrite(ReportFile& report, std::string_view text) {
  writeTextMode(report, text.data(), text.size());
}

bool fileExists(const std::string& name) {
  struct stat status;
  return lstat(name.c_str(), &status) == 0;
}

}  // namespace telvor
