// The page that `telvor contest --html` writes for the example log, in headless Chromium: it
// renders to an image of the window's size that is not one colour, and the document the
// browser builds from it holds the total score of the band information report of the same
// run. At 1280 and at 600 pixels the page never scrolls sideways, nor from 320 pixels up with a
// log name of 240 characters, which the heading and the footer wrap; markup in the log's name
// and fields builds no element. Screenshots of both widths, and one as a reader with
// deuteranopia sees the page, are written beside the test's folder and, with
// TELVOR_UPDATE_SCREENSHOTS=1, into docs/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/temp_folder.h"
#include "telvor/version.h"

namespace telvor {
namespace {

constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 2600;

using support::ProcessResult;
using support::ProcessSpec;
using support::TempFolder;

// The browser on PATH, or an empty text.
std::string findChromium() {
  for (const char* name : {"chromium", "chromium-browser"})
    if (std::string found = support::findOnPath(name); !found.empty()) return found;
  return "";
}

// Runs the browser headless on one page with a fresh profile, so that nothing of another
// run counts.
ProcessResult runChromium(const std::string& chromium, const TempFolder& folder,
                          const std::string& page, const std::vector<std::string>& action,
                          int run) {
  const std::filesystem::path profile = folder / ("profile-" + std::to_string(run));
  std::filesystem::create_directories(profile);
  ProcessSpec launch;
  launch.program = chromium;
  launch.args = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--hide-scrollbars",
                 // A container's small /dev/shm would otherwise crash the renderer.
                 "--disable-dev-shm-usage", "--user-data-dir=" + profile.string()};
  // Chromium's sandbox refuses to run as root, which CI containers are.
  if (geteuid() == 0) launch.args.emplace_back("--no-sandbox");
  launch.args.insert(launch.args.end(), action.begin(), action.end());
  launch.args.push_back("file://" + page);
  launch.timeout = std::chrono::seconds(120);
  return support::runProcess(launch);
}

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

struct PngFacts {
  bool valid = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t imageBytes = 0;  // the compressed image data: all IDAT chunks
};

// Reads the chunks of a PNG file: IHDR first with the size, then the IDATs, up to IEND.
PngFacts readPng(const std::string& bytes) {
  PngFacts facts;
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return facts;
  std::size_t at = 8;
  bool first = true;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = bigEndian32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return facts;
    if (first) {
      if (type != "IHDR" || length != 13) return facts;
      facts.width = bigEndian32(bytes, at + 8);
      facts.height = bigEndian32(bytes, at + 12);
      first = false;
    }
    if (type == "IDAT") facts.imageBytes += length;
    if (type == "IEND") {
      facts.valid = true;
      return facts;
    }
    at += 12 + length;
  }
  return facts;
}

const char* const kNoChromium =
    "no chromium on PATH: the page was not tried in a browser (Debian: apt-get install chromium)";

// The real program's page of the example log, made in a copy of the examples at `examples`, as
// a user makes it there.
ProcessResult makeExamplePage(const std::string& examples) {
  std::filesystem::copy(TELVOR_EXAMPLES, examples);
  ProcessSpec telvor;
  telvor.program = TELVOR_BINARY;
  telvor.args = {"contest", "--html"};
  telvor.env = support::pinnedEnvironment();
  telvor.folder = examples;
  return support::runProcess(telvor);
}

std::string ifoScore(const std::string& ifo) {
  std::smatch match;
  if (!std::regex_search(ifo, match, std::regex("Total score: +([0-9]+)"))) return "";
  return match[1].str();
}

