// End-to-end runs of the real telvor binary for the .html page: the pages of the example logs
// against their golden copies, the console with and without --html, the existing-page
// question, text from the log shown as text, and every figure of the page read back and held
// against the text reports and the console of the same run, for the examples and the real
// logs in TELVOR_REAL_LOGS.
//
// The goldens hold @VERSION@ for the version (support/expected_output.h); TELVOR_UPDATE_GOLDEN=1
// writes them anew from the binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/expected_output.h"
#include "support/files.h"
#include "support/process.h"
#include "support/report_reading.h"
#include "support/temp_folder.h"

#ifndef TELVOR_BINARY
#error "TELVOR_BINARY must name the telvor executable"
#endif
#ifndef TELVOR_HTML_GOLDEN
#error "TELVOR_HTML_GOLDEN must name the folder of the golden pages"
#endif

namespace fs = std::filesystem;

namespace {

// The runs, texts and report readings of report_reading.h.
using namespace e2e;

using Json = nlohmann::json;

const std::string kHtmlLine = "Writing .html file... Done.\n";

// ------------------------------------------------------------------ the page read back

std::string Unescaped(const std::string& html) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  std::string text;
  for (std::size_t i = 0; i < html.size();) {
    bool replaced = false;
    for (const auto& [entity, character] : kEntities) {
      if (html.compare(i, std::strlen(entity), entity) == 0) {
        text += character;
        i += std::strlen(entity);
        replaced = true;
        break;
      }
    }
    if (!replaced) text += html[i++];
  }
  return text;
}

// One td or th: its class and the texts between its inner tags, unescaped.
struct Cell {
  bool heading = false;  // a th
  std::string cls;
  std::vector<std::string> texts;
  std::string text() const { return Joined(texts, "|"); }
};

struct Row {
  std::string cls;
  std::vector<Cell> cells;
};

std::string ClassOf(const std::string& tag) {
  std::smatch match;
  if (std::regex_search(tag, match, std::regex("class=\"([^\"]*)\""))) return match[1].str();
  return "";
}

// The part of the page inside <section id="ID">.
std::string Section(const std::string& page, const std::string& id) {
  const std::size_t start = page.find("<section id=\"" + id + "\"");
  if (start == std::string::npos) return "";
  const std::size_t end = page.find("</section>", start);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The rows of the tables in a part of the page; a table holds no other table.
std::vector<Row> Rows(const std::string& part) {
  std::vector<Row> rows;
  for (std::size_t at = part.find("<tr"); at != std::string::npos; at = part.find("<tr", at)) {
    const std::size_t tagEnd = part.find('>', at);
    const std::size_t end = part.find("</tr>", at);
    if (tagEnd == std::string::npos || end == std::string::npos) break;
    Row row;
    row.cls = ClassOf(part.substr(at, tagEnd - at));
    const std::string inside = part.substr(tagEnd + 1, end - tagEnd - 1);
    for (std::size_t c = 0; c < inside.size();) {
      const std::size_t open = inside.find("<t", c);
      if (open == std::string::npos || open + 3 > inside.size()) break;
      const std::string close = std::string("</t") + inside[open + 2] + ">";
      const std::size_t openEnd = inside.find('>', open);
      const std::size_t closeAt = inside.find(close, openEnd);
      if (openEnd == std::string::npos || closeAt == std::string::npos) break;
      Cell cell;
      cell.heading = inside[open + 2] == 'h';
      cell.cls = ClassOf(inside.substr(open, openEnd - open));
      const std::string body = inside.substr(openEnd + 1, closeAt - openEnd - 1);
      std::string piece;
      for (std::size_t k = 0; k <= body.size(); ++k) {
        if (k == body.size() || body[k] == '<') {
          if (!piece.empty()) cell.texts.push_back(Unescaped(piece));
          piece.clear();
          if (k < body.size()) k = body.find('>', k);
          if (k == std::string::npos) break;
        } else {
          piece += body[k];
        }
      }
      row.cells.push_back(cell);
      c = closeAt + close.size();
    }
    rows.push_back(row);
    at = end;
  }
  return rows;
}

std::vector<std::string> AllMatches(const std::string& text, const std::string& pattern,
                                    std::size_t group = 1) {
  std::vector<std::string> found;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
       it != std::sregex_iterator(); ++it)
    found.push_back((*it)[group].str());
  return found;
}

