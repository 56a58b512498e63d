/*
 * Writes small logs to a temporary file, reads them back and compares layout, fields, counts,
 * stations and console text with expected values. A full run goes through readLog: detectLayout
 * takes the header line from the reader, readRecords goes on with the same reader at the line
 * after it, and a ReadRun holds what came out. Other tests call detectLayout, cutRecordLine or
 * cutRecordDate directly. For generated logs, helpers work out the expected counts and fields with
 * plain string operations instead of the reader.
 */
#include "log/record_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "log/field_decoders.h"
#include "model/station_table.h"
#include "support/files.h"
#include "support/record_fields.h"
#include "support/temp_folder.h"

namespace telvor {
namespace {

// A reader over a log holding exactly these bytes; the file is gone once it is open.
std::unique_ptr<TextReader> openLogOf(const std::string& bytes) {
  // The folder is deleted when this function returns. On a POSIX system the open descriptor still
  // reads the deleted file, so a test has just the reader to close.
  support::TempFolder folder;
  const std::string path = folder.file("log.txt");
  (void)support::writeFile(path, bytes);
  auto reader = std::make_unique<TextReader>();
  return openTextReader(*reader, path) ? std::move(reader) : nullptr;
}

std::string header(int length) { return std::string(static_cast<std::size_t>(length), 'H'); }

// A record line reaching just its points columns, with the fields at their columns.
std::string recordLine(const RecordLayout& layout, const std::string& call,
                       const std::string& band = "  14", const std::string& multi = "      ",
                       const std::string& mode = " CW", const std::string& points = "1 ",
                       const std::string& time = "2105") {
  // Blank up to the end of the points columns. Each put replaces as many characters as it writes,
  // so nothing to its right moves; a text wider than its field would overwrite the columns after
  // it.
  std::string line(static_cast<std::size_t>(layout.pointsColumn + 2), ' ');
  const auto put = [&line](int column, const std::string& text) {
    line.replace(static_cast<std::size_t>(column), text.size(), text);
  };
  put(kTimeColumn, time);
  put(kCallColumn, call);
  put(layout.multiColumn, multi);
  put(layout.bandColumn, band);
  put(layout.modeColumn, mode);
  put(layout.pointsColumn, points);
  return line;
}

// 71 and 76 characters choose the narrow layout, 113, 118 and 132 the wide one, and their
// neighbours are refused. The first line alone is looked at: an empty or overlong one is not
// skipped in favour of a good header below it.
TEST(DetectLayout, HeaderLengthDecides) {
  struct Case {
    std::string log;
    bool valid;
    std::uint8_t wide;
  };
  // One CR directly before the LF belongs to the line end, so 70 letters and CR CR LF count as 71.
  // The Ctrl-Z row holds 71 letters in total, but its header ends after 60.
  const Case cases[] = {
      {header(71) + "\n", true, 0},
      {header(71) + "\r\n", true, 0},  // the CR of a CR LF is not counted
      {header(71), true, 0},           // header without a line end
      {header(76) + "\r\nrest", true, 0},
      {header(113) + "\n", true, 1},
      {header(118) + "\n", true, 1},
      {header(132) + "\r\n", true, 1},
      {header(70) + "\n", false, 0},
      {header(72) + "\n", false, 0},
      {header(70) + "\r\r\n", true, 0},  // a lone CR is a character of the line
      {header(77) + "\n", false, 0},
      {header(131) + "\n", false, 0},
      {header(133) + "\n", false, 0},
      {header(134) + "\n", false, 0},
      {header(5000) + "\n" + header(71) + "\n", false, 0},
      {"\n" + header(71) + "\n", false, 0},
      {"\r\n" + header(71) + "\n", false, 0},
      {"", false, 0},
      {"\x1A" + header(71) + "\n", false, 0},
      {header(60) + "\x1A" + header(11) + "\n", false, 0},  // Ctrl-Z ends the header early
  };
  for (const Case& c : cases) {
    auto log = openLogOf(c.log);
    ASSERT_NE(log, nullptr);
    const std::optional<RecordLayout> layout = detectLayout(*log).layout;
    EXPECT_EQ(layout.has_value(), c.valid) << "log of " << c.log.size() << " bytes";
    if (layout) {
      EXPECT_EQ(*layout == kWideLayout, c.wide == 1) << "log of " << c.log.size();
    }
    (void)closeTextReader(*log);
  }
}

TEST(DetectLayout, ReadsTheHeaderThroughItsLineEndOnly) {
  auto log = openLogOf(header(132) + "\r\nmore");
  ASSERT_NE(log, nullptr);
  ASSERT_TRUE(detectLayout(*log).layout);
  TextLine next;
  // Had detectLayout left the LF of the header behind, an empty line would come first here; had it
  // read ahead and dropped the bytes, part of "more" would be missing.
  ASSERT_EQ(readTextLine(*log, next), LineStatus::line);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(next.text), next.length), "more");
  (void)closeTextReader(*log);
}

