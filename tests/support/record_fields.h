// Building the six text fields of a record line for the log tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "model/records.h"

namespace telvor {

// Copies text into a field of the given width, padded with blanks on the right.
inline void fillField(char* field, int width, const std::string& text) {
  std::memset(field, ' ', static_cast<std::size_t>(width));
  std::memcpy(field, text.data(),
              std::min<std::size_t>(text.size(), static_cast<std::size_t>(width)));
  field[width] = '\0';
}

// A call field of ten columns, padded with blanks, as cut from its line.
struct CallField {
  char text[kCallSize];
};
inline CallField callField(const std::string& call) {
  CallField field;
  fillField(field.text, kCallSize - 1, call);
  return field;
}

inline QsoFields recordFields(const std::string& time, const std::string& call,
                              const std::string& multi, const std::string& band,
                              const std::string& mode, const std::string& points) {
  QsoFields fields;
  fillField(fields.time, 4, time);
  fillField(fields.call, 10, call);
  fillField(fields.multi, 6, multi);
  fillField(fields.band, 4, band);
  fillField(fields.mode, 3, mode);
  fillField(fields.points, 2, points);
  return fields;
}

}  // namespace telvor