// The figure of a summary card, by its label.
std::string Card(const std::string& page, const std::string& label) {
  const auto found = AllMatches(Section(page, "summary"),
                                "<span class=\"n\">([^<]*)</span><span class=\"l\">" + label + "<");
  return found.size() == 1 ? found.front() : "<" + std::to_string(found.size()) + " cards>";
}

Grid PageGrid(const std::string& page) {
  Grid grid;
  for (const Row& row : Rows(Section(page, "multi"))) {
    if (row.cls == "group") {
      grid.groups.push_back(row.cells.at(0).text());
    } else if (!row.cells.empty() && row.cells[0].cls == "call") {
      std::vector<std::string> cells;
      for (std::size_t i = 2; i < row.cells.size(); ++i) cells.push_back(row.cells[i].text());
      grid.rows.push_back(Trimmed(row.cells[0].text()) + "|" + row.cells[1].text() + "|" +
                          Joined(cells, " "));
    }
  }
  return grid;
}

// ------------------------------------------------------------------ goldens

// The pages of both example logs as `telvor NAME --html` writes them in a fresh folder.
TEST(HtmlPage, ExamplePagesAreTheGoldens) {
  for (const Example& example : kExamples) {
    SCOPED_TRACE(example.log);
    TempFolder work("e2e-html");
    ASSERT_TRUE(work.ok());
    CopyLog(fs::path(TELVOR_EXAMPLES) / example.log, work);
    const telvor::support::ProcessResult run = RunTelvor(work, {example.name, "--html"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string page = readFile(work / (std::string(example.name) + ".html")).value_or("");
    const fs::path golden = fs::path(TELVOR_HTML_GOLDEN) / (std::string(example.name) + ".html");
    const std::string expected = telvor::support::expectedOutput(golden, page).value_or("");
    ASSERT_FALSE(expected.empty()) << golden << " is missing (TELVOR_UPDATE_GOLDEN=1 writes it)";
    EXPECT_TRUE(page == expected) << golden << ": " << FirstDifference(expected, page);
  }
}

// ------------------------------------------------------------------ the console

// Without --html nothing of the page appears: no file, no console line. With it the console
// is the same but for one line after the last report's, and the text reports are the same
// bytes.
TEST(HtmlPage, TheOptionAddsOneConsoleLineAndOneFileAndChangesNothingElse) {
  struct Case {
    const char* log;
    const char* name;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"contest.txt", "contest", {}},
      {"contest-wide.txt", "contest-wide", {}},
      {"contest.txt", "contest", {"-W", "-ST", "-X", "-2"}},
      {"contest.txt", "contest", {"-T-"}},  // the page follows the last report written
      {"contest.txt", "contest", {"-!", "-Z0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.log) + " " + Joined(c.options, " "));
    TempFolder plain("e2e-html");
    TempFolder paged("e2e-html");
    ASSERT_TRUE(plain.ok() && paged.ok());
    CopyLog(fs::path(TELVOR_EXAMPLES) / c.log, plain);
    CopyLog(fs::path(TELVOR_EXAMPLES) / c.log, paged);
    std::vector<std::string> args{c.name};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const telvor::support::ProcessResult without = RunTelvor(plain, args);
    args.emplace_back("--html");
    const telvor::support::ProcessResult with = RunTelvor(paged, args);

    EXPECT_EQ(without.status, 0);
    EXPECT_EQ(with.status, 0);
    EXPECT_EQ(without.err, "");
    EXPECT_EQ(with.err, "");
    EXPECT_EQ(without.out.find(".html"), std::string::npos);
    EXPECT_FALSE(fs::exists(plain / (std::string(c.name) + ".html")));
    EXPECT_TRUE(with.out == without.out + kHtmlLine)
        << FirstDifference(without.out + kHtmlLine, with.out);
    EXPECT_TRUE(fs::is_regular_file(paged / (std::string(c.name) + ".html")));
    for (const char* extension : {".mbc", ".mbl", ".ifo", ".tch"}) {
      const std::string report = std::string(c.name) + extension;
      EXPECT_EQ(readFile(plain / report), readFile(paged / report)) << report;
    }
  }
}

// An old page is asked about like any report. Overwriting writes the new page; keeping it,
// or an append answer, leaves it byte for byte, the append with one line on standard error;
// the run ends with status 0 either way. The .tch beside it, asked the same, shows that only
// the page refuses an append.
TEST(HtmlPage, AnExistingPageIsAskedAboutAndNeverAppendedTo) {
  const std::string oldPage = "<!DOCTYPE html>\r\n<p>the page of an older run</p>\r\n";
  const std::string oldChart = "Time chart of an older run\r\n";
  const std::string question =
      "\n\"contest.html\" はすでに存在しています。\n"
      "Ｕ：上書き　Ａ：追加　Ｎ：非更新 : ";
  const std::string appendRefused =
      "telvor: contest.html: a page cannot be appended to; the old page was kept\n";
  struct Case {
    const char* why;
    std::vector<std::string> options;
    std::string input;
    char answer;  // as the console echoes it
  };
  const Case cases[] = {
      {"--overwrite", {"--overwrite"}, "", 'U'},
      {"--keep", {"--keep"}, "", 'N'},
      {"--append", {"--append"}, "", 'A'},
      {"typed u", {}, "u\nu\n", 'u'},
      {"typed a", {}, "a\na\n", 'a'},
      {"no input left", {}, "", ' '},
  };
  TempFolder fresh("e2e-html");
  ASSERT_TRUE(fresh.ok());
  CopyLog(fs::path(TELVOR_EXAMPLES) / "contest.txt", fresh);
  ASSERT_EQ(RunTelvor(fresh, {"contest", "--html"}).status, 0);
  const std::string newPage = readFile(fresh / "contest.html").value_or("");
  const std::string newChart = readFile(fresh / "contest.tch").value_or("");
  ASSERT_FALSE(newPage.empty());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TempFolder work("e2e-html");
    ASSERT_TRUE(work.ok());
    CopyLog(fs::path(TELVOR_EXAMPLES) / "contest.txt", work);
    writeFile(work / "contest.html", oldPage);
    writeFile(work / "contest.tch", oldChart);
    std::vector<std::string> args{"contest", "--html", "--utf8"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const telvor::support::ProcessResult run = RunTelvor(work, args, c.input);
    EXPECT_EQ(run.status, 0);

    const char answer = static_cast<char>(std::toupper(static_cast<unsigned char>(c.answer)));
    const std::string echoed = c.answer == ' ' ? "" : std::string(1, c.answer);
    const std::string page = readFile(work / "contest.html").value_or("<none>");
    const std::string chart = readFile(work / "contest.tch").value_or("<none>");
    EXPECT_EQ(page, answer == 'U' ? newPage : oldPage);
    EXPECT_EQ(chart, answer == 'U' ? newChart : answer == 'A' ? oldChart + newChart : oldChart);
    EXPECT_EQ(run.err, answer == 'A' ? appendRefused : "");
    const std::string ending =
        question + echoed + "\n\n" + (answer == 'U' ? kHtmlLine : std::string("Done.\n"));
    const std::size_t tail = std::min(run.out.size(), ending.size());
    EXPECT_TRUE(run.out.ends_with(ending))
        << FirstDifference(ending, run.out.substr(run.out.size() - tail));
    for (const auto& entry : fs::directory_iterator(work.path()))
      EXPECT_EQ(entry.path().filename().string().find("contest.html."), std::string::npos)
          << "a temporary file was left: " << entry.path();
  }
}

// ------------------------------------------------------------------ text from the log

// A narrow-layout QSO line: time, call, multiplier, band, mode and points at their columns.
std::string QsoLine(const std::string& time, const std::string& call, const std::string& multi,
                    const std::string& band, const std::string& mode, const std::string& points) {
  std::string line(70, ' ');
  line.replace(2, 5, "6   1");
  line.replace(8, 4, time);
  line.replace(13, call.size(), call);
  line.replace(50, multi.size(), multi);
  line.replace(58, 4, band);
  line.replace(64, 3, mode);
  line.replace(68, 2, points);
  return line + "\n";
}

// Markup and entities in the fields and in the log's name come out as text; CP932 bytes are
// decoded where they form a character and shown as U+FFFD where they do not.
TEST(HtmlPage, MarkupEntitiesAndHighBytesFromTheLogShowAsText) {
  TempFolder work("e2e-html");
  ASSERT_TRUE(work.ok());
  const std::string log =
      "MON DAY TIME CALLSIGN   SENT         RCVD         MULTI   BAND  MOD PTS MEMO\n" +
      QsoLine("2100", "<script>", "&amp;", "   7", "CW ", "1 ") +
      QsoLine("2110", "<script>", "&amp;", "  14", "CW ", "1 ") +
      QsoLine("2120", "<script>", "&amp;", "   7", "CW ", "1 ") +         // a dupe
      QsoLine("2130", "JA1AA\"'", "\x93\xfa\xff", "  21", "SSB", "0 ") +  // 日, a bad byte
      QsoLine("2140", "JA1\x93\xfa", "<b>\x93 ", "  21", "SSB", "0 ") +   // a lead byte alone
      QsoLine("2150", "JA2&lt;", "1&2", "  28", "SSB", "0 ");
  writeFile(work / "log&<b>.txt", log);
  const telvor::support::ProcessResult run = RunTelvor(work, {"log&<b>", "--html", "-O"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::string page = readFile(work / "log&<b>.html").value_or("");
  ASSERT_FALSE(page.empty()) << run.out;

  EXPECT_TRUE(IsUtf8(page));
  for (const char* raw : {"<script", "<b>\x93", "<b>\ufffd", "&amp;<", "&lt;<", "JA1AA\"", "1&2"})
    EXPECT_EQ(page.find(raw), std::string::npos) << raw;
  EXPECT_NE(page.find("<title>log&amp;&lt;b&gt;.txt \u2014 contest report</title>"),
            std::string::npos);
  EXPECT_NE(page.find("<h1>log&amp;&lt;b&gt;.txt</h1>"), std::string::npos);

  const std::vector<std::string> calls =
      AllMatches(Section(page, "multi"), "<td class=\"call\">([^<]*)</td>");
  EXPECT_EQ(calls, (std::vector<std::string>{"&lt;script&gt;  ", "JA1日     ",
                                             "JA1AA&quot;&#39;   ", "JA2&amp;lt;   "}));
  std::vector<std::string> flagged;
  for (const Row& row : Rows(Section(page, "flagged")))
    if (row.cells.size() == 9 && !row.cells[0].heading)
      flagged.push_back(row.cells[0].text() + " " + row.cells[3].text() + "|" +
                        row.cells[4].text());
  EXPECT_EQ(flagged, (std::vector<std::string>{"4 <script>  |&amp; ", "5 JA1AA\"'   |日\ufffd   ",
                                               "6 JA1日     |<b>\ufffd  ", "7 JA2&lt;   |1&2   "}));
  // The same cells as the page holds them.
  EXPECT_NE(page.find("<td class=\"f hit\">&lt;script&gt;  </td><td class=\"f\">&amp;amp; </td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"f\">JA1AA&quot;&#39;   </td><td class=\"f\">日\ufffd   </td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"f\">&lt;b&gt;\ufffd  </td>"), std::string::npos);
}

// ------------------------------------------------------------------ figures against the reports

const char* const kBandIds[] = {"1.9",  "3.5",  "7",    "14",  "21",  "28", "50", "144", "430",
                                "1200", "2400", "5600", "10G", "3.8", "10", "18", "24"};

// "3.5 MHz", "10 GHz": a band as the page names it.
std::string BandName(int band) {
  return band == 12 ? std::string("10 GHz") : std::string(kBandIds[band]) + " MHz";
}

// "1 Jun", "1 Jun 2024": a date of the JSON report as the page writes it.
std::string DateText(const Json& date) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string text =
      std::to_string(date["day"].get<int>()) + " " + kMonths[date["month"].get<int>() - 1];
  if (date.contains("year")) text += " " + std::to_string(date["year"].get<int>());
  return text;
}

struct FiguresCase {
  fs::path log;
  std::vector<std::string> options;
};

// Runs telvor with --html and the options on a copy of the log, then reads the page back
// and holds every figure against the console, .ifo, .tch and .mbl of the same run.
void CheckFiguresAgainstTheReports(const FiguresCase& c) {
  SCOPED_TRACE(c.log.filename().string() + " " + Joined(c.options, " "));
  TempFolder work("e2e-html");
  ASSERT_TRUE(work.ok());
  CopyLog(c.log, work);
  const std::string name = c.log.stem().string();
  std::vector<std::string> args{name, "--html", "--json"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const telvor::support::ProcessResult run = RunTelvor(work, args);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = readFile(work / (name + ".html")).value_or("");
  const Json doc = Json::parse(readFile(work / (name + ".json")).value_or(""), nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  const std::string ifo = readFile(work / (name + ".ifo")).value_or("");
  const std::string tch = readFile(work / (name + ".tch")).value_or("");
  const std::string mbl = readFile(work / (name + ".mbl")).value_or("");
  const std::vector<std::string> logLines = Lines(readFile(c.log).value_or(""));
  ASSERT_FALSE(page.empty() || ifo.empty() || tch.empty() || mbl.empty()) << run.out;
  bool passed = true;
  const auto check = [&](bool ok) {
    passed = passed && ok;
    return ok;
  };

  // The score and its sum, as the .ifo's last lines.
  std::smatch score;
  ASSERT_TRUE(std::regex_search(
      ifo, score,
      std::regex("CW/Phone +([0-9]+)/ +([0-9]+) +Rate \\* ([0-9]+) +Total score: +([0-9]+)")));
  const std::vector<std::vector<std::string>> ifoRows = IfoBandRows(ifo);
  ASSERT_FALSE(ifoRows.empty());
  const std::vector<std::string>& ifoTotal = ifoRows.back();
  ASSERT_EQ(ifoTotal[0], "Total");
  EXPECT_TRUE(check(AllMatches(page, "id=\"total-score\">([^<]*)<") ==
                    std::vector<std::string>{score[4].str()}));
  EXPECT_TRUE(check(page.find(ifoTotal[6] + " points \u00d7 " + ifoTotal[7] +
                              " multipliers \u00d7 " + score[3].str() + "<") != std::string::npos))
      << ifoTotal[6] << " " << ifoTotal[7] << " " << score[3];

  // The summary cards, as the console and the .ifo count.
  EXPECT_TRUE(check(Card(page, "data read") == ConsoleFigure(run.out, "data read")));
  EXPECT_TRUE(check(Card(page, "QSO lines checked") == ConsoleFigure(run.out, "QSO(s) accept")));
  EXPECT_TRUE(check(Card(page, "stations") == ConsoleFigure(run.out, "station(s) confirm")));
  EXPECT_TRUE(check(Card(page, "QSOs counted") == ifoTotal[1]));
  EXPECT_TRUE(check(Card(page, "CW / phone QSOs") == score[1].str() + " / " + score[2].str()));

  // The flagged QSOs: the console's message lines in the same order, one row per line of the
  // log with all its messages, each at its line; a dupe names the line it repeats, a check call
  // the call first logged. The cards count the messages.
  std::vector<std::string> consoleFlags;
  std::vector<std::string> consoleOriginals;
  for (const std::string& line : Lines(run.out)) {
    if (line.size() > 13 && line.compare(6, 7, " ====> ") == 0)
      consoleFlags.push_back(line.substr(0, 6) + "|" + line.substr(13));
    if (line.rfind("check call->", 0) == 0)
      consoleOriginals.push_back(Trimmed(line.substr(line.find("ORG:") + 4)));
  }
  std::vector<std::string> pageFlags;
  std::vector<std::string> pageOriginals;
  std::map<std::string, long> kinds;
  long lastLine = 0;
  for (const Row& row : Rows(Section(page, "flagged"))) {
    if (row.cells.size() != 9 || row.cells[0].heading) continue;
    const long lineNumber = std::stol(row.cells[0].text());
    const std::string time = row.cells[2].text();
    const std::string call = Trimmed(row.cells[3].text());
    const std::string why = row.cells[8].text();
    EXPECT_GT(lineNumber, lastLine) << "one row per line, in log order";
    lastLine = lineNumber;
    ASSERT_TRUE(lineNumber >= 2 && static_cast<std::size_t>(lineNumber) <= logLines.size())
        << lineNumber;
    const std::string& logLine = logLines[static_cast<std::size_t>(lineNumber - 1)];
    EXPECT_TRUE(
        check(logLine.find(time) != std::string::npos && logLine.find(call) != std::string::npos))
        << "line " << lineNumber << " of the log: " << logLine;
    std::vector<std::string> fields;
    for (std::size_t i = 2; i < 8; ++i) fields.push_back(row.cells[i].text());
    for (const std::string& label : row.cells[1].texts) {
      ++kinds[label];
      if (label != "check call") pageFlags.push_back(label + "|" + Joined(fields, ","));
    }
    std::smatch named;
    if (std::regex_search(why, named, std::regex("first logged as (.*)$")))
      pageOriginals.push_back(Trimmed(named[1].str()));
    if (std::regex_search(why, named, std::regex("dupe of line ([0-9]+)"))) {
      const long repeats = std::stol(named[1].str());
      EXPECT_TRUE(check(repeats >= 2 && repeats < lineNumber)) << why;
      const std::string& first = logLines[static_cast<std::size_t>(repeats - 1)];
      EXPECT_TRUE(check(first.find(Trimmed(row.cells[5].text())) != std::string::npos)) << first;
    }
  }
  EXPECT_TRUE(check(pageFlags == consoleFlags)) << "page:\n  " << Joined(pageFlags, "\n  ")
                                                << "\nconsole:\n  " << Joined(consoleFlags, "\n  ");
  EXPECT_TRUE(check(pageOriginals == consoleOriginals));
  EXPECT_TRUE(check(Card(page, "dupes") == std::to_string(kinds["DUPE!!"])));
  EXPECT_TRUE(check(Card(page, "zero-point QSOs") == std::to_string(kinds["0pts  "])));
  EXPECT_TRUE(
      check(Card(page, "invalid QSOs") ==
            std::to_string(kinds["time??"] + kinds["band??"] + kinds["mode??"] + kinds["pts ??"])));

  // The band table: every band of the .ifo with QSOs, every cell, then the total; P/M and
  // Q/M a dash where the band has no multiplier.
  std::vector<std::vector<std::string>> expectedBands;
  for (auto row : ifoRows) {
    if (row[1] == "0") continue;
    if (row[7] == "0") row[8] = row[9] = "-";
    expectedBands.push_back(row);
  }
  std::vector<std::vector<std::string>> pageBands;
  for (const Row& row : Rows(Section(page, "bands"))) {
    if (row.cells.size() != 12 || row.cells[0].heading) continue;
    std::vector<std::string> cells;
    for (const Cell& cell : row.cells) cells.push_back(cell.text());
    pageBands.push_back(cells);
  }
  EXPECT_TRUE(check(pageBands == expectedBands));
  for (std::size_t i = 0; i < std::max(pageBands.size(), expectedBands.size()); ++i)
    if (i >= pageBands.size() || i >= expectedBands.size() || pageBands[i] != expectedBands[i])
      ADD_FAILURE() << "band row " << i << "\n  .ifo: "
                    << (i < expectedBands.size() ? Joined(expectedBands[i], " ") : "<none>")
                    << "\n  page: "
                    << (i < pageBands.size() ? Joined(pageBands[i], " ") : "<none>");

  // The rate chart on the clock: a bar piece for each band and slot of the JSON report of the
  // same run, in time order; folded onto the clock hours, the slots and sums of the .tch.
  const std::string rate = Section(page, "rate");
  const Json slots = doc["rate"]["slots"];
  ASSERT_FALSE(slots.empty());
  const bool manyDays = slots.front().value("date", Json()) != slots.back().value("date", Json());
  std::vector<std::string> expectedBars;
  std::vector<std::string> expectedHours;
  for (const Json& slot : slots) {
    const std::string time = slot["time"];
    if (time.substr(3) == "00" || expectedHours.empty()) expectedHours.push_back(time.substr(0, 2));
    const std::string when = (manyDays ? DateText(slot["date"]) + " " : std::string()) + time;
    for (int band = 0; band < 17; ++band)
      if (slot["bands"].contains(kBandIds[band]))
        expectedBars.push_back(BandName(band) + ", " + when + ": " +
                               std::to_string(slot["bands"][kBandIds[band]].get<long>()));
  }
  std::vector<std::string> bars;
  std::map<std::string, int> foldedBars;
  std::map<std::string, int> slotSums;
  std::map<std::string, long> hourSums;
  const std::regex title(
      "<title>([^<,]*), ((?:[0-9]+ [A-Z][a-z]{2}(?: [0-9]{4})? )?)([0-9]{2}):([0-9]{2}): "
      "([0-9]+) QSOs?</title></rect>");
  for (auto it = std::sregex_iterator(rate.begin(), rate.end(), title);
       it != std::sregex_iterator(); ++it) {
    const int count = std::stoi((*it)[5].str());
    const std::string time = (*it)[3].str() + ":" + (*it)[4].str();
    bars.push_back((*it)[1].str() + ", " + (*it)[2].str() + time + ": " + (*it)[5].str());
    foldedBars[(*it)[1].str() + " " + time] += count;
    slotSums[time] += count;
    hourSums[(*it)[3].str()] += count;
  }
  EXPECT_TRUE(check(bars == expectedBars))
      << "page:\n  " << Joined(bars, "\n  ") << "\nJSON:\n  " << Joined(expectedBars, "\n  ");
  const std::vector<std::string> hours =
      AllMatches(rate, "text-anchor=\"middle\"[^>]*>([0-9]{2})</text>");
  if (slots.size() <= 48 * 6 / 2) {  // an hour label for every hour on a chart of a day or so
    EXPECT_TRUE(check(hours == expectedHours)) << Joined(hours, " ");
  }
  const ChartFigures chart = ReadTimeChart(tch);
  ASSERT_FALSE(chart.slots.empty());
  bool anyMore = false;  // a '+' slot: 36 QSOs or more, no exact figure in the .tch
  for (const auto& slot : chart.slots)
    if (slot.second < 0) anyMore = true;
  if (!anyMore) {
    EXPECT_TRUE(check(foldedBars == chart.slots));
    EXPECT_TRUE(check(slotSums == chart.sums));
  }
  for (const auto& [hour, total] : chart.hourTotals)
    EXPECT_TRUE(check(hourSums[hour] == total)) << "hour " << hour;
  long chartTotal = 0;
  for (const auto& [hour, total] : chart.hourTotals) chartTotal += total;
  EXPECT_TRUE(check(std::to_string(chartTotal) == ifoTotal[1]));

  // The best rates, as the JSON report of the same run has them.
  const auto windowText = [&](const Json& window) {
    return std::to_string(window["qsos"].get<long>()) + "|" +
           (manyDays ? DateText(window["from"]["date"]) + " " : std::string()) +
           window["from"]["time"].get<std::string>() + "\u2013" +
           window["to"]["time"].get<std::string>();
  };
  const auto ratesRow = [&](const std::string& bandName, const Json& rates) {
    return bandName + "|" + windowText(rates["tenMinutes"]) + "|" +
           std::to_string(rates["tenMinutes"]["qsos"].get<long>() * 6) + "/h|" +
           windowText(rates["sixtyMinutes"]);
  };
  std::vector<std::string> expectedBest;
  for (const Json& band : doc["bestRates"]["bands"]) {
    int index = 0;
    while (band["band"] != kBandIds[index]) ++index;
    expectedBest.push_back(ratesRow(BandName(index), band));
  }
  expectedBest.push_back(ratesRow("All bands", doc["bestRates"]["allBands"]));
  std::vector<std::string> pageBest;
  for (const Row& row : Rows(Section(page, "best"))) {
    if (row.cells.size() != 6 || row.cells[0].heading) continue;
    std::vector<std::string> cells;
    for (const Cell& cell : row.cells) cells.push_back(cell.text());
    pageBest.push_back(Joined(cells, "|"));
  }
  EXPECT_TRUE(check(pageBest == expectedBest))
      << "page:\n  " << Joined(pageBest, "\n  ") << "\nJSON:\n  " << Joined(expectedBest, "\n  ");

  // The multipliers: as many per band as the .ifo counts, each at its line of the log.
  std::map<std::string, long> ifoMultipliers;
  for (const auto& row : ifoRows) ifoMultipliers[row[0]] = std::stol(row[7]);
  const std::string mults = Section(page, "mults");
  long listed = 0;
  for (const std::string& heading :
       AllMatches(mults, "</span>([^<]+) <span class=\"note\">([0-9]+) multipliers?</span>", 0)) {
    std::smatch parts;
    std::regex_search(heading, parts, std::regex("</span>([^<]+) <span class=\"note\">([0-9]+)"));
    EXPECT_TRUE(check(ifoMultipliers[parts[1].str()] == std::stol(parts[2].str())))
        << parts[1].str();
    listed += std::stol(parts[2].str());
  }
  EXPECT_TRUE(check(std::to_string(listed) == ifoTotal[7]));
  const std::regex item(
      "<li><b>([^<]*)</b><span>line ([0-9]+) \u00b7 (?:[^<]* )?([0-9]{2}):([0-9]{2})</span></li>");
  long items = 0;
  for (auto it = std::sregex_iterator(mults.begin(), mults.end(), item);
       it != std::sregex_iterator(); ++it, ++items) {
    const std::string& logLine = logLines[std::stoul((*it)[2].str()) - 1];
    EXPECT_TRUE(check(logLine.find(Unescaped((*it)[1].str())) != std::string::npos &&
                      logLine.find((*it)[3].str() + (*it)[4].str()) != std::string::npos))
        << logLine;
  }
  EXPECT_TRUE(check(items == listed));

  // The multi-band grid: the .mbl's stations, order, groups and cells.
  const Grid expectedGrid = ReadDataList(mbl);
  const Grid pageGrid = PageGrid(page);
  EXPECT_TRUE(check(pageGrid.rows == expectedGrid.rows))
      << "page:\n  " << Joined(pageGrid.rows, "\n  ") << "\n.mbl:\n  "
      << Joined(expectedGrid.rows, "\n  ");
  EXPECT_TRUE(check(pageGrid.groups == expectedGrid.groups));
  const std::string hits = ConsoleFigure(run.out, "station(s) hit!!(.mbl file)");
  EXPECT_TRUE(check(std::to_string(pageGrid.rows.size()) == hits));
  EXPECT_TRUE(
      check(page.find("<span class=\"note\">" + hits + " listed</span>") != std::string::npos));
  if (!passed) {
    work.keep();
    ADD_FAILURE() << "working folder kept: " << work.path();
  }
}

TEST(HtmlPageFigures, ExampleLogs) {
  for (const e2e::LogRun& run : e2e::ExampleRuns())
    CheckFiguresAgainstTheReports({run.log, run.options});
}

TEST(HtmlPageRealLogs, AllJa1) {
  CheckFiguresAgainstTheReports({RealLog("allja1.txt"), {}});
  // One day of the contest, 09:32 to 23:53: the chart runs from 09:30 to 24:00 in clock order,
  // whatever the start hour.
  TempFolder work("e2e-html");
  ASSERT_TRUE(work.ok());
  CopyLog(RealLog("allja1.txt"), work);
  ASSERT_EQ(RunTelvor(work, {"allja1", "--html"}).status, 0);
  const std::string rate = Section(readFile(work / "allja1.html").value_or(""), "rate");
  std::vector<std::string> hours;
  for (const char* hour :
       {"09", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"})
    hours.emplace_back(hour);
  EXPECT_EQ(AllMatches(rate, "text-anchor=\"middle\"[^>]*>([0-9]{2})</text>"), hours);
  EXPECT_EQ(AllMatches(rate, "class=\"day\">([^<]*)</text>"), std::vector<std::string>{"1 Jun"});
  const std::vector<std::string> times =
      AllMatches(rate, "<title>[^<,]*, ([0-9]{2}:[0-9]{2}): [0-9]+ QSOs?</title>");
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(times.front(), "09:30");
  EXPECT_EQ(times.back(), "23:50");
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  // The chart's slots from 09:30 to 23:50, the hour ticks at 10:00 and on, 14 of them.
  EXPECT_EQ(AllMatches(rate, "(stroke=\"#c9ced8\")").size(), 14u);
  CheckFiguresAgainstTheReports({RealLog("allja1.txt"), {"-O", "-Z9"}});
}

// Nobody in this log is worked on two bands, so the lists need -O to be made.
TEST(HtmlPageRealLogs, ZloxExportWithMinimumsOne) {
  CheckFiguresAgainstTheReports({RealLog("zlox-export.txt"), {"-O"}});
}

}  // namespace