TEST(DetectLayout, FailedReadIsNoLayoutAndLeavesItsError) {
  TextReader log;
  // On Linux this file opens, but reading at offset 0 fails because no memory is mapped at address
  // 0. detectLayout gives no layout, as for a bad header; the failing close is what tells a read
  // error apart.
  ASSERT_TRUE(openTextReader(log, "/proc/self/mem"));
  EXPECT_FALSE(detectLayout(log).layout);
  EXPECT_FALSE(closeTextReader(log));
}

// It refers to itself: bandStats is bound to its own `checked`, and readLog may point
// checked.details at its own `details`. A copy or move would leave these aimed at the old object,
// so readLog builds it on the heap and hands over the pointer.
struct ReadRun {
  bool finished = false;
  std::string printed;
  std::optional<RecordLayout> layout;
  CheckedLog checked;
  QsoDetails details;
  LineCounts counts;
  BandStatsTable& bandStats = checked.bandStats;
  RunSettings settings;

  bool hasStation(const char* reducedCall) {
    return findStation(checked.stations, reduceCall(callField(reducedCall).text)) != nullptr;
  }
  std::size_t stations() const { return checked.stations.count; }
};

RunSettings quietSettings() {
  RunSettings settings;
  settings.showCounter = false;
  return settings;
}

// detectLayout and readRecords over the log, as the run does them; console output kept.
std::unique_ptr<ReadRun> readLog(const std::string& bytes,
                                 const RunSettings& settings = quietSettings()) {
  auto run = std::make_unique<ReadRun>();
  run->settings = settings;
  if (settings.keepQsoDetails) {  // as the run passes them in
    run->details = detailsFor(settings);
    run->checked.details = &run->details;
  }
  auto log = openLogOf(bytes);
  if (log == nullptr) return run;
  testing::internal::CaptureStdout();
  Console console;
  console.showsCounter = settings.showCounter;  // as the run sets it on a terminal
  // This has to come before readRecords, since it takes the header off the reader; otherwise the
  // header would be read as a record.
  run->layout = detectLayout(*log).layout;
  // Without a layout no records are read: finished stays false and the counts keep their initial
  // values.
  if (run->layout) {
    const ReadOutcome outcome =
        readRecords(*log, *run->layout, run->checked, run->settings, console);
    run->finished = outcome.result == ReadResult::finished;
    run->counts = outcome.counts;
  }
  flushConsole(console);
  std::fflush(stdout);
  run->printed = testing::internal::GetCapturedStdout();
  (void)closeTextReader(*log);
  return run;
}

// A NUL byte in the columns of a field is one of its characters, read byte for byte as every
// other: calls that differ after it are two stations, and the message line shows it.
TEST(ReadRecords, ANulByteIsPartOfItsField) {
  // Built by count, because a string made from the literal "\0" would be empty.
  const std::string nul(1, '\0');
  const auto run = readLog(header(71) + "\n" + recordLine(kNarrowLayout, "JA1" + nul + "AB") +
                           "\n" + recordLine(kNarrowLayout, "JA1" + nul + "XY") + "\n" +
                           recordLine(kNarrowLayout, "JA1" + nul + "AB", "  21") + "\n" +
                           recordLine(kNarrowLayout, "JA1" + nul + "AB", "  21") + "\n");
  ASSERT_TRUE(run->finished);
  // The second record is on the same band as the first. Cut at the NUL, both calls would be JA1
  // and it would be a dupe; only the fourth record, equal to the third, is one.
  EXPECT_EQ(run->stations(), 2u);
  EXPECT_EQ(run->printed, "DUPE!! ====> 2105,JA1" + nul + "AB    ,      ,  21, CW,1 \n");
}

