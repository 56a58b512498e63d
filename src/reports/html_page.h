// A page of HTML as it is built, handed to its report file in blocks, so that a large page is
// never held whole; what is put on it is escaped as it goes on where it comes from a log.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "files/report_file.h"
#include "model/records.h"
#include "reports/html_text.h"

namespace telvor {

struct HtmlPage {
  ReportFile& report;
  std::string text;
};

// The size of a block handed to the report file.
inline constexpr std::size_t kHtmlBlockSize = std::size_t{1} << 16;

inline void flushPage(HtmlPage& page) {
  reportWrite(page.report, page.text);
  page.text.clear();
}

inline void flushFullPage(HtmlPage& page) {
  if (page.text.size() >= kHtmlBlockSize) flushPage(page);
}

// Markup and the program's own texts, as they are.
inline void put(HtmlPage& page, std::string_view text) {
  page.text += text;
  flushFullPage(page);
}

// Text from the log or the command line.
inline void putText(HtmlPage& page, std::string_view text) {
  appendHtmlText(page.text, text);
  flushFullPage(page);
}

inline void putFileName(HtmlPage& page, std::string_view name) {
  appendHtmlFileName(page.text, name);
  flushFullPage(page);
}

// A count as "%ld" prints it, without a printf call: the lists put one in every row.
inline void putCount(HtmlPage& page, Count count) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, count);
  put(page, std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
}

}  // namespace telvor
