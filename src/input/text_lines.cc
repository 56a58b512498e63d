#include "input/text_lines.h"

namespace telvor {

std::string_view fileText(std::string_view file) {
  if (file.substr(0, 3) == "\xEF\xBB\xBF") file.remove_prefix(3);
  const void* ctrlZ = std::memchr(file.data(), '\x1A', file.size());
  if (ctrlZ != nullptr)
    file = file.substr(0, static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - file.data()));
  return file;
}

std::size_t recordsBound(std::string_view text, std::size_t shortestQsoLine) {
  std::size_t lines = 1;
  const char* at = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const void* lf = std::memchr(at, '\n', left);
    if (lf == nullptr) break;
    ++lines;
    const std::size_t skipped = static_cast<std::size_t>(static_cast<const char*>(lf) - at) + 1;
    at += skipped;
    left -= skipped;
  }
  const std::size_t bySize = text.size() / (shortestQsoLine > 0 ? shortestQsoLine : 1) + 1;
  return lines < bySize ? lines : bySize;
}

std::size_t splitFields(std::string_view line, std::string_view* fields, std::size_t capacity) {
  std::size_t count = 0;
  std::size_t at = 0;
  const std::size_t size = line.size();
  while (at < size) {
    while (at < size && isBlankByte(line[at])) ++at;
    if (at == size) break;
    const std::size_t start = at;
    while (at < size && !isBlankByte(line[at])) ++at;
    if (count < capacity) fields[count] = line.substr(start, at - start);
    ++count;
  }
  return count;
}

std::optional<int> digitsValue(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<QsoDate> parseDate(std::string_view text, char separator) {
  if (text.size() != 10 || text[4] != separator || text[7] != separator) return std::nullopt;
  const int century = twoDigits(text.data());
  const int yearInCentury = twoDigits(text.data() + 2);
  const int month = twoDigits(text.data() + 5);
  const int day = twoDigits(text.data() + 8);
  if (century < 0 || yearInCentury < 0 || month < 0 || day < 0) return std::nullopt;
  return QsoDate{century * 100 + yearInCentury, month, day};
}

bool isCalendarDay(const QsoDate& date) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (date.month < 1 || date.month > 12 || date.day < 1) return false;
  const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
  const int days = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  return date.day <= days;
}

std::string linePlace(Count lineNumber) { return "line " + std::to_string(lineNumber); }

std::string fieldReason(std::string_view field, std::string_view text, std::string_view expected) {
  std::string reason;
  if (text.empty()) {
    reason = "no ";
    reason += field;
    reason += " where ";
    reason += expected;
    reason += " must be";
    return reason;
  }
  reason = field;
  reason += " \"";
  const std::size_t shown = text.size() < 20 ? text.size() : 20;
  for (std::size_t i = 0; i < shown; ++i) {
    const char c = text[i];
    reason += c >= ' ' && c <= '~' && c != '"' ? c : '?';
  }
  if (shown < text.size()) reason += "...";
  reason += "\" is not ";
  reason += expected;
  return reason;
}

}  // namespace telvor