TEST(ReadRecords, SkippedAndRecordLinesAreCounted) {
  // The first column decides about skipping: a small m and a ; skip the line, a capital M does
  // not. substr(1) makes room for that character without moving the other columns. Five lines are
  // counted, three of them records.
  const std::string log = header(71) + "\r\n" + "m comment\r\n" + ";" +
                          recordLine(kNarrowLayout, "JA9SKIP").substr(1) + "\r\n" + "M" +
                          recordLine(kNarrowLayout, "JA1ABC").substr(1) + "\r\n" +
                          recordLine(kNarrowLayout, "JA2XYZ") + "\r\n" +
                          recordLine(kNarrowLayout, "JA3LAST", "  21");  // no line end
  const auto run = readLog(log, RunSettings{});
  EXPECT_TRUE(run->finished);
  EXPECT_EQ(run->counts.lines, 5);
  EXPECT_EQ(run->counts.records, 3);
  EXPECT_EQ(run->stations(), 3u);
  EXPECT_FALSE(run->hasStation("JA9SKIP"));
  EXPECT_TRUE(run->hasStation("JA3LAST"));
  EXPECT_EQ(run->printed,
            "     1 Data read\r     2 Data read\r     3 Data read\r"
            "     4 Data read\r     5 Data read\r");
}

TEST(ReadRecords, RefusedRecordsAreCheckedLinesAllTheSame) {
  const std::string log = header(76) + "\n" + recordLine(kNarrowLayout, "JA1ABC", "  15") + "\n" +
                          recordLine(kNarrowLayout, "JA1ABC", "  14", "      ", " CW", "00") + "\n";
  RunSettings settings = quietSettings();
  // The first record fails on band 15 in any case; the second, with points 00, is refused because
  // of this setting. The counts tell what was read, not what was accepted.
  settings.dropZeroPoint = true;
  const auto run = readLog(log, settings);
  EXPECT_TRUE(run->finished);
  EXPECT_EQ(run->counts.lines, 2);
  EXPECT_EQ(run->counts.records, 2);
  EXPECT_EQ(run->stations(), 0u);
}

TEST(ReadRecords, HeaderOnlyReadsNothing) {
  for (const std::string& log : {header(71), header(71) + "\n", header(113) + "\r\n"}) {
    const auto run = readLog(log, RunSettings{});
    EXPECT_TRUE(run->finished);
    EXPECT_EQ(run->counts.lines, 0);
    EXPECT_EQ(run->counts.records, 0);
    EXPECT_EQ(run->printed, "");
  }
}

TEST(ReadRecords, EmptyLineIsARecordLineWithBlankFields) {
  // Two empty lines follow the header, one ended by LF and one by CR LF. Their fields are blanks,
  // and the time is the first to fail.
  const auto run = readLog(header(71) + "\n\n\r\n");
  EXPECT_EQ(run->counts.lines, 2);
  EXPECT_EQ(run->counts.records, 2);
  const std::string blankRecord = "time?? ====>     ,          ,      ,    ,   ,  \n";
  EXPECT_EQ(run->printed, blankRecord + blankRecord);
}

TEST(ReadRecords, CtrlZEndsTheFile) {
  const std::string first = recordLine(kNarrowLayout, "JA1ABC");
  const std::string second = recordLine(kNarrowLayout, "JA2XYZ");
  {
    const auto run = readLog(header(71) + "\n" + first + "\n\x1A" + second + "\n");
    EXPECT_TRUE(run->finished);
    EXPECT_EQ(run->counts.lines, 1);
    EXPECT_EQ(run->stations(), 1u);
  }
  {
    // Within a line: the line up to the Ctrl-Z is still a record, then reading ends.
    const auto run = readLog(header(71) + "\n" + first + "\x1A\n" + second + "\n");
    EXPECT_EQ(run->counts.lines, 1);
    EXPECT_EQ(run->counts.records, 1);
    EXPECT_TRUE(run->hasStation("JA1ABC"));
  }
}