TEST(Browser, ExamplePageRendersAndHoldsTheTotalScore) {
  const std::string chromium = findChromium();
  if (chromium.empty()) GTEST_SKIP() << kNoChromium;
  TempFolder folder("browser");
  ASSERT_TRUE(folder.ok());
  const std::string examples = folder.file("examples");
  const ProcessResult made = makeExamplePage(examples);
  ASSERT_EQ(made.status, 0) << made.describe();
  EXPECT_EQ(made.err, "");
  const std::string base = examples + "/contest";
  const std::string score = ifoScore(support::readBytes(base + ".ifo"));
  ASSERT_FALSE(score.empty());

  // An empty white page of the same size, through the same encoder: what one colour costs.
  const std::string blank = folder.file("blank.html");
  ASSERT_TRUE(support::writeFile(
      blank, "<!DOCTYPE html><html><body style=\"background:#fff\"></body></html>"));

  const std::string window =
      "--window-size=" + std::to_string(kWindowWidth) + "," + std::to_string(kWindowHeight);
  const std::string pagePng = folder.file("contest.png");
  const std::string blankPng = folder.file("blank.png");
  const ProcessResult pageShot =
      runChromium(chromium, folder, base + ".html", {"--screenshot=" + pagePng, window}, 1);
  ASSERT_EQ(pageShot.status, 0) << pageShot.describe();
  const ProcessResult blankShot =
      runChromium(chromium, folder, blank, {"--screenshot=" + blankPng, window}, 2);
  ASSERT_EQ(blankShot.status, 0) << blankShot.describe();

  const PngFacts page = readPng(support::readBytes(pagePng));
  const PngFacts empty = readPng(support::readBytes(blankPng));
  ASSERT_TRUE(page.valid) << pagePng;
  ASSERT_TRUE(empty.valid) << blankPng;
  EXPECT_EQ(page.width, static_cast<std::uint32_t>(kWindowWidth));
  EXPECT_EQ(page.height, static_cast<std::uint32_t>(kWindowHeight));
  EXPECT_EQ(empty.width, page.width);
  EXPECT_EQ(empty.height, page.height);
  // One colour compresses to almost nothing; text, tables and a chart take many times more.
  EXPECT_GT(page.imageBytes, 8 * empty.imageBytes)
      << "page " << page.imageBytes << " bytes, blank " << empty.imageBytes;

  const ProcessResult dom = runChromium(chromium, folder, base + ".html", {"--dump-dom"}, 3);
  ASSERT_EQ(dom.status, 0) << dom.describe();
  const std::string& text = dom.out;
  EXPECT_NE(text.find("id=\"total-score\">" + score + "<"), std::string::npos)
      << "score " << score << " not in the document:\n"
      << text.substr(0, 2000);
  EXPECT_NE(text.find("<h1>contest.txt</h1>"), std::string::npos);
  EXPECT_NE(text.find(std::string("telvor ") + kVersionText), std::string::npos);
  // The chart came through the parser as SVG, one bar per band and slot.
  EXPECT_NE(text.find("<svg"), std::string::npos);
  // The contest runs over midnight: the bars are on the clock and name their dates.
  EXPECT_EQ(
      std::regex_search(text, std::regex("<rect[^>]*><title>7 MHz, 1 Jun 21:00: 3 QSOs</title>")),
      true);
}

// A copy of the page whose body, once laid out, carries the document's width and height.
std::string measuredPage(const std::string& page) {
  std::string measured = page;
  const std::size_t end = measured.rfind("</body>");
  if (end == std::string::npos) return "";
  measured.insert(end,
                  "<script>document.body.setAttribute('data-size',"
                  "document.documentElement.scrollWidth+'x'+"
                  "document.documentElement.scrollHeight)</script>");
  return measured;
}

// A copy of the page as a reader with deuteranopia sees it: every colour through the matrix of
// Machado, Oliveira and Fernandes (2009) at full severity, in linear RGB.
std::string deuteranopiaPage(const std::string& page) {
  std::string seen = page;
  const std::size_t body = seen.find("<body>");
  if (body == std::string::npos) return "";
  seen.insert(body + 6,
              "<svg width=\"0\" height=\"0\" style=\"position:absolute\"><filter id=\"d\" "
              "color-interpolation-filters=\"linearRGB\"><feColorMatrix type=\"matrix\" "
              "values=\"0.367322 0.860646 -0.227968 0 0 0.280085 0.672501 0.047413 0 0 "
              "-0.011820 0.042940 0.968881 0 0 0 0 0 1 0\"/></filter></svg>"
              "<style>html{filter:url(#d)}</style>");
  return seen;
}

