/*
 * Gives the log reader tests their sample files and compares what a reader returns with them. The
 * text export serves as the reference: its fixed columns are cut either by cutExport, through the
 * program's own cutRecordLine, or directly in expectAdifCorpus, which checks an ADIF reader's
 * records against the export line by line. The small text helpers turn fields and errors into
 * strings, so that a failed comparison prints them readably.
 */
#include "support/reader_corpus.h"

#include <gtest/gtest.h>

#include <sstream>

#include "files/text_reader.h"
#include "input/field_text.h"
#include "log/record_reader.h"
#include "support/files.h"

namespace telvor::support {

std::string corpusBytes(const std::string& name) {
  // An unreadable file gives an empty text, which is why expectAdifCorpus checks for that first.
  return readFile(std::string(TELVOR_DATA_DIR) + "/formats/allja1/" + name).value_or("");
}

std::vector<std::string> exportRecordLines() {
  std::istringstream text(corpusBytes("allja1-zlog-text.txt"));
  std::vector<std::string> lines;
  std::string line;
  std::getline(text, line);  // the header
  while (std::getline(text, line)) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<ExportLine> cutExport(const std::string& bytes) {
  std::istringstream text(bytes);
  std::vector<ExportLine> lines;
  std::string line;
  std::getline(text, line);  // the header
  while (std::getline(text, line)) {
    if (line.empty()) continue;
    ExportLine& cut = lines.emplace_back();
    // This only points into `line`, which the next getline overwrites.
    const TextLine textLine{reinterpret_cast<const unsigned char*>(line.data()), line.size()};
    cutRecordLine(textLine, kNarrowLayout, cut.fields);
    // A line shorter than 37 characters makes substr throw.
    cut.received = line.substr(37, 13);
    // stoi skips leading blanks: a line that begins "  4  22" gives month 4 and day 22.
    cut.month = std::stoi(line.substr(0, 3));
    cut.day = std::stoi(line.substr(3, 4));
  }
  return lines;
}

// Joins the fields with "|", blanks included, so that a shifted column shows up in the comparison.
std::string fieldsText(const QsoFields& f) {
  // Each field whole: a NUL byte in it is one of its characters.
  const auto whole = [](const auto& field) { return std::string(field, sizeof field - 1); };
  return whole(f.time) + "|" + whole(f.call) + "|" + whole(f.multi) + "|" + whole(f.band) + "|" +
         whole(f.mode) + "|" + whole(f.points);
}

std::string errorText(const std::optional<InputError>& error) {
  // No error becomes an empty text, so comparing with "" also prints the place and reason of an
  // unexpected error.
  return error ? error->place + ": " + error->reason : std::string();
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

void expectOnlyQso(const std::vector<LogRecord>& records, const ReadQso& expected) {
  // A wrong count ends this function before records[0] is touched, but the calling test goes on.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_STREQ(records[0].fields.time, expected.time);
  EXPECT_STREQ(records[0].fields.call, expected.call);
  EXPECT_STREQ(records[0].fields.band, expected.band);
  EXPECT_STREQ(records[0].fields.mode, expected.mode);
  EXPECT_EQ(records[0].date, expected.date);
  EXPECT_STREQ(records[0].exchange, expected.exchange);
}

void expectAdifCorpus(ReadLog reader, const std::string& name, Count firstPlace,
                      Count linesPerRecord) {
  const std::string file = corpusBytes(name);
  ASSERT_FALSE(file.empty()) << name;
  std::vector<LogRecord> records;
  ASSERT_EQ(errorText(reader(file, ReadOptions(), records)), "");
  const std::vector<std::string> lines = exportRecordLines();
  // The sizes are fixed before the loop: records 1 to 776 have an export line each, and the
  // remaining 224 are checked only for mode and date.
  ASSERT_EQ(lines.size(), 776u);
  ASSERT_EQ(records.size(), 1000u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const LogRecord& record = records[i];
    SCOPED_TRACE("record " + std::to_string(i + 1));
    // With a first place of 5 and 2 lines per record, the third record (i = 2) must be at 9.
    EXPECT_EQ(record.place, firstPlace + linesPerRecord * static_cast<Count>(i));
    EXPECT_STREQ(record.fields.multi, "      ");
    EXPECT_STREQ(record.fields.points, "1 ");
    if (i >= lines.size()) {
      EXPECT_TRUE(std::string(record.fields.mode) == "FT4" ||
                  std::string(record.fields.mode) == "FT8");
      EXPECT_EQ(record.date, (QsoDate{2020, 6, 21}));
      continue;
    }
    const std::string& line = lines[i];
    // These comparisons keep the padding: the call must fill its 10 columns, trailing blanks
    // included.
    EXPECT_EQ(record.fields.time, line.substr(8, 4));
    EXPECT_EQ(record.fields.call, line.substr(13, 10));
    EXPECT_EQ(record.fields.band, line.substr(58, 4));
    EXPECT_EQ(record.fields.mode, line.substr(64, 3));
    EXPECT_EQ(record.date,
              (QsoDate{2017, std::stoi(line.substr(0, 3)), std::stoi(line.substr(3, 4))}));
    // The export runs the RST and the number together; ADIF gives the number alone.
    const bool cw = line.substr(64, 3) == "CW ";
    EXPECT_EQ(trimmed(record.exchange), exchangeValue(line.substr(37, 13), true, cw));
  }
}

}  // namespace telvor::support