TEST(ReadRecords, WideLayoutTakesTheMultiplierFromItsOwnColumns) {
  std::string wide = recordLine(kWideLayout, "JA1ABC", "  14", "  12  ");
  wide.replace(static_cast<std::size_t>(kNarrowLayout.multiColumn), 6, "  99  ");
  std::string alsoWide = recordLine(kWideLayout, "JA2XYZ", "  21");
  // This line tells the layouts apart: its own multiplier columns are blank and the narrow ones
  // are full, so reading the wrong columns would count a multiplier on 21 MHz, index 4.
  alsoWide.replace(static_cast<std::size_t>(kNarrowLayout.multiColumn), 6, "XXXXXX");
  const auto run = readLog(header(132) + "\n" + wide + "\n" + alsoWide + "\n");
  EXPECT_TRUE(run->layout == kWideLayout);
  EXPECT_EQ(run->printed, "");
  EXPECT_EQ(run->bandStats[3].multis, 1);
  EXPECT_EQ(run->bandStats[4].multis, 0);
  EXPECT_EQ(run->bandStats[4].qsos, 1);
}

TEST(ReadRecords, ALineOfThousandsOfCharacters) {
  std::string longLine = recordLine(kNarrowLayout, "JA1ABC") + std::string(70000, 'Z');
  // A line is skipped by its first character and ends at LF, so an m or a lone CR deep inside
  // means nothing. A reader that began a new line in the middle would count more than two.
  longLine[40000] = 'm';
  longLine[50000] = '\r';
  const auto run = readLog(header(71) + "\r\n" + longLine + "\r\n" +
                           recordLine(kNarrowLayout, "JA2XYZ", "  21") + "\r\n");
  EXPECT_TRUE(run->finished);
  EXPECT_EQ(run->counts.lines, 2);
  EXPECT_EQ(run->counts.records, 2);
  EXPECT_EQ(run->printed, "");
  EXPECT_TRUE(run->hasStation("JA1ABC"));
  EXPECT_TRUE(run->hasStation("JA2XYZ"));
}

// Grants the first request and refuses later ones. The count outlives a call, so a test must set
// it to 0 before installing the hook.
int refusals = 0;
bool refuseAfterOne() { return ++refusals <= 1; }

TEST(ReadRecords, OutOfMemoryStopsAtOnceAndClosesTheLog) {
  // JA1ABC takes the one granted request, its second QSO needs none, and JA2XYZ is refused. The
  // line of JA3ZZZ must not be processed.
  auto log = openLogOf(header(71) + "\n" + recordLine(kNarrowLayout, "JA1ABC") + "\n" +
                       recordLine(kNarrowLayout, "JA1ABC", "  21") + "\n" +
                       recordLine(kNarrowLayout, "JA2XYZ") + "\n" +
                       recordLine(kNarrowLayout, "JA3ZZZ") + "\n");
  ASSERT_NE(log, nullptr);
  ReadRun run;
  refusals = 0;
  setStationAllocationHook(refuseAfterOne);
  testing::internal::CaptureStdout();
  Console console;
  const std::optional<RecordLayout> layout = detectLayout(*log).layout;
  ASSERT_TRUE(layout);
  const ReadOutcome outcome = readRecords(*log, *layout, run.checked, run.settings, console);
  flushConsole(console);
  std::fflush(stdout);
  const std::string printed = testing::internal::GetCapturedStdout();
  setStationAllocationHook(nullptr);
  EXPECT_EQ(outcome.result, ReadResult::outOfMemory);
  // A record is counted before it is checked and a line afterwards, so the failing third record
  // shows in this count alone; the progress line stops at 2 for the same reason.
  EXPECT_EQ(outcome.counts.records, 3);
  EXPECT_EQ(outcome.counts.lines, 2);  // the failing line is not counted
  EXPECT_EQ(run.stations(), 1u);
  // readRecords has closed the log itself, so the test does not.
  EXPECT_EQ(log->fd, -1);
  EXPECT_EQ(printed, "     1 Data read\r     2 Data read\r");
}

// Cuts the first line of the text; also gives the first character of the line after it.
struct Cut {
  QsoFields fields;
  int after = 0;  // kEndOfFile when no line follows
};
constexpr int kEndOfFile = -1;
Cut cutFirstLine(const std::string& text, const RecordLayout& layout) {
  Cut cut;
  auto log = openLogOf(text);
  if (log == nullptr) return cut;
  TextLine line;
  // The fields are cut before the same TextLine is read into again. What the second read finds
  // shows where the first line ended; an empty second line gives kEndOfFile too.
  if (readTextLine(*log, line) == LineStatus::line) cutRecordLine(line, layout, cut.fields);
  cut.after =
      readTextLine(*log, line) == LineStatus::line && line.length > 0 ? line.text[0] : kEndOfFile;
  (void)closeTextReader(*log);
  return cut;
}