TEST(Browser, NoSidewaysScrollingAtEitherWidthAndScreenshotsOfBoth) {
  const std::string chromium = findChromium();
  if (chromium.empty()) GTEST_SKIP() << kNoChromium;
  TempFolder folder("browser");
  ASSERT_TRUE(folder.ok());
  const std::string examples = folder.file("examples");
  ASSERT_EQ(makeExamplePage(examples).status, 0);
  const std::string page = support::readBytes(examples + "/contest.html");
  const std::string measured = folder.file("measured.html");
  const std::string seen = folder.file("deuteranopia.html");
  ASSERT_TRUE(support::writeFile(measured, measuredPage(page)));
  ASSERT_TRUE(support::writeFile(seen, deuteranopiaPage(page)));
  const bool update = std::getenv("TELVOR_UPDATE_SCREENSHOTS") != nullptr;

  int run = 10;
  for (const int width : {1280, 600}) {
    SCOPED_TRACE(width);
    const std::string window = "--window-size=" + std::to_string(width) + ",1000";
    const ProcessResult dom =
        runChromium(chromium, folder, measured, {"--dump-dom", window}, ++run);
    ASSERT_EQ(dom.status, 0) << dom.describe();
    std::smatch size;
    ASSERT_TRUE(std::regex_search(dom.out, size, std::regex("data-size=\"([0-9]+)x([0-9]+)\"")))
        << dom.out.substr(0, 400);
    // The scroll bars are hidden: the window's width is the page's.
    EXPECT_LE(std::stoi(size[1].str()), width) << "the page scrolls sideways";
    const int height = std::stoi(size[2].str());
    EXPECT_GT(height, 1000);

    // Screenshots of the whole page, and at the wide window as deuteranopia shows it.
    const std::string full =
        "--window-size=" + std::to_string(width) + "," + std::to_string(height);
    std::vector<std::pair<std::string, std::string>> shots = {
        {measured, "html-report-" + std::to_string(width) + ".png"}};
    if (width == 1280) shots.emplace_back(seen, "html-report-deuteranopia.png");
    for (const auto& [html, name] : shots) {
      const std::string png = folder.file(name);
      const ProcessResult shot =
          runChromium(chromium, folder, html, {"--screenshot=" + png, full}, ++run);
      ASSERT_EQ(shot.status, 0) << shot.describe();
      const PngFacts facts = readPng(support::readBytes(png));
      EXPECT_TRUE(facts.valid) << png;
      EXPECT_EQ(facts.width, static_cast<std::uint32_t>(width));
      EXPECT_EQ(facts.height, static_cast<std::uint32_t>(height));
      if (update)
        std::filesystem::copy_file(png, std::filesystem::path(TELVOR_DOCS) / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
  }
}

// The real program's page of the example log under another log name, made in `folder`.
ProcessResult makePageNamed(const TempFolder& folder, const std::string& logName,
                            const std::string& log) {
  EXPECT_TRUE(support::writeFile(folder / (logName + ".txt"), log));
  ProcessSpec telvor;
  telvor.program = TELVOR_BINARY;
  telvor.args = {"--html", "-O", "--", logName};
  telvor.env = support::pinnedEnvironment();
  telvor.folder = folder.path().string();
  return support::runProcess(telvor);
}

// What the page's layout gives at a viewport of that width: the width of the viewport and of
// what it holds, and the heading's and the footer's (what they hold, their boxes). The page is
// shown in a frame of that width, since the browser's window is not made narrower than 500
// pixels; the frame's page tells its parent by a message.
struct Layout {
  int viewport = 0;
  int content = 0;
  int headingContent = 0;
  int heading = 0;
  int footerContent = 0;
  int footer = 0;
};

std::optional<Layout> layoutAt(const std::string& chromium, const TempFolder& folder,
                               const std::string& page, int width, int run) {
  std::string measured = page;
  const std::size_t end = measured.rfind("</body>");
  if (end == std::string::npos) return std::nullopt;
  measured.insert(end,
                  "<script>const d=document.documentElement,h=document.querySelector('h1'),"
                  "f=document.querySelector('footer');parent.postMessage([d.clientWidth,"
                  "d.scrollWidth,h.scrollWidth,h.clientWidth,f.scrollWidth,f.clientWidth]"
                  ".join(' '),'*')</script>");
  const std::string inner = folder.file("framed.html");
  const std::string outer = folder.file("frame-" + std::to_string(width) + ".html");
  EXPECT_TRUE(support::writeFile(inner, measured));
  EXPECT_TRUE(support::writeFile(
      outer,
      "<!DOCTYPE html><html><body style=\"margin:0\"><script>addEventListener('message',"
      "e=>document.body.setAttribute('data-layout',e.data))</script><iframe "
      "src=\"framed.html\" style=\"border:0;width:" +
          std::to_string(width) + "px;height:1000px\"></iframe></body></html>"));
  const ProcessResult dom =
      runChromium(chromium, folder, outer,
                  {"--dump-dom", "--window-size=1400,1000", "--virtual-time-budget=5000"}, run);
  if (dom.status != 0) return std::nullopt;
  std::smatch found;
  if (!std::regex_search(dom.out, found,
                         std::regex("data-layout=\"([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) "
                                    "([0-9]+)\"")))
    return std::nullopt;
  return Layout{std::stoi(found[1]), std::stoi(found[2]), std::stoi(found[3]),
                std::stoi(found[4]), std::stoi(found[5]), std::stoi(found[6])};
}

// A log name of 240 characters without a place to break it: the heading and the footer wrap
// it, and at no width from 320 pixels up does the page scroll sideways.
TEST(Browser, ALongLogNameWrapsAndNoWidthFrom320PixelsScrollsSideways) {
  const std::string chromium = findChromium();
  if (chromium.empty()) GTEST_SKIP() << kNoChromium;
  TempFolder folder("browser");
  ASSERT_TRUE(folder.ok());
  std::string name;
  while (name.size() < 240) name += "JA1ZLO2026AllJapanContest";
  name.resize(240);
  const ProcessResult made = makePageNamed(
      folder, name, support::readBytes(std::string(TELVOR_EXAMPLES) + "/contest.txt"));
  ASSERT_EQ(made.status, 0) << made.describe();
  const std::string page = support::readBytes(folder.file(name + ".html"));
  ASSERT_NE(page.find("<h1>" + name + ".txt</h1>"), std::string::npos);
  int run = 30;
  for (const int width : {320, 375, 600, 1280}) {
    SCOPED_TRACE(width);
    const std::optional<Layout> layout = layoutAt(chromium, folder, page, width, ++run);
    ASSERT_TRUE(layout.has_value()) << "the page gave no layout";
    EXPECT_EQ(layout->viewport, width);
    EXPECT_LE(layout->content, width) << "the page scrolls sideways";
    EXPECT_LE(layout->headingContent, layout->heading) << "the heading runs out of its box";
    EXPECT_LE(layout->footerContent, layout->footer) << "the footer runs out of its box";
  }
}

// Names and fields with markup, quotes and the end of a CDATA section: the browser builds no
// element of them, and shows each as the text it is.
TEST(Browser, MarkupFromTheLogInjectsNoElement) {
  const std::string chromium = findChromium();
  if (chromium.empty()) GTEST_SKIP() << kNoChromium;
  TempFolder folder("browser");
  ASSERT_TRUE(folder.ok());
  // A record line of the narrow layout: the call at column 13, the multiplier at 43.
  const auto line = [](const std::string& call, const std::string& multi, const char* band) {
    std::string record = "  6   1 2100 JA1ABC     599010       599010       10      7     CW  1 \n";
    record.replace(13, call.size(), call);
    record.replace(43, multi.size(), multi);
    record.replace(51, 4, band);
    return record;
  };
  const std::string example = support::readBytes(std::string(TELVOR_EXAMPLES) + "/contest.txt");
  const std::string log = example.substr(0, example.find('\n') + 1) +
                          line("<script>", "]]><u>", "   7") + line("<script>", "]]><u>", "  14") +
                          line("\"'><svg zz", "<img a", "  21") +
                          line("\"'><svg zz", "<img a", "  28") + line("]]><q>", "'\"", "   7") +
                          line("]]><q>", "'\"", "  14");
  const std::string name = "x\"'<img src=x onerror=alert(1)>]]><svg onload=alert(2)>";
  const ProcessResult made = makePageNamed(folder, name, log);
  ASSERT_EQ(made.status, 0) << made.describe();
  const ProcessResult dom =
      runChromium(chromium, folder, folder.file(name + ".html"), {"--dump-dom"}, 40);
  ASSERT_EQ(dom.status, 0) << dom.describe();
  const std::string& built = dom.out;
  // None of these is in the page the program makes.
  for (const char* element :
       {"<script", "<img", "<u>", "<q>", "<svg zz", "onerror=\"", "onload=\""})
    EXPECT_EQ(built.find(element), std::string::npos) << element << " was built:\n"
                                                      << built.substr(0, 3000);
  EXPECT_NE(built.find("<h1>x\"'&lt;img src=x onerror=alert(1)&gt;]]&gt;&lt;svg onload=alert(2)"
                       "&gt;.txt</h1>"),
            std::string::npos);
  EXPECT_NE(built.find("&lt;script&gt;"), std::string::npos);
  EXPECT_NE(built.find("]]&gt;&lt;q&gt;"), std::string::npos);
  EXPECT_NE(built.find("\"'&gt;&lt;svg zz"), std::string::npos);
}

}  // namespace
}  // namespace telvor
