#include "reports/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace telvor {
namespace {

TEST(JsonString, EscapesWhatJsonAndJavaScriptNeed) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"JA1ABC/1", "\"JA1ABC/1\""},
      {"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
      {"\xe6\x97\xa5\xe6\x9c\xac", "\"\xe6\x97\xa5\xe6\x9c\xac\""},  // 日本 as it is
      {"\xe2\x80\xa8|\xe2\x80\xa9|\xe2\x80\xa7", "\"\\u2028|\\u2029|\xe2\x80\xa7\""},
      {"\xe2\x80", "\"\xe2\x80\""},  // cut short: kept as it is
  };
  for (const Case& c : cases) {
    std::string out;
    appendJsonString(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

// Every control character and every byte of the log reach the document as valid JSON text:
// CP932 decoded, U+FFFD for what is no character.
TEST(JsonLogText, DecodesCp932AndEscapesTheRest) {
  JsonWriter w;
  jsonOpenArray(w, JsonLayout::oneLine);
  jsonLogText(w, "JA1\x93\xfa");  // 日
  jsonLogText(w, "\xff\x81");     // a bad byte, a lead byte alone
  jsonLogText(w, "\xb1\"\t");     // a half-width katakana ア, a quote, a tab
  jsonLogText(w, std::string("a\0b", 3));
  jsonClose(w);
  EXPECT_EQ(w.text,
            "[\"JA1\xe6\x97\xa5\", \"\xef\xbf\xbd\xef\xbf\xbd\", \"\xef\xbd\xb1\\\"\\t\", "
            "\"a\\u0000b\"]\n");
}

// A row built whole stands in its array as a value the other calls write would: the comma,
// the line and the indentation before it, the next value after it; its numbers and log texts
// as jsonNumber and jsonLogText write them.
TEST(JsonWriter, RowsBuiltWholeTakeTheirPlaceAmongOtherValues) {
  JsonWriter w;
  jsonOpenObject(w);
  jsonKey(w, "rows");
  jsonOpenArray(w);
  std::string& first = jsonRowText(w);
  first += "{\"n\": ";
  appendJsonNumber(first, -9223372036854775807L - 1);
  first += ", \"call\": ";
  appendJsonLogText(first, "JA1\x93\xfa\"");
  first += '}';
  jsonEndRow(w);
  jsonNumber(w, 7);
  appendJsonNumber(jsonRowText(w), 0);
  jsonEndRow(w);
  jsonClose(w);
  jsonClose(w);
  EXPECT_EQ(w.text,
            "{\n  \"rows\": [\n    {\"n\": -9223372036854775808, \"call\": "
            "\"JA1\xe6\x97\xa5\\\"\"},\n    7,\n    0\n  ]\n}\n");
}

TEST(JsonWriter, PutsCommasLinesAndIndentation) {
  JsonWriter w;
  jsonOpenObject(w);
  jsonKey(w, "name");
  jsonString(w, "telvor");
  jsonKey(w, "counts");
  jsonOpenObject(w, JsonLayout::oneLine);
  jsonKey(w, "qsos");
  jsonNumber(w, 35);
  jsonKey(w, "negative");
  jsonNumber(w, -2);
  jsonKey(w, "list");
  jsonOpenArray(w);  // inside a one-line value: on the line too
  jsonBool(w, true);
  jsonNull(w);
  jsonClose(w);
  jsonClose(w);
  jsonKey(w, "empty");
  jsonOpenArray(w);
  jsonClose(w);
  jsonKey(w, "rows");
  jsonOpenArray(w);
  jsonDecimal(w, "0.833");
  jsonDecimal(w, "1234.000000");
  jsonOpenObject(w);
  jsonClose(w);
  jsonClose(w);
  jsonClose(w);
  EXPECT_EQ(w.text,
            "{\n"
            "  \"name\": \"telvor\",\n"
            "  \"counts\": {\"qsos\": 35, \"negative\": -2, \"list\": [true, null]},\n"
            "  \"empty\": [],\n"
            "  \"rows\": [\n"
            "    0.833,\n"
            "    1234.000000,\n"
            "    {}\n"
            "  ]\n"
            "}\n");
}

TEST(JsonDecimal, OnlyNumbersAreWrittenAsNumbers) {
  for (const char* number : {"0", "0.833", "-1.5", "100", "12.50"}) {
    JsonWriter w;
    jsonDecimal(w, number);
    EXPECT_EQ(w.text, number);
  }
  for (const char* other : {"-", "", ".5", "1.", "01", "1e5", "1,5", "--1", "nan", "1.2.3"}) {
    JsonWriter w;
    jsonDecimal(w, other);
    EXPECT_EQ(w.text, "null") << other;
  }
}

}  // namespace
}  // namespace telvor