TEST(CutRecordLine, FieldsAreExactlyTheirColumns) {
  // Every column holds its own character, so a field cut one column off shows.
  std::string line;
  // The characters run from ! in column 0 to z in column 89 and then start again, so neighbouring
  // columns differ; the time, at column 8, begins with a closing parenthesis.
  for (int column = 0; column < 150; ++column) line += static_cast<char>('!' + column % 90);
  for (const RecordLayout& layout : {kNarrowLayout, kWideLayout}) {
    const Cut cut = cutFirstLine(line + "\r\nNEXT", layout);
    const auto columns = [&line](int first, int width) {
      return line.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(width));
    };
    EXPECT_EQ(cut.fields.time, columns(8, 4));
    EXPECT_EQ(cut.fields.call, columns(13, 10));
    EXPECT_EQ(cut.fields.multi, columns(layout.multiColumn, 6));
    EXPECT_EQ(cut.fields.band, columns(layout.bandColumn, 4));
    EXPECT_EQ(cut.fields.mode, columns(layout.modeColumn, 3));
    EXPECT_EQ(cut.fields.points, columns(layout.pointsColumn, 2));
    EXPECT_EQ(cut.after, 'N');
  }
  // The number pins the wide multiplier to column 92, where the loop above would follow a changed
  // layout. This log is one line without a line end.
  EXPECT_EQ(std::string(cutFirstLine(line, kWideLayout).fields.multi), line.substr(92, 6));
}

TEST(CutRecordLine, ShortLineIsPaddedWithBlanksAndKeepsToItself) {
  // The line ends at the sixth character of the call. The long second line supplies text that a
  // cut running past the line end would bring in instead of blanks.
  const Cut cut = cutFirstLine(
      "X       2105 JA1ABC\nNEXTLINE-----------------------------"
      "------------------------------------------------",
      kNarrowLayout);
  EXPECT_STREQ(cut.fields.time, "2105");
  EXPECT_STREQ(cut.fields.call, "JA1ABC    ");
  EXPECT_STREQ(cut.fields.multi, "      ");
  EXPECT_STREQ(cut.fields.band, "    ");
  EXPECT_STREQ(cut.fields.mode, "   ");
  EXPECT_STREQ(cut.fields.points, "  ");
  EXPECT_EQ(cut.after, 'N');

  // A line that ends inside a field, at the end of the file.
  const Cut shortest = cutFirstLine("X       21", kNarrowLayout);
  EXPECT_STREQ(shortest.fields.time, "21  ");
  EXPECT_STREQ(shortest.fields.call, "          ");
  EXPECT_EQ(shortest.after, kEndOfFile);

  const Cut empty = cutFirstLine("\nNEXT", kWideLayout);
  EXPECT_STREQ(empty.fields.time, "    ");
  EXPECT_STREQ(empty.fields.points, "  ");
  EXPECT_EQ(empty.after, 'N');
}

// The lines a log holds after its header, up to a Ctrl-Z: counted as the reader must.
void expectedCounts(const std::string& bytes, Count& lines, Count& records) {
  // Without a Ctrl-Z, find gives npos and substr takes the whole text. A header without a line end
  // leaves no lines to count.
  std::string text = bytes.substr(0, bytes.find('\x1A'));
  const std::size_t headerEnd = text.find('\n');
  text = headerEnd == std::string::npos ? "" : text.substr(headerEnd + 1);
  lines = records = 0;
  std::size_t start = 0;
  // A last piece without LF is a line, but an LF at the very end starts no new one. After the
  // header, "a\nm\n;b" gives three lines and one record.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++lines;
    if (text[start] != 'm' && text[start] != ';') ++records;
    start = end + 1;
  }
}

