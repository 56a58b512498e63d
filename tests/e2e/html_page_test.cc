// End-to-end runs of the real telvor binary for the .html page: the pages of the example logs
// against their golden copies, the console with and without --html, the existing-page
// question, text from the log shown as text, and every figure of the page read back and held
// against the text reports and the console of the same run, for the examples and the real
// logs in TELVOR_REAL_LOGS.
//
// TELVOR_UPDATE_GOLDEN=1 writes the golden pages in html/ anew from the binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"

#ifndef TELVOR_BINARY
#error "TELVOR_BINARY must name the telvor executable"
#endif
#ifndef TELVOR_EXAMPLES
#error "TELVOR_EXAMPLES must name the folder of example logs"
#endif
#ifndef TELVOR_REAL_LOGS
#error "TELVOR_REAL_LOGS must name the folder of real contest logs"
#endif
#ifndef TELVOR_HTML_GOLDEN
#error "TELVOR_HTML_GOLDEN must name the folder of the golden pages"
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kRunTimeout{20};
const std::string kHtmlLine = "Writing .html file... Done.\n";

// ------------------------------------------------------------------ files and runs

using telvor::support::readFile;
using telvor::support::TempFolder;
using telvor::support::writeFile;

// Copies a log into the folder, writable by its owner whatever it was before.
void CopyLog(const fs::path& log, const TempFolder& work) {
  const fs::path copy = work.path() / log.filename();
  fs::copy_file(log, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

// Runs the binary in `work` with standard input `input` and the locale pinned to LC_ALL=C,
// every other LANG and LC_ variable removed.
telvor::support::ProcessResult RunTelvor(const TempFolder& work,
                                         const std::vector<std::string>& args,
                                         const std::string& input = "") {
  telvor::support::ProcessSpec launch;
  launch.program = TELVOR_BINARY;
  launch.args = args;
  launch.env = telvor::support::pinnedEnvironment();
  launch.folder = work.path().string();
  launch.input = input;
  launch.timeout = kRunTimeout;
  telvor::support::ProcessResult run = telvor::support::runProcess(launch);
  if (run.timedOut) ADD_FAILURE() << "telvor did not end within " << kRunTimeout.count() << " s";
  return run;
}

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected);
  std::istringstream b(actual);
  std::string lineA;
  std::string lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB)
      return "no line differs (" + std::to_string(expected.size()) + " and " +
             std::to_string(actual.size()) + " bytes)";
    if (!moreA || !moreB || lineA != lineB)
      return "line " + std::to_string(line) + "\n  expected: " + (moreA ? lineA : "<end>") +
             "\n  actual:   " + (moreB ? lineB : "<end>");
  }
}

// ------------------------------------------------------------------ texts

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \r") - first + 1);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& parts, const std::string& between) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : between) + parts[i];
  return text;
}

// True when the bytes are well-formed UTF-8 without overlong forms or surrogates.
bool IsUtf8(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    char32_t value = lead;
    if (lead >= 0xF0 && lead <= 0xF4) length = 4, value = lead & 0x07u;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, value = lead & 0x0Fu;
    else if (lead >= 0xC2 && lead <= 0xDF) length = 2, value = lead & 0x1Fu;
    else if (lead >= 0x80) return false;
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3Fu);
    }
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) ||
        (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
      return false;
    i += length;
  }
  return true;
}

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

// ------------------------------------------------------------------ the text reports read back

// "3.5MHz" and "10GHz" of the .ifo as the page names the band.
std::string IfoBandName(const std::string& label) {
  const std::size_t unit = label.find_first_of("MG");
  return unit == std::string::npos ? label : label.substr(0, unit) + " " + label.substr(unit);
}

// "3.5" and "10G" of the .tch as the page names the band.
std::string ChartBandName(const std::string& label) {
  if (!label.empty() && label.back() == 'G') return label.substr(0, label.size() - 1) + " GHz";
  return label + " MHz";
}

