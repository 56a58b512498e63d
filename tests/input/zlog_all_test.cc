#include "input/zlog_all.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "support/text_reader_corpus.h"

namespace telvor {
namespace {

const std::string kBanner = "zLog for Windows \n";
const std::string kLine =
    "2017/06/04 09:00 QP3GES       599         599 26      -     -     14   CW   1  %%OP5%%";

// A QSO line of 09:00 with these fields at their columns, ending right after the points.
std::string allLine(const std::string& call, const std::string& received, const std::string& mult,
                    const std::string& band, const std::string& mode, const std::string& points) {
  std::string line = kLine.substr(0, 79);
  const auto put = [&line](std::size_t column, std::size_t width, const std::string& field) {
    line.replace(column, width, (field + std::string(width, ' ')).substr(0, width));
  };
  put(17, 13, call);
  put(46, 8, received);
  put(54, 6, mult);
  put(66, 5, band);
  put(71, 5, mode);
  put(76, 3, points);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(ZlogAll, CorpusMatchesTheExportLineByLine) {
  const Reading reading = readWith(readZlogAll, corpusFile("allja1.all"));
  ASSERT_FALSE(reading.error);
  const std::vector<QsoFields> expected = exportQsos();
  ASSERT_EQ(reading.records.size(), expected.size());
  // The ALL file gives 0 points to a station worked again on its band; the export gives 1.
  std::set<std::pair<std::string, std::string>> worked;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const LogRecord& record = reading.records[i];
    expectSameQso(record, expected[i], i);
    EXPECT_EQ(text(record.fields.multi), text(expected[i].multi)) << i;
    const bool again = !worked.emplace(text(record.fields.call), text(record.fields.band)).second;
    EXPECT_EQ(text(record.fields.points), again ? "0 " : text(expected[i].points)) << i;
    EXPECT_EQ(record.place, static_cast<Count>(i + 2));
    EXPECT_EQ(record.date, (QsoDate{2017, 6, 4}));
    EXPECT_EQ(record.exchange[0], '\0');
  }
}

TEST(ZlogAll, FieldsOfALine) {
  struct Case {
    std::string file;
    std::string multi, band, mode, points, call;
  };
  const Case cases[] = {
      {kBanner + kLine + "\n", "      ", "  14", "CW ", "1 ", "QP3GES    "},
      // CR LF, and a line that ends right after its points
      {"zLog for Windows \r\n" + kLine.substr(0, 77) + "\r\n", "      ", "  14", "CW ", "1 ",
       "QP3GES    "},
      {kBanner + allLine("JA1ZLO/1", "100110H", "100110", "1200", "SSB", "10"), "100110", "1200",
       "SSB", "10", "JA1ZLO/1  "},
      // only a lone "-" is no multiplier
      {kBanner + allLine("JA1ZLO", "13", "-1", "14", "CW", "1"), "    -1", "  14", "CW ", "1 ",
       "JA1ZLO    "},
      // a call not written from its first column is taken without the blanks before it
      {kBanner + allLine("  JA1ZLO", "13", "13", "14", "CW", "1"), "    13", "  14", "CW ", "1 ",
       "JA1ZLO    "},
      // CP932 bytes in the memo, and no line end after the last line
      {kBanner + kLine + " \x83\x65\x83\x58\x83\x67", "      ", "  14", "CW ", "1 ", "QP3GES    "},
  };
  for (const Case& c : cases) {
    const LogRecord record = onlyRecord(readWith(readZlogAll, c.file));
    EXPECT_EQ(text(record.fields.time), "0900") << c.file;
    EXPECT_EQ(text(record.fields.call), c.call) << c.file;
    EXPECT_EQ(text(record.fields.multi), c.multi) << c.file;
    EXPECT_EQ(text(record.fields.band), c.band) << c.file;
    EXPECT_EQ(text(record.fields.mode), c.mode) << c.file;
    EXPECT_EQ(text(record.fields.points), c.points) << c.file;
    EXPECT_EQ(record.place, 2);
  }
}

TEST(ZlogAll, ABadFieldFlagsItsQsoAlone) {
  struct Case {
    std::string line;
    BadField bad;
    std::string shown;  // what the message line shows in the field's place
  };
  const Case cases[] = {
      {"2017/06/04 09x00" + kLine.substr(16), BadField::time, "09x00"},
      {"2017-06-04" + kLine.substr(10), BadField::time, "2017-06-04"},
      {allLine("JA1ZLO", "13", "13", "70", "CW", "1"), BadField::band, "70"},
      {allLine("JA1ZLO", "13", "13", "14", "RTTY", "1"), BadField::mode, "RTTY"},
      {kLine.substr(0, 76) + "x", BadField::points, "x"},
      {kLine.substr(0, 75), BadField::points, ""},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::string file = kBanner;
    file.append(line).append("\n\n").append(kLine).append("\n");
    const Reading reading = readWith(readZlogAll, file);
    ASSERT_FALSE(reading.error) << line << ": " << reading.error->reason;
    ASSERT_EQ(reading.records.size(), 2u) << line;
    EXPECT_EQ(reading.records[0].bad, c.bad) << line;
    EXPECT_EQ(shownText(reading.records[0]), c.shown) << line;
    EXPECT_EQ(reading.records[1].bad, BadField::none) << line;
    EXPECT_EQ(reading.records[1].place, 4);
  }
}

}  // namespace
}  // namespace telvor