TEST(ReadRecords, RandomBytesNeverUpsetTheReader) {
  const char interesting[] = {'\0', '\r', '\n', '\x1A', 'm',    ';',
                              ' ',  '/',  '0',  '5',    '\xFF', '\x80'};
  // The fixed seed gives the same sequence of numbers on each run, so a failing trial can be
  // repeated.
  std::mt19937 random(7071);
  for (int trial = 0; trial < 400; ++trial) {
    std::string bytes;
    const int headerKind = static_cast<int>(random() % 4);
    if (headerKind == 0) bytes = header(71) + "\n";
    if (headerKind == 1) bytes = header(132) + "\r\n";
    if (headerKind == 2) bytes = header(113) + "\n";
    const std::size_t size = random() % 8 == 0 ? 70000 + random() % 10000 : random() % 3000;
    while (bytes.size() < size) {
      const auto pick = random() % 10;
      if (pick < 4) bytes += interesting[random() % sizeof interesting];
      else if (pick < 5)
        bytes += recordLine(random() % 2 ? kNarrowLayout : kWideLayout, "JA1ABC") + "\n";
      else if (pick < 6) bytes += std::string(random() % 300, static_cast<char>(random() % 256));
      else bytes += static_cast<char>(random() % 256);
    }
    // Logs of header kind 3 are read as well, which tries the reader on bytes with no known header
    // in front. Their counts cannot be predicted from the bytes after a good header, so they are
    // not compared.
    const auto run = readLog(bytes);
    if (headerKind == 3) continue;  // any header, often a bad one
    Count lines = 0;
    Count records = 0;
    expectedCounts(bytes, lines, records);
    SCOPED_TRACE("trial " + std::to_string(trial) + ", " + std::to_string(bytes.size()) + " bytes");
    EXPECT_TRUE(run->finished);
    EXPECT_EQ(run->counts.lines, lines);
    EXPECT_EQ(run->counts.records, records);
    if (testing::Test::HasFailure()) break;
  }
}

// The fields of a line as it reads padded with blanks up to its points, at their columns.
QsoFields paddedFields(const std::string& line, const RecordLayout& layout) {
  std::string padded = line;
  // Longer lines keep their length and shorter ones grow to the end of the points columns, so
  // substr never starts past the end, where it would throw.
  padded.resize(std::max(padded.size(), static_cast<std::size_t>(layout.pointsColumn) + 2), ' ');
  const auto columns = [&padded](int first, int width) {
    return padded.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(width));
  };
  return recordFields(columns(kTimeColumn, 4), columns(kCallColumn, 10),
                      columns(layout.multiColumn, 6), columns(layout.bandColumn, 4),
                      columns(layout.modeColumn, 3), columns(layout.pointsColumn, 2));
}

std::string messageLine(const char* label, const QsoFields& f) {
  return std::string(label) + " ====> " + f.time + "," + f.call + "," + f.multi + "," + f.band +
         "," + f.mode + "," + f.points + "\n";
}

// Lines that end anywhere around their points columns, each printing its message line: the
// columns past the line's end read as blanks, never as the line end or the next line.
TEST(ReadRecords, LinesEndingAroundThePointsColumnsPrintWholeMessageLines) {
  for (const RecordLayout& layout : {kNarrowLayout, kWideLayout}) {
    for (const std::string lineEnd : {"\n", "\r\n"}) {
      // Hour 24 is refused, so each line prints its message whatever its later fields hold.
      const std::string full =
          recordLine(layout, "JA1ABC", "  14", "  12  ", " CW", "11", "2400") + "  MEMO";
      std::string log = header(layout == kWideLayout ? 132 : 76) + lineEnd;
      std::string expected;
      const auto points = static_cast<std::size_t>(layout.pointsColumn);
      // The lengths run from four characters short of the points columns to two past them. A line
      // of points + 1 characters keeps the first 1 of "11", and the field reads as "1 ".
      for (std::size_t length = points - 4; length <= points + 4; ++length) {
        const std::string line = full.substr(0, length);
        log += line + lineEnd;
        expected += messageLine("time??", paddedFields(line, layout));
      }
      const auto run = readLog(log);
      EXPECT_EQ(run->printed, expected) << layout.name << ", line end of " << lineEnd.size();
    }
  }
}