// A band row of the .ifo in the page's cells: name, QSOs, CW|share ... AM|share, points,
// multipliers, P/M, Q/M, M/Q, share of all QSOs.
std::vector<std::vector<std::string>> IfoBandRows(const std::string& ifo) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = Lines(ifo);
  const std::regex first(" *([0-9.]+[MG]Hz|Total)((?: +[0-9]+){7}) +(\\S+) +(\\S+) +(\\S+) *");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::smatch match;
    if (!std::regex_match(lines[i], match, first)) continue;
    const std::vector<std::string> counts = Words(match[2].str());
    const std::vector<std::string> shares = Words(lines[i + 1]);
    if (shares.size() != 5) continue;
    std::vector<std::string> row{match[1].str() == "Total" ? "Total" : IfoBandName(match[1]),
                                 counts[0]};
    for (std::size_t mode = 0; mode < 4; ++mode)
      row.push_back(counts[1 + mode] + "|" + shares[mode]);
    row.insert(row.end(),
               {counts[5], counts[6], match[3].str(), match[4].str(), shares[4], match[5].str()});
    rows.push_back(row);
  }
  return rows;
}

// What a .tch slot character stands for: blank 0, 1-9, A-Z 10 to 35; '+' (more) is -1.
int SlotCount(char c) {
  if (c == ' ') return 0;
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

struct ChartFigures {
  std::vector<std::string> hours;          // the clock hours shown, in order
  std::map<std::string, int> slots;        // "band HH:MM" -> count, for every slot with QSOs
  std::map<std::string, int> sums;         // "HH:MM" -> count of all bands
  std::map<std::string, long> hourTotals;  // "HH" -> QSOs of the hour
  std::vector<std::string> bandsWithQsos;  // in chart order
};

// Reads the .tch block by block: hour labels, the band rows, the sums and the hour totals.
ChartFigures ReadTimeChart(const std::string& tch) {
  ChartFigures figures;
  const std::regex hourLine(" {6}(?:[0-9]{2} {4})*[0-9]{2} *");
  std::vector<std::string> blockHours;
  bool inBands = false;
  bool afterSum = false;
  std::vector<std::string> order;  // every band row, in the order of the chart
  for (const std::string& line : Lines(tch)) {
    if (std::regex_match(line, hourLine)) {
      blockHours = Words(line);
      figures.hours.insert(figures.hours.end(), blockHours.begin(), blockHours.end());
      continue;
    }
    if (blockHours.empty()) continue;
    if (line.rfind("------", 0) == 0) {
      inBands = !inBands;
      continue;
    }
    const auto slotsOf = [&](const std::string& band, std::map<std::string, int>& into) {
      for (std::size_t h = 0; h < blockHours.size(); ++h)
        for (std::size_t s = 0; s < 6; ++s) {
          const std::size_t column = 6 + 6 * h + s;
          const int count = column < line.size() ? SlotCount(line[column]) : 0;
          if (count == 0) continue;
          std::string key = band.empty() ? std::string() : band + " ";
          key += blockHours[h];
          key += ':';
          key += std::to_string(s);
          key += '0';
          into[key] = count;
        }
    };
    if (inBands) {
      const std::string band = ChartBandName(Trimmed(line.substr(0, 5)));
      std::map<std::string, int> row;
      slotsOf(band, row);
      // Every block lists the same bands in the same order.
      if (!row.empty() && std::find(figures.bandsWithQsos.begin(), figures.bandsWithQsos.end(),
                                    band) == figures.bandsWithQsos.end())
        figures.bandsWithQsos.push_back(band);
      figures.slots.insert(row.begin(), row.end());
      if (std::find(order.begin(), order.end(), band) == order.end()) order.push_back(band);
    } else if (line.rfind(" Sum ", 0) == 0) {
      slotsOf("", figures.sums);
      afterSum = true;
    } else if (afterSum) {
      // Each hour's total stands right-aligned in the last column of its group.
      for (std::size_t h = 0; h < blockHours.size(); ++h) {
        const std::size_t end = 6 + 6 * h + 6;
        if (end > line.size()) break;
        const std::string total = Trimmed(line.substr(end - 6, 6));
        if (!total.empty()) figures.hourTotals[blockHours[h]] = std::stol(total);
      }
      afterSum = false;
      blockHours.clear();
    }
  }
  std::vector<std::string> withQsos;
  for (const std::string& band : order)
    if (std::find(figures.bandsWithQsos.begin(), figures.bandsWithQsos.end(), band) !=
        figures.bandsWithQsos.end())
      withQsos.push_back(band);
  figures.bandsWithQsos = withQsos;
  return figures;
}

// The .mbl's group headings and its rows as "call|count|cells".
struct Grid {
  std::vector<std::string> groups;
  std::vector<std::string> rows;
};

Grid ReadDataList(const std::string& mbl) {
  Grid grid;
  for (const std::string& line : Lines(mbl)) {
    if (line.rfind('[', 0) == 0) {
      grid.groups.push_back(Trimmed(line.substr(1, line.find(']') - 1)));
    } else if (line.size() > 22 && line[0] == ' ' && line[1] != ' ') {
      grid.rows.push_back(Trimmed(line.substr(1, 10)) + "|" + Trimmed(line.substr(13, 8)) + "|" +
                          Joined(Words(line.substr(22)), " "));
    }
  }
  return grid;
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

// The figure before a console line's text, as in "   37 data read".
std::string ConsoleFigure(const std::string& out, const std::string& text) {
  for (const std::string& line : Lines(out)) {
    const std::vector<std::string> words = Words(line);
    if (words.size() >= 2 && line.find(text) != std::string::npos &&
        Trimmed(line).substr(words[0].size() + 1) == text)
      return words[0];
  }
  return "<no line \"" + text + "\">";
}

// ------------------------------------------------------------------ goldens

struct Example {
  const char* log;  // in TELVOR_EXAMPLES
  const char* name;
};
constexpr Example kExamples[] = {{"contest.txt", "contest"}, {"contest-wide.txt", "contest-wide"}};

// The pages of both example logs as `telvor NAME --html` writes them in a fresh folder.
TEST(HtmlPage, ExamplePagesAreTheGoldens) {
  const bool update = std::getenv("TELVOR_UPDATE_GOLDEN") != nullptr;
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
    if (update) writeFile(golden, page);
    const std::string expected = readFile(golden).value_or("");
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
    if (row.cells.size() == 8 && !row.cells[0].heading)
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
  std::vector<std::string> args{name, "--html"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const telvor::support::ProcessResult run = RunTelvor(work, args);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = readFile(work / (name + ".html")).value_or("");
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

  // The flagged QSOs: the console's message lines in the same order, each at its line of
  // the log, and the cards count them.
  std::vector<std::string> consoleFlags;
  long checkCalls = 0;
  for (const std::string& line : Lines(run.out)) {
    if (line.size() > 13 && line.compare(6, 7, " ====> ") == 0)
      consoleFlags.push_back(line.substr(0, 6) + "|" + line.substr(13));
    if (line.rfind("check call->", 0) == 0) ++checkCalls;
  }
  std::vector<std::string> pageFlags;
  long pageCheckCalls = 0;
  std::map<std::string, long> kinds;
  long lastLine = 0;
  for (const Row& row : Rows(Section(page, "flagged"))) {
    if (row.cells.size() != 8 || row.cells[0].heading) continue;
    const long lineNumber = std::stol(row.cells[0].text());
    const std::string label = row.cells[1].text();
    const std::string time = row.cells[2].text();
    const std::string call = Trimmed(row.cells[3].text());
    EXPECT_GE(lineNumber, lastLine) << "not in log order";
    lastLine = lineNumber;
    ASSERT_TRUE(lineNumber >= 2 && static_cast<std::size_t>(lineNumber) <= logLines.size())
        << lineNumber;
    const std::string& logLine = logLines[static_cast<std::size_t>(lineNumber - 1)];
    EXPECT_TRUE(
        check(logLine.find(time) != std::string::npos && logLine.find(call) != std::string::npos))
        << "line " << lineNumber << " of the log: " << logLine;
    ++kinds[label];
    if (label == "check call") {
      ++pageCheckCalls;
      continue;
    }
    std::vector<std::string> fields;
    for (std::size_t i = 2; i < 8; ++i) fields.push_back(row.cells[i].text());
    pageFlags.push_back(label + "|" + Joined(fields, ","));
  }
  EXPECT_TRUE(check(pageFlags == consoleFlags)) << "page:\n  " << Joined(pageFlags, "\n  ")
                                                << "\nconsole:\n  " << Joined(consoleFlags, "\n  ");
  EXPECT_TRUE(check(pageCheckCalls == checkCalls));
  EXPECT_TRUE(check(Card(page, "dupes") == std::to_string(kinds["DUPE!!"])));
  EXPECT_TRUE(check(Card(page, "zero-point QSOs") == std::to_string(kinds["0pts  "])));
  EXPECT_TRUE(
      check(Card(page, "invalid QSOs") ==
            std::to_string(kinds["time??"] + kinds["band??"] + kinds["mode??"] + kinds["pts ??"])));

  // The band table: every band of the .ifo with QSOs, every cell, then the total.
  std::vector<std::vector<std::string>> expectedBands;
  for (const auto& row : ifoRows)
    if (row[1] != "0") expectedBands.push_back(row);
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

  // The rate chart: the hours of the .tch, a bar piece for each band and slot it marks, and
  // its sums per slot and per hour.
  const ChartFigures chart = ReadTimeChart(tch);
  const std::string rate = Section(page, "rate");
  EXPECT_TRUE(
      check(AllMatches(rate, "text-anchor=\"middle\"[^>]*>([0-9]{2})</text>") == chart.hours))
      << Joined(chart.hours, " ");
  std::map<std::string, int> bars;
  std::map<std::string, int> slotSums;
  std::map<std::string, long> hourSums;
  const std::regex title("<title>([^<,]*), ([0-9]{2}):([0-9]{2}): ([0-9]+) QSOs?</title></rect>");
  for (auto it = std::sregex_iterator(rate.begin(), rate.end(), title);
       it != std::sregex_iterator(); ++it) {
    const int count = std::stoi((*it)[4].str());
    const std::string time = (*it)[2].str() + ":" + (*it)[3].str();
    bars[(*it)[1].str() + " " + time] = count;
    slotSums[time] += count;
    hourSums[(*it)[2].str()] += count;
  }
  ASSERT_FALSE(chart.slots.empty());
  bool anyMore = false;  // a '+' slot: 36 QSOs or more, no exact figure in the .tch
  for (const auto& slot : chart.slots)
    if (slot.second < 0) anyMore = true;
  if (!anyMore) {
    EXPECT_TRUE(check(bars == chart.slots));
    EXPECT_TRUE(check(slotSums == chart.sums));
  }
  for (const auto& [hour, total] : chart.hourTotals)
    EXPECT_TRUE(check(hourSums[hour] == total)) << "hour " << hour;
  long chartTotal = 0;
  for (const auto& [hour, total] : chart.hourTotals) chartTotal += total;
  EXPECT_TRUE(check(std::to_string(chartTotal) == ifoTotal[1]));

  // The best rates, worked out again from the .tch: the slot and the six slots from a slot
  // with QSOs with the most QSOs, the earlier of two equal, within the chart's day.
  if (!anyMore) {
    const auto best = [&](const std::string& band, std::size_t width) {
      // Slot indexes from the first hour of the chart, which the page's times name.
      const std::size_t slotCount = std::size_t{24} * 6;
      std::vector<int> counts(slotCount, 0);
      int startHour = 21;
      for (const std::string& option : c.options)
        if (option.rfind("-Z", 0) == 0 && option.size() > 2)
          startHour = std::stoi(option.substr(2));
      for (const auto& [key, count] : band.empty() ? chart.sums : chart.slots) {
        if (!band.empty() && key.rfind(band + " ", 0) != 0) continue;
        const std::string time = key.substr(key.size() - 5);
        const int hourIndex = (std::stoi(time.substr(0, 2)) - startHour + 24) % 24;
        const int slot = hourIndex * 6 + std::stoi(time.substr(3, 1));
        counts[static_cast<std::size_t>(slot)] = count;
      }
      int most = 0;
      std::size_t from = 0;
      for (std::size_t start = 0; start < slotCount; ++start) {
        if (counts[start] == 0) continue;
        int sum = 0;
        for (std::size_t k = start; k < std::min(start + width, slotCount); ++k) sum += counts[k];
        if (sum > most) {
          most = sum;
          from = start;
        }
      }
      if (most == 0) return std::string("0|-");
      const auto clock = [&](std::size_t slot) {
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%01zu0",
                      static_cast<int>((static_cast<std::size_t>(startHour) + slot / 6) % 24),
                      slot % 6);
        return std::string(text);
      };
      return std::to_string(most) + "|" + clock(from) + "\u2013" +
             clock(std::min(from + width, slotCount));
    };
    std::vector<std::string> expectedBest;
    for (const std::string& band : chart.bandsWithQsos) {
      const std::string ten = best(band, 1);
      std::string row = band;
      row += "|" + ten + "|";
      row += std::to_string(std::stoi(ten.substr(0, ten.find('|'))) * 6) + "/h|" + best(band, 6);
      expectedBest.push_back(row);
    }
    const std::string allTen = best("", 1);
    expectedBest.push_back("All bands|" + allTen + "|" +
                           std::to_string(std::stoi(allTen.substr(0, allTen.find('|'))) * 6) +
                           "/h|" + best("", 6));
    std::vector<std::string> pageBest;
    for (const Row& row : Rows(Section(page, "best"))) {
      if (row.cells.size() != 6 || row.cells[0].heading) continue;
      std::vector<std::string> cells;
      for (const Cell& cell : row.cells) cells.push_back(cell.text());
      pageBest.push_back(Joined(cells, "|"));
    }
    EXPECT_TRUE(check(pageBest == expectedBest))
        << "page:\n  " << Joined(pageBest, "\n  ") << "\nfrom the .tch:\n  "
        << Joined(expectedBest, "\n  ");
  }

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
  const fs::path examples = TELVOR_EXAMPLES;
  const FiguresCase cases[] = {
      {examples / "contest.txt", {}},
      {examples / "contest.txt", {"-2", "-ST", "-X", "-P"}},
      {examples / "contest.txt", {"-W", "-D", "-M", "-Z23"}},
      {examples / "contest.txt", {"-0", "-Z0"}},
      {examples / "contest-wide.txt", {}},
      {examples / "contest-wide.txt", {"-W", "-O"}},
  };
  for (const FiguresCase& c : cases) CheckFiguresAgainstTheReports(c);
}

// The real logs are in the repository's test data, so a fresh clone runs them too.
fs::path RealLog(const char* name) { return fs::path(TELVOR_REAL_LOGS) / name; }

TEST(HtmlPageRealLogs, AllJa1) {
  CheckFiguresAgainstTheReports({RealLog("allja1.txt"), {}});
  CheckFiguresAgainstTheReports({RealLog("allja1.txt"), {"-O", "-Z9"}});
}

// Nobody in this log is worked on two bands, so the lists need -O to be made.
TEST(HtmlPageRealLogs, ZloxExportWithMinimumsOne) {
  CheckFiguresAgainstTheReports({RealLog("zlox-export.txt"), {"-O"}});
}

}  // namespace
