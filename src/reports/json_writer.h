// A JSON document written as it is built: objects and arrays opened and closed in order,
// members named, the commas, line ends and indentation put by the writer, every string
// escaped. With a report file the text goes out to it in blocks, so that a large run never
// holds its whole document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/report_file.h"

namespace telvor {

// An object or array with each member on a line of its own, indented by its depth, or all of
// it on one line.
enum class JsonLayout { lines, oneLine };

struct JsonWriter {
  ReportFile* report = nullptr;  // none: the whole document stays in text
  std::string text;
  struct Level {
    char close = '}';  // the bracket that closes it
    bool empty = true;
    bool oneLine = false;
  };
  std::vector<Level> levels;  // the objects and arrays open, the innermost last
  bool keyWritten = false;    // a member's name is written and waits for its value
};

// The name of the next member of the open object, one of the report's own that needs no escape;
// the value call that follows writes its value.
void jsonKey(JsonWriter& writer, std::string_view name);

void jsonOpenObject(JsonWriter& writer, JsonLayout layout = JsonLayout::lines);
void jsonOpenArray(JsonWriter& writer, JsonLayout layout = JsonLayout::lines);
// Closes the innermost object or array; after the outermost the document ends with a line end.
void jsonClose(JsonWriter& writer);

void jsonNumber(JsonWriter& writer, long value);
// A number as a report prints it ("0.833", "12.50"): digits, at most one point, a sign first.
// Any other text is written as null, so that the document stays JSON.
void jsonDecimal(JsonWriter& writer, std::string_view number);
void jsonBool(JsonWriter& writer, bool value);
void jsonNull(JsonWriter& writer);
// A string already UTF-8 (the program's own texts).
void jsonString(JsonWriter& writer, std::string_view text);
// A text from the log: its bytes decoded as CP932, U+FFFD where they form no character.
void jsonLogText(JsonWriter& writer, std::string_view text);

// Writes a file name as a JSON string: as it stands where it is valid UTF-8, else read as
// CP932 as jsonLogText reads.
void jsonFileName(JsonWriter& writer, std::string_view name);

// For a value the caller builds whole, a row of a table: jsonRowText puts what goes before a
// value (the comma, the line and its indentation) and gives the text to append the value to,
// which must be JSON as the calls above would write it, all on one line; jsonEndRow after it.
std::string& jsonRowText(JsonWriter& writer);
void jsonEndRow(JsonWriter& writer);

// Appends a number as jsonNumber writes it.
void appendJsonNumber(std::string& out, long value);

// Appends a text from the log as a JSON string, as jsonLogText writes it.
void appendJsonLogText(std::string& out, std::string_view text);

// Sends what is written so far to the report file.
void flushJson(JsonWriter& writer);

// Appends the text as a JSON string, quotes included: '"' and '\' escaped, every control
// character (0 to 31 and 127) as \b, \t, \n, \f, \r or \u00XX, and U+2028 and U+2029 (line
// ends to JavaScript) as \u2028 and \u2029; everything else as it is.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace telvor
