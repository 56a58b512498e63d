// What the text readers' tests share: the corpus files, the fixed-column export's QSOs as the
// fixed-column reader cuts them, the check of a reading of the corpus, and a reading of a small
// fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_reader.h"
#include "input/field_text.h"
#include "input/log_record.h"
#include "log/record_reader.h"
#include "support/files.h"

namespace telvor {

inline std::string dataFile(const std::string& relative) {
  const std::optional<std::string> bytes =
      support::readFile(std::string(TELVOR_DATA_DIR) + "/" + relative);
  EXPECT_TRUE(bytes) << relative;
  return bytes.value_or(std::string());
}

inline std::string corpusFile(const std::string& name) {
  return dataFile("formats/allja1/" + name);
}

// A field's characters, without its NUL.
template <std::size_t N>
std::string text(const char (&field)[N]) {
  return std::string(field, N - 1);
}

inline std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return lines;
}

// The 776 QSOs of the fixed-column export, cut by the fixed-column reader's own cutter.
inline std::vector<QsoFields> exportQsos() {
  static const std::string file = corpusFile("allja1-zlog-text.txt");
  std::vector<QsoFields> qsos;
  const std::vector<std::string_view> lines = linesOf(file);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const TextLine line{reinterpret_cast<const unsigned char*>(lines[i].data()), lines[i].size()};
    cutRecordLine(line, kNarrowLayout, qsos.emplace_back());
  }
  return qsos;
}

// The received numbers of the corpus's log sheet, where RST and number stand apart: the
// value the readers without multipliers derive from, in the order of the QSOs.
inline std::vector<std::string> sheetReceivedNumbers() {
  static const std::string file = corpusFile("allja1-jarl.txt");
  std::vector<std::string> numbers;
  const std::vector<std::string_view> lines = linesOf(file);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    for (int skipped = 0; skipped < 8; ++skipped) {
      line.remove_prefix(line.find_first_not_of(' '));
      line.remove_prefix(line.find(' '));
    }
    line.remove_prefix(line.find_first_not_of(' '));
    numbers.emplace_back(line.substr(0, line.find(' ')));
  }
  return numbers;
}

// The record's time, call, band and mode are those of the export's QSO.
inline void expectSameQso(const LogRecord& record, const QsoFields& expected, std::size_t index) {
  EXPECT_EQ(text(record.fields.time), text(expected.time)) << "QSO " << index;
  EXPECT_EQ(text(record.fields.call), text(expected.call)) << "QSO " << index;
  EXPECT_EQ(text(record.fields.band), text(expected.band)) << "QSO " << index;
  EXPECT_EQ(text(record.fields.mode), text(expected.mode)) << "QSO " << index;
}

struct Reading {
  std::optional<InputError> error;
  std::vector<LogRecord> records;
};

// The corpus read by a reader that takes no multiplier: its first QSOs are the export's, with
// the log sheet's received numbers, every QSO worth a point; QSO i stands at firstPlace + i.
inline void expectSheetCorpus(const Reading& reading, Count firstPlace, const QsoDate& date) {
  ASSERT_FALSE(reading.error);
  ASSERT_EQ(reading.records.size(), 1000u);
  const std::vector<QsoFields> expected = exportQsos();
  const std::vector<std::string> received = sheetReceivedNumbers();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const LogRecord& record = reading.records[i];
    expectSameQso(record, expected[i], i);
    EXPECT_EQ(text(record.fields.multi), "      ") << i;
    EXPECT_EQ(text(record.fields.points), "1 ") << i;
    char exchange[7];
    putRight(exchange, received[i]);
    EXPECT_EQ(text(record.exchange), text(exchange)) << i;
    EXPECT_EQ(record.place, firstPlace + static_cast<Count>(i));
    EXPECT_EQ(record.date, date);
  }
}

inline Reading readWith(ReadLog reader, std::string_view file, const ReadOptions& options = {}) {
  Reading reading;
  reading.error = reader(file, options, reading.records);
  return reading;
}

// The one record of a fixture, or a failed expectation.
inline LogRecord onlyRecord(const Reading& reading) {
  EXPECT_FALSE(reading.error) << reading.error->place << ": " << reading.error->reason;
  EXPECT_EQ(reading.records.size(), 1u);
  return reading.records.empty() ? LogRecord{} : reading.records.front();
}

}  // namespace telvor
