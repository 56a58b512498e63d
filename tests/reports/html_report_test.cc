/*
 * Checks the HTML report by reading the finished page as text. All tests but the one on band
 * colours fill an HtmlFixture, by hand or from exampleContestRun, render it through pageOf and
 * search the string with find or regular expressions. Where another report shows the same figures,
 * the test writes that report from the same run and compares the two. Tests that count their own
 * QSOs keep one order: countQso, then any dates, then completeBandStats, then the page. The
 * patterns quote classes, ids and colours of the markup, so a change of markup has to be followed
 * here.
 */
#include "reports/html_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "model/band_table.h"
#include "reports/band_info.h"
#include "reports/data_list.h"
#include "support/html_fixture.h"
#include "support/report_text.h"
#include "telvor/version.h"

namespace telvor {
namespace {

// Renders the run's page into a string. The log's name ends up in the page's heading: the default
// is what the first test looks for, and the markup test passes a name with tags and non-ASCII
// bytes instead.
std::string pageOf(const HtmlFixture& run, std::string_view logFileName = "contest.txt") {
  return renderReport([&](ReportFile& report) { writeHtmlReport(report, run.input(logFileName)); });
}

// Collects one capture group of every match, in page order, as copies, so the result stays valid
// when the searched text was a temporary. Group 1 is the default: the part of a pattern to be
// returned must be its first capturing group, and any group before it has to be written as
// (?:...).
std::vector<std::string> allMatches(const std::string& text, const std::string& pattern,
                                    std::size_t group = 1) {
  std::vector<std::string> found;
  // The iterators keep a pointer to the expression, so it needs a name and must outlive the loop.
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
       it != std::sregex_iterator(); ++it)
    found.push_back((*it)[static_cast<std::size_t>(group)].str());
  return found;
}

// Strips blanks at both ends, and blanks only: a tab or a CR stays. Inner blanks are kept, so "  8
// Bands" (first 2, last 8, length 7) becomes "8 Bands".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // Text that is empty or all blanks has no first character to start from, and substr(npos) would
  // throw.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// True when the bytes are well-formed UTF-8 without overlong forms or surrogates.
bool isUtf8(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int length = 1;
    char32_t value = lead;
    if (lead >= 0xF0 && lead <= 0xF4) length = 4, value = lead & 0x07;
    else if (lead >= 0xE0) length = 3, value = lead & 0x0F;
    else if (lead >= 0xC2 && lead <= 0xDF) length = 2, value = lead & 0x1F;
    else if (lead >= 0x80) return false;
    // A sequence cut off by the end of the text is refused here, before the loop below would read
    // past the last byte.
    if (i + static_cast<std::size_t>(length) > bytes.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      // Bytes after the lead must have the form 10xxxxxx; their low six bits are appended to the
      // value.
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // The value is checked only once it is complete. E0 80 80 gives 0, which needs no three bytes;
    // ED A0 80 gives D800, a surrogate; F4 90 80 80 gives 110000, one past the last code point.
    // Two-byte forms need no such check, as their leads start at C2.
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) ||
        (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
      return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

TEST(HtmlReport, PageIsOneSelfContainedUtf8DocumentWithCrLfLines) {
  const std::string page = pageOf(exampleContestRun());
  // rfind with position 0 can match only at the very start, so this is a test for a prefix that
  // does not search the whole page.
  EXPECT_EQ(
      page.rfind("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">", 0),
      0u);
  EXPECT_TRUE(page.ends_with("</body>\r\n</html>\r\n"));
  EXPECT_TRUE(isUtf8(page));
  // The first LF must be the one of the first CR LF. This covers the first line, which the pattern
  // below cannot see because it needs an LF in front of the line.
  EXPECT_EQ(page.find('\n'), page.find("\r\n") + 1);
  // Finds an LF followed by at least one character and another LF with no CR between them, that
  // is, a line that ends without its CR.
  EXPECT_EQ(std::regex_search(page, std::regex("\n[^\r]*[^\r]\n")), false) << "a bare LF";
  // Nothing is fetched or run: no script, no link, no image, no font, no style sheet.
  for (const char* outside : {"<script", "<link", "<img", "<iframe", "src=", "href=", "url(",
                              "@import", "@font-face", "<object", "<embed"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  // The one URI is the SVG namespace, which names and never loads.
  EXPECT_EQ(allMatches(page, "(https?:[^\"]*)").size(), 1u);
  EXPECT_NE(page.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  // Screen and A4 print.
  EXPECT_NE(page.find("@page{size:A4"), std::string::npos);
  EXPECT_NE(page.find("@media print"), std::string::npos);
  EXPECT_NE(page.find("<h1>contest.txt</h1>"), std::string::npos);
  EXPECT_NE(page.find(std::string("telvor ") + kVersionText), std::string::npos);
}

TEST(HtmlReport, RatiosAndSharesReadAsInTheBandInformationReport) {
  // One figure to print and the count that goes with it. The count matters as well as the value: a
  // ratio of 0 over a count of 0 may read differently from a ratio of 0 over a count of 3.
  struct Case {
    float value;
    Count flag;
  };
  // Several values sit on or next to a rounding step, where two ways of rounding would part: 9.0f
  // / 8.0f is exactly 1.125, halfway between two figures of two decimals, and 99.996f gains a
  // digit when it is rounded to two.
  const Case cases[] = {
      {0.0f, 0},         {0.0f, 3},       {1.0f, 4},       {1.2f, 6},     {9.0f / 8.0f, 9},
      {1.075f, 43},      {0.0125f, 80},   {1.0f / 16, 1},  {0.999f, 2},   {0.9999f, 2},
      {1.0f, 1},         {99.996f, 1},    {100.0f, 1},     {999.96f, 1},  {1024.0f, 1},
      {3.0f / 80.0f, 3}, {0.6666667f, 1}, {0.8333333f, 5}, {32767.0f, 1},
  };
  // Every ratio and share of the total row stands on the case's value and count.
  for (const Case& c : cases) {
    for (const bool percent : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.value << " " << c.flag << " " << percent);
      HtmlFixture run;
      run.settings.showPercent = percent;
      // The total row is filled in directly and completeBandStats is not called, so each figure
      // printed stands on the case's own value and not on one derived from counts.
      BandStats& total = run.bandStats[kTotalEntry];
      total.qsos = total.points = total.multis = c.flag;
      total.pointsPerMulti = total.qsosPerMulti = total.multisPerQso = c.value;
      total.bandShare = c.value;
      for (int mode = 0; mode < kModePositions; ++mode) {
        total.modeQsos[mode] = c.flag;
        total.modeShare[mode] = c.value;
      }
      // The .ifo's total row: the label, six counts, two ratios and the band's share; then the
      // four mode shares and the multipliers per QSO.
      const std::string ifo = renderReport(
          [&](ReportFile& report) { writeBandInfo(report, run.bandStats, run.settings); });
      const std::size_t row = ifo.find("\r\n Total ");
      ASSERT_NE(row, std::string::npos) << ifo;
      // Skips the CR LF that was part of the search, so that the stream starts at the label.
      std::istringstream lines(ifo.substr(row + 2));
      std::string first;
      std::string second;
      // getline leaves the CR at the end of each line; reading word by word below drops it with
      // the blanks.
      std::getline(lines, first);
      std::getline(lines, second);
      std::vector<std::string> ifoFigures;
      std::istringstream firstWords(first);
      for (std::string word; firstWords >> word;) ifoFigures.push_back(word);
      ASSERT_EQ(ifoFigures.size(), 11u) << first;
      // Of the eleven words the first eight go, which leaves three: the two ratios and the band's
      // share. The second line then adds five more, the four mode shares and the multipliers per
      // QSO, to make the eight checked below.
      ifoFigures.erase(ifoFigures.begin(), ifoFigures.begin() + 8);
      std::istringstream secondWords(second);
      for (std::string word; secondWords >> word;) ifoFigures.push_back(word);
      ASSERT_EQ(ifoFigures.size(), 8u) << second;

      const std::string page = pageOf(run);
      const std::size_t start = page.find("<tr class=\"total\">");
      const std::string pageRow = page.substr(start, page.find("</tr>", start) - start);
      // The matches point into pageRow, which therefore has to be a named string that outlives
      // them.
      std::smatch figures;
      ASSERT_TRUE(std::regex_search(
          pageRow, figures,
          std::regex("<td>([^<]*)</td><td>([^<]*)</td><td>([^<]*)</td><td class=\"bar\"><div><b>"
                     "([^<]*)</b>")))
          << pageRow;
      // The page has the columns in another order than the .ifo: its third ratio, multipliers per
      // QSO, stands before the band's share. The figures are put into the .ifo's order here, with
      // figures[4], the share, third and figures[3] held back until after the mode shares.
      std::vector<std::string> pageFigures = {figures[1], figures[2], figures[4]};
      for (const std::string& share : allMatches(pageRow, "<span class=\"share\">([^<]*)</span>"))
        pageFigures.push_back(share);
      pageFigures.push_back(figures[3]);
      // Compares text and not numbers, so decimals, percent signs and dashes must agree too.
      EXPECT_EQ(pageFigures, ifoFigures);
    }
  }
}

// P/M and Q/M stand on the multipliers: a band without any shows a dash for both, though the
// .ifo shows Q/M as 0.00 there; M/Q is 0.000, a ratio that has a value.
TEST(HtmlReport, ARatioOverNoMultipliersIsADash) {
  // Both QSOs are counted with 0 multipliers, one on 7 MHz with a point and one on 14 MHz without,
  // so neither the two bands nor the total has anything to divide by.
  HtmlFixture run;
  run.stations = {namedStation("JA1AAA", "JA1AAA")};
  countQso(run, run.stations[0], 21, 5, 2, kModeCw, 1, 0);
  countQso(run, run.stations[0], 21, 15, 3, kModeCw, 0, 0);
  completeBandStats(run.bandStats);
  const std::string page = pageOf(run);
  for (const char* band : {"7 MHz", "14 MHz", "Total"}) {
    // With the closing td the search passes over the chart's legend, whose labels end in a span.
    // The band table comes before the table of best rates, so the first hit is the row wanted.
    const std::size_t at = page.find(std::string(band) + "</td>");
    ASSERT_NE(at, std::string::npos) << band;
    const std::string row = page.substr(at, page.find("</tr>", at) - at);
    EXPECT_NE(row.find("<td>-</td><td>-</td><td>0.000</td>"), std::string::npos)
        << band << ": " << row;
  }
}

// Reads the score from the band information report of the same run. Without a score line it
// returns a text that no score can equal, so the comparison fails with a readable message instead
// of calling front() on an empty vector.
std::string ifoScore(const HtmlFixture& run) {
  const std::string ifo =
      renderReport([&](ReportFile& report) { writeBandInfo(report, run.bandStats, run.settings); });
  const auto found = allMatches(ifo, "Total score: +([0-9]+)");
  return found.empty() ? "<no score line>" : found.front();
}

// Runs the example contest with a rate factor of 1 and of 2. The score is checked against the
// .ifo, so the two reports agree, and against fixed numbers, so they cannot both be wrong in the
// same way.
TEST(HtmlReport, SummaryFiguresAreThoseOfTheRun) {
  for (const std::uint8_t factor : {std::uint8_t{1}, std::uint8_t{2}}) {
    HtmlFixture run = exampleContestRun();
    run.settings.rateFactor = factor;
    const std::string page = pageOf(run);
    const auto score = allMatches(page, "id=\"total-score\">([0-9]+)<");
    ASSERT_EQ(score.size(), 1u);
    EXPECT_EQ(score.front(), ifoScore(run));
    // 34 points times 32 multipliers is 1088, and twice that is 2176.
    EXPECT_EQ(score.front(), factor == 1 ? "1088" : "2176");
    EXPECT_NE(page.find("34 points \u00d7 32 multipliers \u00d7 " + std::to_string(factor)),
              std::string::npos);
    // Looks up a card's figure by its label. If the label is on no card or on several, the result
    // is a text such as "<0 cards>", which differs from any expected figure and shows the reason
    // in the failure. The label goes into the pattern as it is, so it must hold no regex
    // characters.
    const auto card = [&](const std::string& label) {
      const auto found = allMatches(
          page, "<span class=\"n\">([0-9 /]+)</span><span class=\"l\">" + label + "</span>");
      if (found.size() == 1) return found.front();
      std::string count = "<";
      count += std::to_string(found.size());
      return count += " cards>";
    };
    // The figures hang together: of the 36 lines checked 1 is a dupe, which leaves 35 counted, and
    // these split into 11 CW and 24 phone.
    EXPECT_EQ(card("data read"), "37");
    EXPECT_EQ(card("QSO lines checked"), "36");
    EXPECT_EQ(card("QSOs counted"), "35");
    EXPECT_EQ(card("stations"), "10");
    EXPECT_EQ(card("CW / phone QSOs"), "11 / 24");
    EXPECT_EQ(card("dupes"), "1");
    EXPECT_EQ(card("invalid QSOs"), "0");
    EXPECT_EQ(card("zero-point QSOs"), "1");
  }
}

TEST(HtmlReport, TheScoreSaysWhatTheRunSupplied) {
  struct Case {
    FormatAssumptions assumed;
    int points;
    const char* said;  // beside the score, or nothing
  };
  // The first flag of assumed brings in the words on points, the second those on multipliers, and
  // with both set a comma joins them. The points are 1 and 3 to get both "1 point" and "3 points".
  const Case cases[] = {
      {{}, 1, nullptr},
      {{true, true}, 1, "1 point a QSO (--points), multipliers derived from the received numbers"},
      {{true, false}, 3, "3 points a QSO (--points)"},
      {{false, true}, 1, "multipliers derived from the received numbers"},
  };
  for (const Case& c : cases) {
    HtmlFixture run = exampleContestRun();
    run.assumed = c.assumed;
    run.settings.qsoPoints = c.points;
    const auto said = allMatches(pageOf(run), "id=\"score-assumed\">([^<]*)<");
    // With nothing assumed the element itself must be absent, not just empty.
    if (c.said == nullptr) {
      EXPECT_TRUE(said.empty());
      continue;
    }
    ASSERT_EQ(said.size(), 1u) << c.said;
    EXPECT_EQ(said.front(), c.said);
  }
}

TEST(HtmlReport, FlaggedQsosInLogOrderAndTheirCounts) {
  HtmlFixture run = exampleContestRun();
  const QsoFields fields = qsoFields("2100", "JA1AAA    ", "      ", "   7", "CW ", "1 ");
  run.flagged = {
      flaggedQso(3, "time??", fields),      flaggedQso(4, "band??", fields),
      flaggedQso(9, "DUPE!!", fields),      flaggedQso(11, "mode??", fields),
      flaggedQso(12, "check call", fields), flaggedQso(12, "DUPE!!", fields),
      flaggedQso(20, "pts ??", fields),     flaggedQso(31, "0pts  ", fields),
  };
  const std::string page = pageOf(run);
  // One row per line, with all its messages.
  const auto lines = allMatches(page, "<tr><td>([0-9]+)</td><td class=\"l\"><span class=\"badge");
  EXPECT_EQ(lines, (std::vector<std::string>{"3", "4", "9", "11", "12", "20", "31"}));
  // The badges keep the order of the flagged list and the text of each message to the letter, with
  // the two blanks after "0pts".
  const auto labels = allMatches(page, "<span class=\"badge [a-z-]+\">([^<]*)</span>");
  EXPECT_EQ(labels, (std::vector<std::string>{"time??", "band??", "DUPE!!", "mode??", "check call",
                                              "DUPE!!", "pts ??", "0pts  "}));
  // The unchanged example shows 1 dupe, 0 invalid and 1 zero-point QSO. Only run.flagged was
  // replaced, so the 2, 4 and 1 expected here have to come from that list.
  EXPECT_NE(page.find("<span class=\"n\">2</span><span class=\"l\">dupes</span>"),
            std::string::npos);
  EXPECT_NE(page.find("<span class=\"n\">4</span><span class=\"l\">invalid QSOs</span>"),
            std::string::npos);
  EXPECT_NE(page.find("<span class=\"n\">1</span><span class=\"l\">zero-point QSOs</span>"),
            std::string::npos);
  EXPECT_NE(page.find("2 dupes, 4 invalid, 1 zero-point, 1 call to check"), std::string::npos);
  // The six fields as they stand in the log, blanks kept; the one in question marked.
  EXPECT_NE(page.find("<td class=\"f hit\">2100</td><td class=\"f\">JA1AAA    </td>"
                      "<td class=\"f\">      </td><td class=\"f\">   7</td>"
                      "<td class=\"f\">CW </td><td class=\"f\">1 </td>"),
            std::string::npos);
}

// A dupe names the line it repeats, a check call the call first logged, and a line with
// several messages has them in one row, every field they are about marked.
TEST(HtmlReport, FlaggedRowsSayWhatTheyRepeatAndWhatTheyWere) {
  HtmlFixture run = exampleContestRun();
  const QsoFields fields = qsoFields("2210", "JA1ABC    ", "      ", "  14", "CW ", "0 ");
  // The argument after the fields is the line that a dupe repeats, and the one after it the call
  // first logged. The check call passes 0 for the line, since it repeats none.
  run.flagged = {
      flaggedQso(13, "DUPE!!", qsoFields("2155", "JA1YAA    ", "      ", " 3.5", "CW ", "1 "), 10),
      flaggedQso(15, "0pts  ", fields),
      flaggedQso(15, "check call", fields, 0, "JA1ABC/1  "),
      flaggedQso(15, "DUPE!!", fields, 14),
  };
  const std::string page = pageOf(run);
  const std::vector<std::string> notes = allMatches(page, "<td class=\"why\">([^<]*)</td>");
  EXPECT_EQ(notes, (std::vector<std::string>{"dupe of line 10",
                                             "dupe of line 14; first logged as JA1ABC/1  "}));
  EXPECT_NE(page.find("<tr><td>15</td><td class=\"l\"><span class=\"badge b-zero\">0pts  </span>"
                      "<br><span class=\"badge b-check\">check call</span><br>"
                      "<span class=\"badge b-dupe\">DUPE!!</span></td>"
                      "<td class=\"f\">2210</td><td class=\"f hit\">JA1ABC    </td>"
                      "<td class=\"f\">      </td><td class=\"f\">  14</td><td class=\"f\">CW </td>"
                      "<td class=\"f hit\">0 </td>"),
            std::string::npos);
  // The cards still count messages: the zero-point line is also a dupe.
  EXPECT_NE(page.find("2 dupes, 0 invalid, 1 zero-point, 1 call to check"), std::string::npos);
  // A binary log counts records.
  run.format = LogFormat::zlogBinary;
  const std::string binary = pageOf(run);
  EXPECT_NE(binary.find("<th>Record</th>"), std::string::npos);
  EXPECT_NE(binary.find("dupe of record 10"), std::string::npos);
}

TEST(HtmlReport, MarkupAndHighBytesFromTheLogShowAsText) {
  HtmlFixture run = exampleContestRun();
  // This call already holds something that looks like an entity. It must come out as &amp;lt; so
  // that the reader sees the four characters of the log and not a "<".
  setField(run.stations[0].loggedCall, "<b>JA1&lt;");
  // The bytes 83 65 are one Shift_JIS character, the katakana te. The 83 at the end of the fourth
  // field has no second byte and FF is no character, so both are expected as U+FFFD, and the tab
  // is expected as its visible symbol U+2409.
  run.flagged.push_back(
      flaggedQso(40, "DUPE!!",
                 qsoFields("<scr", "<script>\x83\x65", "&amp; ", "\x83\x65\x83", "\xff\"'", "\t")));
  const std::string page = pageOf(run, "logs/<script>alert('x')</script>&amp;\x8b\xc7.txt");
  EXPECT_TRUE(isUtf8(page));
  // The page's own markup has no script element, so any hit would be text of the log that was let
  // through unescaped.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<scr"), std::string::npos);
  EXPECT_EQ(page.find("<b>JA1"), std::string::npos);
  EXPECT_NE(
      page.find("<h1>logs/&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;amp;局.txt</h1>"),
      std::string::npos);
  // The log's name appears twice, in the title and in the heading, and has to be escaped in both.
  EXPECT_NE(page.find("<title>logs/&lt;script&gt;"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"call\">&lt;b&gt;JA1&amp;lt;</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"f hit\">&lt;script&gt;テ</td><td class=\"f\">&amp;amp; </td>"
                      "<td class=\"f\">テ\ufffd</td><td class=\"f\">\ufffd&quot;&#39;</td>"
                      "<td class=\"f\">\u2409</td>"),
            std::string::npos);
}

// The stations of a page's grid, as "call|count|cells", and its group headings.
struct Grid {
  std::vector<std::string> rows;
  std::vector<std::string> groups;
};

// Reads the grid back from the page in the form that dataListGrid gives for the .mbl, so that the
// two can be compared as plain strings.
Grid pageGrid(const std::string& page) {
  Grid grid;
  const std::regex row(
      "<td class=\"call\">([^<]*)</td><td class=\"count\">([^<]*)</td>((?:<td class=\"m [a-z]+\">..</td>)+)");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator();
       ++it) {
    std::string cells;
    // The third group spans the whole run of cells, because a repeated capturing group would keep
    // only its last one. It is taken apart here, and each two-character cell gets one blank in
    // front, as the cells stand in the .mbl.
    for (const std::string& cell : allMatches((*it)[3].str(), ">(..)</td>")) cells += " " + cell;
    grid.rows.push_back(trimmed((*it)[1].str()) + "|" + (*it)[2].str() + "|" + cells);
  }
  grid.groups = allMatches(page, "<tr class=\"group\"><th colspan=\"[0-9]+\">([^<]*)</th>");
  return grid;
}

// Reads the same grid from the data list, which is text in fixed columns. Lines that are neither a
// group heading nor a station are skipped.
Grid dataListGrid(const std::string& mbl) {
  Grid grid;
  std::istringstream lines(mbl);
  std::string line;
  while (std::getline(lines, line)) {
    // getline splits at the LF only, so the CR would otherwise stay and become part of the last
    // cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) {
      // "[  8 Bands]" and "[  1 Band ]" read as "8 Bands" and "1 Band".
      grid.groups.push_back(trimmed(line.substr(1, 9)));
    } else if (line.size() > 22 && line[0] == ' ' && line[1] != ' ') {
      // A station's line has exactly one blank before the call. The call takes columns 1 to 10,
      // the count 13 to 20, and the cells run from column 22, their leading blank included, to the
      // end; the length check above keeps substr(22) in range.
      grid.rows.push_back(trimmed(line.substr(1, 10)) + "|" + trimmed(line.substr(13, 8)) + "|" +
                          line.substr(22));
    }
  }
  return grid;
}

TEST(HtmlReport, GridHasTheStationsOrderGroupsAndCellsOfTheDataList) {
  struct Variant {
    const char* why;
    std::uint8_t rankByQsos;
    std::uint8_t showPhoneModes;
    std::uint8_t extraBands;
  };
  // Each variant after the first turns on one setting, so a failure points to the setting that the
  // page and the data list treat differently.
  const Variant variants[] = {
      {"as the examples", 0, 0, 0},
      {"ranked by QSOs", 1, 0, 0},
      {"phone modes named", 0, 1, 0},
      {"extra bands", 0, 0, 1},
  };
  for (const Variant& v : variants) {
    HtmlFixture run = exampleContestRun();
    run.settings.rankByQsos = v.rankByQsos;
    run.settings.showPhoneModes = v.showPhoneModes;
    run.settings.extraBands = v.extraBands;
    // A station off the list between two of one group must not split it, and a station
    // with one QSO gives a "1 Time" row.
    std::swap(run.stations[6], run.stations[8]);
    // Together the two swaps rotate three places: 6, 7 and 8 now hold the stations that were at 8,
    // 6 and 7.
    std::swap(run.stations[8], run.stations[7]);
    run.stations[9].onDataList = true;
    run.stations[9].bandModes[13] = kModeCw;  // 3.8 MHz, shown only with extra bands
    const std::string mbl = renderReport([&](ReportFile& report) {
      writeDataList(report, std::span<const StationRecord>(run.stations), run.settings);
    });
    const Grid expected = dataListGrid(mbl);
    const Grid actual = pageGrid(pageOf(run));
    // Guards the comparisons below: if both readers found nothing, two empty grids would be equal
    // and the test would pass without checking a row.
    ASSERT_EQ(expected.rows.size(), 9u) << v.why << "\n" << mbl;
    EXPECT_EQ(actual.rows, expected.rows) << v.why;
    EXPECT_EQ(actual.groups, expected.groups) << v.why;
  }
}

// A log too large for one page: the grid, the flagged QSOs and each band's multipliers show
// their first 2,000 rows, then one line that says how many more there are and where they all
// are; a list of 2,000 rows or fewer is shown whole, without that line.
TEST(HtmlReport, LongListsShowTheirFirstRowsThenHowManyMoreAndWhere) {
  struct Size {
    int rows;
    bool json;
  };
  // The sizes are the limit itself, one row past it and well past it. The last also has the JSON
  // report turned on, which changes the wording of the closing line.
  for (const Size size : {Size{2000, false}, Size{2001, false}, Size{2500, true}}) {
    SCOPED_TRACE(std::to_string(size.rows) + (size.json ? " rows, with --json" : " rows"));
    HtmlFixture run = exampleContestRun();
    run.settings.makeJsonReport = size.json;
    run.stations.clear();
    run.flagged.clear();
    run.multipliers.clear();
    for (int i = 0; i < size.rows; ++i) {
      // Counting from 100000 and dropping the first digit gives five digits with leading zeros:
      // row 0 is JA100000, row 1999 is JA101999 and row 2000 is JA102000.
      const std::string number = std::to_string(100000 + i);
      const std::string call = "JA1" + number.substr(1);
      StationRecord station = namedStation(call, call);
      station.bandCount = 2;
      station.qsoCount = 2;
      station.bandModes[1] = kModeCw;
      station.bandModes[2] = kModeCw;
      station.onCheckList = station.onDataList = true;
      run.stations.push_back(station);
      // Each message gets a line number of its own; messages that share a line would fall into one
      // row and the rows could not be counted.
      run.flagged.push_back(
          flaggedQso(10 + i, "DUPE!!", qsoFields("2100", call, "      ", " 3.5", "CW ", "1 "), 3));
      MultiplierQso multiplier;
      multiplier.place = 10 + i;
      multiplier.band = 1;
      multiplier.fields = qsoFields("2100", call, "  1201", " 3.5", "CW ", "1 ");
      run.multipliers.push_back(multiplier);
    }
    // The lists were filled by hand, so the counters and the band's multipliers are set to match
    // them.
    run.counters.stations = run.counters.dataListHits = run.counters.checkListHits = size.rows;
    run.bandStats[1].multis = size.rows;
    const std::string page = pageOf(run);
    const auto shown = static_cast<std::size_t>(std::min(size.rows, 2000));
    EXPECT_EQ(allMatches(page, "<tr><td class=\"call\">(JA1[0-9]+)").size(), shown);
    EXPECT_EQ(allMatches(page, "<tr><td>([0-9]+)</td><td class=\"l\"><span class=\"badge").size(),
              shown);
    EXPECT_EQ(allMatches(page, "<li><b>(1201)</b>").size(), shown);
    // The first rows are the first of the lists.
    EXPECT_NE(page.find("<tr><td class=\"call\">JA100000  </td>"), std::string::npos);
    // The last row allowed is number 2000, which is index 1999. The next call must be missing from
    // the grid.
    EXPECT_NE(page.find("<tr><td class=\"call\">JA101999  </td>"), std::string::npos);
    EXPECT_EQ(page.find("<tr><td class=\"call\">JA102000  </td>"), std::string::npos);
    // "and 500 more: see the .mbl / .json", the reports named after "see the ".
    const auto moreLine = [&](const char* reports) {
      std::string line = "and ";
      line += std::to_string(size.rows - 2000);
      line += " more: see the ";
      line += reports;
      line += size.json ? ".json" : ".json (--json)";
      return line;
    };
    const std::vector<std::string> mores =
        allMatches(page, "<p class=\"none\">(and [0-9]+ more: see the [^<]*)</p>");
    if (size.rows <= 2000) {
      EXPECT_EQ(mores, std::vector<std::string>{});
    } else {
      // In page order the grid's line is the second of the three, and only the grid is also in the
      // .mbl.
      EXPECT_EQ(mores, (std::vector<std::string>{moreLine(""), moreLine(".mbl / "), moreLine("")}));
    }
    // The lists' headings still count them all.
    EXPECT_NE(page.find(std::to_string(size.rows) + " listed"), std::string::npos);
    EXPECT_NE(page.find(std::to_string(size.rows) + " dupes, 0 invalid"), std::string::npos);
  }
}

TEST(HtmlReport, BandsShownAreTheReportedBandsWithQsos) {
  for (const std::uint8_t extraBands : {std::uint8_t{0}, std::uint8_t{1}}) {
    HtmlFixture run;
    run.settings.extraBands = extraBands;
    run.stations = {namedStation("JA1AAA", "JA1AAA")};
    // Two QSOs are on a band that is always reported and, between them, one is on 18 MHz, which is
    // counted in both rounds but may be shown only when extra bands are on.
    countQso(run, run.stations[0], 21, 5, 2, kModeCw, 1, 1);
    countQso(run, run.stations[0], 21, 15, 15, kModeSsb, 1, 1);  // 18 MHz
    countQso(run, run.stations[0], 22, 15, 15, kModeSsb, 1, 0);
    completeBandStats(run.bandStats);
    const std::string page = pageOf(run);
    const auto bandRows =
        allMatches(page, "<span class=\"sw\" style=\"background:#[0-9a-f]+\"></span>([^<]+)</td>");
    const std::vector<std::string> shown = extraBands == 1
                                               ? std::vector<std::string>{"7 MHz", "18 MHz"}
                                               : std::vector<std::string>{"7 MHz"};
    // The band table, then the best rates: the same bands.
    std::vector<std::string> twice = shown;
    twice.insert(twice.end(), shown.begin(), shown.end());
    EXPECT_EQ(bandRows, twice) << int{extraBands};
    // The outer span sets the legend's colour swatches apart from those in the tables, which stand
    // in a cell.
    const auto legend =
        allMatches(page, "<span><span class=\"sw\" style=\"[^\"]+\"></span>([^<]+)</span>");
    EXPECT_EQ(legend, shown);
  }
}

// The chart's bars, "band time count" from their titles.
std::vector<std::string> chartBars(const std::string& page) {
  // Takes the bars from their titles: "7 MHz, 1 Jun 21:00: 3 QSOs" gives "7 MHz 1 Jun 21:00 3".
  // The middle group allows colons and blanks, so it holds a time with or without a date.
  std::vector<std::string> bars;
  const std::regex bar(
      "<rect [^>]*><title>([^<]*), ([0-9A-Za-z: ]+): ([0-9]+) QSOs?</title></rect>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), bar); it != std::sregex_iterator();
       ++it)
    bars.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  return bars;
}

TEST(HtmlReport, RateChartHasABarPerBandAndSlotWithTheTimeChartCounts) {
  const HtmlFixture run = exampleContestRun();
  const std::vector<std::string> bars = chartBars(pageOf(run));
  Count total = 0;
  // The count is whatever follows the last blank, as band and time contain blanks themselves.
  for (const std::string& bar : bars) total += std::stol(bar.substr(bar.rfind(' ') + 1));
  // The bars must add up to the total row, so no QSO is left out of the chart or drawn twice.
  EXPECT_EQ(total, run.bandStats[kTotalEntry].qsos);
  ASSERT_EQ(bars.size(), 25u);  // the band and slot pairs with QSOs
  // The contest runs over midnight: the bars name their dates.
  EXPECT_EQ(bars.front(), "7 MHz 1 Jun 21:00 3");
  EXPECT_EQ(bars[1], "7 MHz 1 Jun 21:10 2");
  EXPECT_EQ(bars[3], "3.5 MHz 1 Jun 21:30 2");
  EXPECT_EQ(bars.back(), "430 MHz 2 Jun 01:20 1");
}

// The chart's hours from left to right, and the dates under them.
std::vector<std::string> chartHours(const std::string& page) {
  // Hour labels have no class of their own and are told apart from the count axis by their anchor
  // and colour.
  return allMatches(page, "text-anchor=\"middle\" fill=\"#1d2433\">([0-9]+)</text>");
}
std::vector<std::string> chartDates(const std::string& page) {
  return allMatches(page, "class=\"day\">([^<]+)</text>");
}

TEST(HtmlReport, RateChartRunsOnTheClock) {
  // An empty date stands for a log without dates, and a year of 0 for a date whose year is not
  // known, which the chart labels "1 Jun" and not "1 Jun 2024".
  struct Qso {
    QsoDate date;
    int hour;
    int minute;
  };
  struct Case {
    const char* why;
    std::vector<Qso> qsos;
    std::uint8_t startHour;
    bool startHourGiven;
    std::vector<std::string> hours;
    std::vector<std::string> dates;
    std::vector<std::string> bars;  // in chart order
  };
  // The chart's slots are ten minutes long and named by their start, so 23:15 is in 23:10 and
  // 01:45 in 01:40. Without dates a QSO earlier on the clock than the one before it is taken to be
  // past midnight, which is why 23:15 followed by 01:45 spans only 23, 00 and 01.
  const Case cases[] = {
      {"no dates: from the first QSO's hour, across midnight",
       {{{}, 23, 15}, {{}, 1, 45}},
       21,
       false,
       {"23", "00", "01"},
       {},
       {"14 MHz 23:10 1", "14 MHz 01:40 1"}},
      {"no dates, the start hour given: from it",
       {{{}, 23, 15}, {{}, 1, 45}},
       21,
       true,
       {"21", "22", "23", "00", "01"},
       {},
       {"14 MHz 23:10 1", "14 MHz 01:40 1"}},
      {"no dates, a first QSO after midnight: the hour before it comes last",
       {{{}, 1, 45}, {{}, 23, 15}},
       0,
       false,
       {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12",
        "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"},
       {},
       {"14 MHz 01:40 1", "14 MHz 23:10 1"}},
      {"dates across midnight: from the first slot to the last, dated",
       {{{0, 6, 1}, 23, 15}, {{0, 6, 2}, 1, 45}},
       21,
       false,
       {"23", "00", "01"},
       {"1 Jun", "2 Jun"},
       {"14 MHz 1 Jun 23:10 1", "14 MHz 2 Jun 01:40 1"}},
      {"dates in one day: on the clock whatever the start hour",
       {{{2024, 6, 1}, 21, 5}, {{2024, 6, 1}, 9, 32}},
       21,
       false,
       {"09", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21"},
       {"1 Jun 2024"},
       {"14 MHz 09:30 1", "14 MHz 21:00 1"}},
      {"dates over the year's end without a year",
       {{{0, 12, 31}, 23, 55}, {{0, 1, 1}, 0, 5}},
       21,
       false,
       {"23", "00"},
       {"31 Dec", "1 Jan"},
       {"14 MHz 31 Dec 23:50 1", "14 MHz 1 Jan 00:00 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HtmlFixture run;
    run.settings.startHour = c.startHour;
    run.settings.startHourGiven = c.startHourGiven;
    run.stations = {namedStation("JA1AAA", "JA1AAA")};
    for (const Qso& qso : c.qsos) {
      countQso(run, run.stations[0], qso.hour, qso.minute, 3, kModeCw, 1, 1);
      // countQso has just added the entry at the back of timed, so its date has to be set before
      // the next QSO is counted.
      run.timed.back().date = packDate(qso.date);
    }
    completeBandStats(run.bandStats);
    const std::string page = pageOf(run);
    EXPECT_EQ(chartHours(page), c.hours);
    EXPECT_EQ(chartDates(page), c.dates);
    EXPECT_EQ(chartBars(page), c.bars);
  }
}

// The count axis steps by 1, 2 or 5 times a power of ten, the smallest that needs at most five
// steps up to the busiest slot, and ends at the first step that reaches it.
TEST(HtmlReport, RateChartCountAxisHasAtMostFiveRoundSteps) {
  struct Case {
    int busiest;  // QSOs in the busiest slot
    std::vector<std::string> labels;
  };
  // With 11 QSOs, steps of 2 would need six to reach 12, so the step is 5 and the axis ends at 15.
  // With 26, steps of 5 would need six, so it is 10 and the axis ends at 30. 5 and 25 just fit in
  // five steps.
  const Case cases[] = {
      {1, {"0", "1"}},
      {5, {"0", "1", "2", "3", "4", "5"}},
      {6, {"0", "2", "4", "6"}},
      {10, {"0", "2", "4", "6", "8", "10"}},
      {11, {"0", "5", "10", "15"}},
      {25, {"0", "5", "10", "15", "20", "25"}},
      {26, {"0", "10", "20", "30"}},
  };
  for (const Case& c : cases) {
    HtmlFixture run;
    run.stations = {namedStation("JA1AAA", "JA1AAA")};
    for (int qso = 0; qso < c.busiest; ++qso)
      countQso(run, run.stations[0], 21, 5, 3, kModeCw, 1, 0);
    // A further QSO in another slot shows that the axis follows the busiest slot and not the sum:
    // for 5 the sum is 6, which would give steps of 2.
    countQso(run, run.stations[0], 22, 15, 3, kModeCw, 1, 0);
    completeBandStats(run.bandStats);
    EXPECT_EQ(allMatches(pageOf(run), "text-anchor=\"end\" fill=\"#5b6475\">([0-9]+)</text>"),
              c.labels)
        << c.busiest;
  }
}

// Two days of a 24-hour contest: 144 slots and one, the hours labelled from the first day's
// 21 to the second day's, the date where the second day begins.
TEST(HtmlReport, RateChartOverTwoDaysShowsBothDays) {
  HtmlFixture run;
  run.stations = {namedStation("JA1AAA", "JA1AAA"), namedStation("JA1BBB", "JA1BBB")};
  // The first and the last QSO have the same slot on the clock, 21:00, and only their dates keep
  // them a day apart.
  countQso(run, run.stations[0], 21, 0, 2, kModeCw, 1, 1);
  countQso(run, run.stations[1], 12, 0, 2, kModeCw, 1, 1);
  countQso(run, run.stations[0], 21, 5, 3, kModeCw, 1, 1);
  // The entries of timed are in the order of the countQso calls above.
  run.timed[0].date = packDate({2024, 5, 31});
  run.timed[1].date = packDate({2024, 6, 1});
  run.timed[2].date = packDate({2024, 6, 1});
  completeBandStats(run.bandStats);
  const std::string page = pageOf(run);
  EXPECT_EQ(chartBars(page),
            (std::vector<std::string>{"7 MHz 31 May 2024 21:00 1", "7 MHz 1 Jun 2024 12:00 1",
                                      "14 MHz 1 Jun 2024 21:00 1"}));
  EXPECT_EQ(chartDates(page), (std::vector<std::string>{"31 May 2024", "1 Jun 2024"}));
  const std::vector<std::string> hours = chartHours(page);
  ASSERT_FALSE(hours.empty());
  EXPECT_EQ(hours.front(), "21");
  EXPECT_EQ(hours.back(), "21");
  // Midnight is passed once, so its label may appear only once over the two days.
  EXPECT_EQ(std::count(hours.begin(), hours.end(), "00"), 1);
}

TEST(HtmlReport, BestRatesNameTheirClockTimes) {
  // The hourly rate is the ten-minute count times six: 3 QSOs make 18/h and 2 make 12/h. Windows
  // open at the start of a slot and carry the date of their start only, even when they end after
  // midnight.
  const std::string page = pageOf(exampleContestRun());
  // 7 MHz: three QSOs from 21:00 in ten minutes, all six in the first hour. The contest runs
  // over midnight, so the windows name their dates.
  EXPECT_NE(page.find("7 MHz</td><td>3</td><td class=\"l\">1 Jun 21:00\u201321:10</td>"
                      "<td>18/h</td><td>6</td><td class=\"l\">1 Jun 21:00\u201322:00</td>"),
            std::string::npos);
  // 144 MHz: its best hour opens at its first QSO, 23:41, and runs past midnight.
  EXPECT_NE(page.find("144 MHz</td><td>2</td><td class=\"l\">1 Jun 23:40\u201323:50</td>"
                      "<td>12/h</td><td>5</td><td class=\"l\">1 Jun 23:40\u201300:40</td>"),
            std::string::npos);
  EXPECT_NE(page.find("All bands</td><td>3</td><td class=\"l\">1 Jun 21:00\u201321:10</td>"
                      "<td>18/h</td><td>10</td><td class=\"l\">1 Jun 21:00\u201322:00</td>"),
            std::string::npos);
}

// CIELAB of an sRGB colour "#rrggbb", optionally as deuteranopia shows it (the matrix of
// Machado, Oliveira and Fernandes, 2009, at full severity, in linear RGB).
std::array<double, 3> labOf(const std::string& hex, bool deuteranopia) {
  // Undoes the sRGB gamma: the channel is scaled to 0 to 1, then the dark end is a straight line
  // and the rest a power curve.
  const auto linear = [](double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  std::array<double, 3> rgb{};
  for (std::size_t i = 0; i < 3; ++i)
    rgb[i] = linear(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16));
  if (deuteranopia) {
    // Each row adds up to 1 within a millionth, so greys stay grey and only hues move.
    constexpr double kMatrix[3][3] = {{0.367322, 0.860646, -0.227968},
                                      {0.280085, 0.672501, 0.047413},
                                      {-0.011820, 0.042940, 0.968881}};
    // The results go to a second array because every row needs all three original channels.
    // Negative factors can push a channel out of range, as pure blue would give a red of -0.228,
    // hence the clamp.
    std::array<double, 3> seen{};
    for (std::size_t i = 0; i < 3; ++i)
      seen[i] = std::clamp(kMatrix[i][0] * rgb[0] + kMatrix[i][1] * rgb[1] + kMatrix[i][2] * rgb[2],
                           0.0, 1.0);
    rgb = seen;
  }
  // Each sum is divided by its value for the D65 white point, so that white comes out at about 1,
  // 1, 1 and thus at a lightness of 100 with no colour.
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  // The cube root is replaced by a straight line near zero; at 0 it gives 16/116, which makes the
  // lightness of black exactly 0.
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Straight-line distance between two bands' colours in CIELAB, where equal distances look roughly
// equally different. Both colours go through the same kind of sight before they are compared.
double colourDistance(int a, int b, bool deuteranopia) {
  const std::array<double, 3> p = labOf(bandColour(a), deuteranopia);
  const std::array<double, 3> q = labOf(bandColour(b), deuteranopia);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

// Bands next to each other in band order (neighbours in the stacked chart and its legend) stay
// well apart in colour for every reader, those with deuteranopia too, and so do any two of the
// busy bands 1.9 to 50 MHz; every colour stands out from the white page.
TEST(HtmlReport, NeighbouringBandsDifferForColourBlindReadersToo) {
  for (const bool deuteranopia : {false, true}) {
    // The loop stops one band early, since each step also reads the next band.
    for (int band = 0; band + 1 < kBandCount; ++band)
      EXPECT_GE(colourDistance(band, band + 1, deuteranopia), 40)
          << kBands[band].logText << " and " << kBands[band + 1].logText << " " << deuteranopia;
    // The first seven bands are compared in all 21 pairs, with a lower limit than neighbours have,
    // who must meet both.
    for (int a = 0; a < 7; ++a)
      for (int b = a + 1; b < 7; ++b)
        EXPECT_GE(colourDistance(a, b, deuteranopia), 25)
            << kBands[a].logText << " and " << kBands[b].logText << " " << deuteranopia;
  }
  for (int band = 0; band < kBandCount; ++band) {
    const std::array<double, 3> colour = labOf(bandColour(band), false);
    // Lightness runs from 0 for black to 100 for white, so a limit of 85 keeps each colour visibly
    // darker than the page.
    EXPECT_LE(colour[0], 85) << kBands[band].logText << " is too light on white";
  }
}

TEST(HtmlReport, ARunWithNothingToShowStillGivesAWholePage) {
  HtmlFixture run;
  run.counters.linesRead = 2;
  run.counters.recordsChecked = 2;
  // The only QSO has a time that is not on the clock and one field that is quite empty, so the
  // page has a flagged line to show but no station, no score and no bar.
  run.flagged = {flaggedQso(2, "time??", qsoFields("25xx", "JA1AAA    ", "", "   7", "CW ", "1 "))};
  completeBandStats(run.bandStats);
  const std::string page = pageOf(run);
  EXPECT_NE(page.find("id=\"total-score\">0<"), std::string::npos);
  EXPECT_NE(page.find("No QSO was counted."), std::string::npos);
  EXPECT_NE(page.find("No station meets the minimums of the list."), std::string::npos);
  EXPECT_EQ(page.find("<rect"), std::string::npos);
  // The table of best rates keeps its closing row, with a dash where there is no window to name.
  EXPECT_NE(page.find("All bands</td><td>0</td><td class=\"l\">-</td>"), std::string::npos);
  EXPECT_TRUE(page.ends_with("</html>\r\n"));
}

}  // namespace
}  // namespace telvor
