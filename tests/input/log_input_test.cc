// A log read a part at a time, as the run reads a file: every reader gives the records and the
// error of the same file read whole, wherever the parts end (inside a line, between CR and LF,
// inside a record or an XML tag) and however few bytes each read brings.
#include "input/log_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "input/adif.h"
#include "input/adx.h"
#include "input/cabrillo.h"
#include "input/ctestwin_text.h"
#include "input/format_detect.h"
#include "input/jarl_sheet.h"
#include "input/text_lines.h"
#include "input/zlog_all.h"
#include "support/text_reader_corpus.h"

namespace telvor {
namespace {

// The file served by reads of at most `piece` bytes, into an input that reads `partSize` bytes
// at a time; the first `headSize` bytes are at hand from the start, as the run's head is.
struct PartFile {
  std::string bytes;
  std::size_t piece = 1;
  std::size_t at = 0;
};

Reading readInParts(ReadLogInput reader, const std::string& file, std::size_t headSize,
                    std::size_t partSize, std::size_t piece, const ReadOptions& options = {}) {
  PartFile served{file, piece, std::min(headSize, file.size())};
  LogInput input = partInput(
      std::string_view(file).substr(0, served.at), file.size(),
      [&served](char* into, std::size_t room) -> long {
        const std::size_t count = std::min({room, served.piece, served.bytes.size() - served.at});
        std::copy_n(served.bytes.data() + served.at, count, into);
        served.at += count;
        return static_cast<long>(count);
      });
  input.partSize = partSize;
  Reading reading;
  std::size_t handedOn = 0;
  input.takeRecords = [&](std::vector<LogRecord>& records) {
    handedOn += records.size();
    reading.records.insert(reading.records.end(), records.begin(), records.end());
    records.clear();
  };
  std::vector<LogRecord> rest;
  reading.error = reader(input, options, rest);
  reading.records.insert(reading.records.end(), rest.begin(), rest.end());
  // The records handed on come first, in file order; on an error they are not used.
  EXPECT_LE(handedOn, reading.records.size());
  return reading;
}

bool sameRecord(const LogRecord& a, const LogRecord& b) {
  return std::memcmp(&a.fields, &b.fields, sizeof a.fields) == 0 &&
         std::memcmp(a.exchange, b.exchange, sizeof a.exchange) == 0 && a.place == b.place &&
         a.date == b.date;
}

void expectSameReading(const Reading& whole, const Reading& parts, const std::string& what) {
  ASSERT_EQ(whole.error.has_value(), parts.error.has_value()) << what;
  if (whole.error) {
    EXPECT_EQ(parts.error->place, whole.error->place) << what;
    EXPECT_EQ(parts.error->reason, whole.error->reason) << what;
    return;
  }
  ASSERT_EQ(parts.records.size(), whole.records.size()) << what;
  for (std::size_t i = 0; i < whole.records.size(); ++i)
    ASSERT_TRUE(sameRecord(parts.records[i], whole.records[i])) << what << ", record " << i;
}

struct CorpusCase {
  const char* file;
  LogFormat format;
};

const CorpusCase kCorpus[] = {
    {"allja1.all", LogFormat::zlogAll},
    {"allja1-jarl.txt", LogFormat::jarlSheet},
    {"allja1-ctestwin.txt", LogFormat::ctestwinText},
    {"allja1.cbr", LogFormat::cabrillo},
    {"allja1.adi", LogFormat::adi},
    {"allja1.adx", LogFormat::adx},
    {"allja1.zlo", LogFormat::zlogBinary},
    {"allja1.zlox", LogFormat::zlogBinaryX},
    {"allja1.lg8", LogFormat::ctestwinBinary},
};

bool isText(LogFormat format) {
  return format != LogFormat::zlogBinary && format != LogFormat::zlogBinaryX &&
         format != LogFormat::ctestwinBinary;
}

// The corpus file and what may go wrong with one like it: cut short (inside a record or a
// line), with CR LF line ends, with a byte order mark, with a Ctrl-Z halfway.
std::vector<std::pair<std::string, std::string>> variantsOf(const std::string& file,
                                                            LogFormat format) {
  std::vector<std::pair<std::string, std::string>> variants = {
      {"as it is", file},
      {"cut at a third", file.substr(0, file.size() / 3)},
      {"cut at two thirds + 1", file.substr(0, file.size() * 2 / 3 + 1)},
  };
  if (isText(format)) {
    std::string crlf;
    for (const char c : file) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    variants.emplace_back("with CR LF", crlf);
    std::string marked = "\xEF\xBB\xBF";
    marked += file;
    variants.emplace_back("with a byte order mark", marked);
    std::string ctrlZ = file;
    ctrlZ.insert(ctrlZ.find('\n', ctrlZ.size() / 2) + 1, 1, '\x1A');
    variants.emplace_back("with a Ctrl-Z halfway", ctrlZ);
  }
  return variants;
}

TEST(LogInput, EveryReaderReadsInPartsWhatItReadsWhole) {
  for (const CorpusCase& corpus : kCorpus) {
    const std::string file = corpusFile(corpus.file);
    for (const auto& [variant, bytes] : variantsOf(file, corpus.format)) {
      const Reading whole = readWith(readerFor(corpus.format), bytes);
      // Parts ending anywhere, reads of one byte to many, a head of nothing to a large one.
      struct Sizes {
        std::size_t head, part, piece;
      };
      for (const Sizes sizes : {Sizes{64, 1, 1}, Sizes{3, 7, 5}, Sizes{100, 333, 1000},
                                Sizes{4096, 4096, 4096}, Sizes{1 << 16, 1 << 18, 1 << 18}}) {
        const std::string what = std::string(corpus.file) + " " + variant + ", parts of " +
                                 std::to_string(sizes.part) + " read " +
                                 std::to_string(sizes.piece) + " at a time";
        expectSameReading(
            whole,
            readInParts(partReaderFor(corpus.format), bytes, sizes.head, sizes.part, sizes.piece),
            what);
      }
    }
  }
}

// ADI's corners where a part may end: a long header, a field longer than a part, tags cut at
// the end of the file, and a file of free text and records without a header.
TEST(LogInput, AdiReadsInPartsWhatItReadsWhole) {
  const std::string record =
      "<QSO_DATE:8>20170604 <TIME_ON:4>0001 <CALL:6>JA1ABC <BAND:3>20m <MODE:2>CW <SRX:3>10M "
      "<EOR>\n";
  std::string records;
  for (int i = 0; i < 50; ++i) records += record;
  const std::string longComment = "<COMMENT:5000>" + std::string(5000, 'x');
  const std::pair<const char*, std::string> cases[] = {
      {"a long header", std::string(3000, 'h') + "\n<ADIF_VER:5>3.1.0<EOH>\n" + records},
      {"a field longer than a part", "<EOH>\n" + records + longComment + record + records},
      {"a cut field at the end", "<EOH>\n" + records + "<CALL:6>JA"},
      {"a tag without its >", "<EOH>\n" + records + "<CALL:6"},
      {"a length that is no number", "<EOH>\n" + records + "<CALL:x>JA1ABC<EOR>\n"},
      {"no header", "free text " + records},
      {"a record without <EOR>", "<EOH>\n" + records + "<CALL:6>JA1ABC"},
  };
  for (const auto& [what, file] : cases) {
    const Reading whole = readWith(readAdi, file);
    for (const std::size_t part : {std::size_t{1}, std::size_t{16}, std::size_t{1000}})
      expectSameReading(whole, readInParts(readAdiFrom, file, 10, part, 7),
                        std::string(what) + ", parts of " + std::to_string(part));
  }
}

TEST(LogInput, FillingReadsOnAndHandsTheRecordsOnFirst) {
  const std::string file = "0123456789";
  std::size_t at = 2;  // the head holds the first two bytes
  LogInput input = partInput(
      std::string_view(file).substr(0, at), file.size(), [&](char* into, std::size_t room) -> long {
        const std::size_t count = std::min({room, std::size_t{3}, file.size() - at});
        std::copy_n(file.data() + at, count, into);
        at += count;
        return static_cast<long>(count);
      });
  input.partSize = 4;
  std::vector<LogRecord> records(2);
  std::size_t handedOn = 0;
  input.takeRecords = [&](std::vector<LogRecord>& made) {
    handedOn += made.size();
    made.clear();
  };
  EXPECT_TRUE(haveBytes(input, records, 2));
  EXPECT_EQ(handedOn, 0u) << "the bytes at hand were enough: nothing read, nothing handed on";
  takeBytes(input, 1);
  EXPECT_TRUE(haveBytes(input, records, 5));
  EXPECT_EQ(handedOn, 2u);
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(input.rest.substr(0, 5), "12345");
  EXPECT_FALSE(haveBytes(input, records, 20)) << "the file has 9 bytes left";
  EXPECT_EQ(input.rest, "123456789");
  EXPECT_TRUE(input.ended);
  EXPECT_FALSE(input.failed);
}

TEST(LogInput, AFailedReadEndsTheInputAndIsTold) {
  LogInput input = partInput("QSO", 100, [](char*, std::size_t) -> long { return -1; });
  std::vector<LogRecord> records;
  EXPECT_FALSE(haveBytes(input, records, 4));
  EXPECT_TRUE(input.ended);
  EXPECT_TRUE(input.failed);
  EXPECT_EQ(input.rest, "QSO");
}

// A line or field longer than the longest is an error at its place, found without reading the
// rest of it: no file makes the reading hold more than that of it at once.
TEST(LogInput, AnOverlongLineOrFieldEndsTheReadingAtItsPlace) {
  const std::string huge(std::size_t{4} << 20, 'x');
  struct Case {
    ReadLogInput reader;
    std::string file;
    const char* error;  // the error's place and reason, or none
  };
  const std::string sheet = "DATE (JST) TIME BAND MODE CALLSIGN SENTNo RCVDNo\n";
  const std::string sheetLine = "2017-06-04 09:00 14 CW QP3GES 599 100110 599 26\n";
  const Case cases[] = {
      {readJarlSheetFrom, sheet + sheetLine + huge + "\n" + sheetLine,
       "line 3: the line is longer than 65536 bytes"},
      {readJarlSheetFrom, huge, "line 1: the line is longer than 65536 bytes"},
      {readZlogAllFrom, "zLog for Windows\n" + huge + "\r\n",
       "line 2: the line is longer than 65536 bytes"},
      {readCtestwinTextFrom, "Worked 1 stations\n\n" + huge,
       "line 3: the line is longer than 65536 bytes"},
      {readCabrilloFrom, "START-OF-LOG: 3.0\nSOAPBOX: " + huge + "\n",
       "line 2: the line is longer than 65536 bytes"},
      {readAdiFrom, "<EOH>\n<COMMENT:4194304>" + huge,
       "line 2: the COMMENT field is longer than 65536 bytes"},
      {readAdxFrom,
       "<?xml version=\"1.0\"?>\n<ADX><RECORDS><RECORD><CALL>" + huge +
           "</CALL></RECORD>"
           "</RECORDS></ADX>\n",
       "line 2: an element of the record is longer than 65536 bytes"},
      // the longest line itself is read
      {readJarlSheetFrom,
       sheet + sheetLine.substr(0, sheetLine.size() - 1) +
           std::string(kLongestLine - (sheetLine.size() - 1), ' ') + "\r\n",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.substr(0, 40));
    PartFile served{c.file, 4096, 0};
    LogInput input = partInput({}, c.file.size(), [&served](char* into, std::size_t room) -> long {
      const std::size_t count = std::min({room, served.piece, served.bytes.size() - served.at});
      std::copy_n(served.bytes.data() + served.at, count, into);
      served.at += count;
      return static_cast<long>(count);
    });
    input.partSize = 4096;
    std::vector<LogRecord> records;
    const std::optional<InputError> error = c.reader(input, ReadOptions(), records);
    if (c.error == nullptr) {
      EXPECT_FALSE(error) << error->reason;
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->place + ": " + error->reason, c.error);
    EXPECT_LT(served.at, std::size_t{1} << 20);
  }
}

TEST(LogInput, ALineLongerThanAPartIsReadWhole) {
  const std::string file = "first\n" + std::string(10000, 'x') + "\r\nlast";
  std::size_t at = 0;
  LogInput input = partInput({}, file.size(), [&](char* into, std::size_t room) -> long {
    const std::size_t count = std::min(room, file.size() - at);
    std::copy_n(file.data() + at, count, into);
    at += count;
    return static_cast<long>(count);
  });
  input.partSize = 16;
  std::vector<LogRecord> records;
  LineCursor cursor = startLines(input, records);
  std::string_view line;
  std::vector<std::string> lines;
  while (nextLine(cursor, line)) lines.emplace_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], std::string(10000, 'x'));
  EXPECT_EQ(lines[2], "last");
  EXPECT_EQ(cursor.lineNumber, 3);
}

}  // namespace
}  // namespace telvor