// With the flagged lines kept, each is kept under its line number, the header being line 1 and
// skipped lines counted; the message lines and the progress line come in log order.
TEST(ReadRecords, FlaggedLinesKeepTheirLineNumbersAndComeInLogOrder) {
  const std::string bad = recordLine(kNarrowLayout, "JA1ABC", "  15");
  const std::string good = recordLine(kNarrowLayout, "JA2XYZ");
  // By line number: 1 is the header, 2 has the bad band, 3 is good, 4 and 5 are skipped, 6 repeats
  // the good record and so is a dupe, 7 is empty.
  const std::string log = header(71) + "\n" + bad + "\n" + good + "\n; note\n" + "m" +
                          bad.substr(1) + "\n" + good + "\n" + "\n";
  RunSettings settings;
  settings.keepQsoDetails = true;
  const auto run = readLog(log, settings);
  std::vector<std::string> flagged;
  for (const FlaggedQso& qso : run->details.flagged)
    flagged.push_back(std::to_string(qso.lineNumber) + " " + flagLabel(qso.kind));
  EXPECT_EQ(flagged, (std::vector<std::string>{"2 band??", "6 DUPE!!", "7 time??"}));
  const QsoFields badFields = paddedFields(bad, kNarrowLayout);
  const QsoFields goodFields = paddedFields(good, kNarrowLayout);
  EXPECT_EQ(run->printed, messageLine("band??", badFields) + "     1 Data read\r" +
                              "     2 Data read\r     3 Data read\r     4 Data read\r" +
                              messageLine("DUPE!!", goodFields) + "     5 Data read\r" +
                              messageLine("time??", paddedFields("", kNarrowLayout)) +
                              "     6 Data read\r");
}

// The month and the day before the time, in the columns of every layout; anything but two small
// numbers is no date.
TEST(CutRecordDate, MonthAndDayRightAlignedInTheirColumns) {
  struct Case {
    std::string start;  // the line up to its time
    QsoDate date;
  };
  // Blanks on either side of a number are accepted, so the day may stand further left, as in "  6
  // 1   ". A blank between two digits, a month above 12, a day above 31, a zero or a missing
  // number gives the empty date.
  const Case cases[] = {
      {"  6   1 ", {0, 6, 1}},
      {" 12  31 ", {0, 12, 31}},
      {"  6 1   ", {0, 6, 1}},
      {"6     1 ", {0, 6, 1}},
      {"      1 ", {}},
      {"  6     ", {}},
      {" 13   1 ", {}},
      {"  6  32 ", {}},
      {"  0   1 ", {}},
      {"  6   x ", {}},
      {"1 2   1 ", {}},
      {"106   1 ", {}},
      {"  6", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const std::string line = c.start;
    const TextLine text{reinterpret_cast<const unsigned char*>(line.data()), line.size()};
    const QsoDate date = cutRecordDate(text);
    EXPECT_TRUE(date == c.date) << "\"" << c.start << "\": " << date.month << "/" << date.day;
  }
}

// The dates reach the checker only when the details are kept.
TEST(ReadRecords, DatesAreReadForTheDetailsOnly) {
  // The date texts fill columns 0 to 6 and replace the first seven blanks of a record line, so the
  // time stays at its column.
  const std::string log = header(76) + "\n  6  30" + recordLine(kNarrowLayout, "JA1ABC").substr(7) +
                          "\n  7   1" + recordLine(kNarrowLayout, "JA2XYZ").substr(7) + "\n";
  RunSettings settings;
  settings.keepQsoDetails = true;
  const auto kept = readLog(log, settings);
  ASSERT_EQ(kept->details.timed.size(), 2u);
  EXPECT_TRUE(unpackDate(kept->details.timed[0].date) == (QsoDate{0, 6, 30}));
  EXPECT_TRUE(unpackDate(kept->details.timed[1].date) == (QsoDate{0, 7, 1}));
  // readLog now leaves checked.details unset, so the run's own details stay empty although the log
  // holds the same dates.
  settings.keepQsoDetails = false;
  EXPECT_TRUE(readLog(log, settings)->details.timed.empty());
}

TEST(DescribeHeader, TheReasonThenEveryHeaderLengthByLayout) {
  const std::string accepted =
      "a log begins with a header line of 71 or 76 characters (narrow layout) or of 113, 118 or "
      "132 characters (wide layout)";
  // The second value is false for a log with no header at all. The third, when true, makes the
  // text name the limit instead of the length: 134 is reported as longer than 133.
  EXPECT_EQ(describeHeader({std::nullopt, false, false, 0}), "the log is empty; " + accepted);
  EXPECT_EQ(describeHeader({std::nullopt, true, false, 72}),
            "the header line has 72 characters; " + accepted);
  EXPECT_EQ(describeHeader({std::nullopt, true, true, 134}),
            "the header line is longer than 133 characters; " + accepted);
}

}  // namespace
}  // namespace telvor
