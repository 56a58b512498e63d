// The members both JSON reports write again and again: a name and its value in one call, the
// program's own object, and a whole document written to its report file.
#pragma once

#include <string_view>

#include "files/report_file.h"
#include "reports/json_writer.h"
#include "telvor/version.h"

namespace telvor {

inline void jsonMember(JsonWriter& w, std::string_view name, long value) {
  jsonKey(w, name);
  jsonNumber(w, value);
}
inline void jsonMember(JsonWriter& w, std::string_view name, int value) {
  jsonMember(w, name, static_cast<long>(value));
}
inline void jsonMember(JsonWriter& w, std::string_view name, bool value) {
  jsonKey(w, name);
  jsonBool(w, value);
}
inline void jsonMember(JsonWriter& w, std::string_view name, std::string_view text) {
  jsonKey(w, name);
  jsonString(w, text);
}
inline void jsonMember(JsonWriter& w, std::string_view name, const char* text) {
  jsonMember(w, name, std::string_view(text));
}

// "program": {"name": "telvor", "version": "..."}, on one line.
inline void jsonProgramMember(JsonWriter& w) {
  jsonKey(w, "program");
  jsonOpenObject(w, JsonLayout::oneLine);
  jsonMember(w, "name", "telvor");
  jsonMember(w, "version", kVersionText);
  jsonClose(w);
}

// The document that write builds, sent to the report file block by block as it grows.
template <typename Write>
void writeJsonDocument(ReportFile& report, const Write& write) {
  JsonWriter writer;
  writer.report = &report;
  write(writer);
  flushJson(writer);
}

}  // namespace telvor
