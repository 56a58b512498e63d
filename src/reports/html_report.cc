/*
 * Builds the HTML report as one page with its style inside it, from the head through the tables
 * and the rate chart to the flagged QSOs and the footer. writeHtmlReport makes the page buffer and
 * one clock chart, which the rate chart, the best rates and the multipliers share. The sections
 * write straight into the buffer, which goes to the report file in blocks, so what has been put
 * can't be changed later and a last flush is needed. put and putf add text as it stands, while
 * putText and putFileName escape it. Long lists stop at kMostPageRows rows but go on counting, so
 * that putMore can tell how many were left out.
 */
#include "reports/html_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>

#include "log/station_order.h"
#include "model/band_table.h"
#include "reports/data_list.h"
#include "reports/figure_text.h"
#include "reports/flagged_lines.h"
#include "reports/html_page.h"
#include "reports/html_text.h"
#include "reports/station_groups.h"
#include "tally/band_stats.h"
#include "tally/clock_chart.h"
#include "tally/rate_windows.h"
#include "tally/time_chart.h"
#include "telvor/version.h"

namespace telvor {

namespace {

// One colour per band, the same in the band table, the chart and its legend. Bands next to
// each other in band order differ in lightness or along the blue-yellow axis, which readers
// with a red-green deficiency see too, and so do any two of 1.9 to 50 MHz.
constexpr const char* kBandColours[kBandCount] = {
    "#332288", "#e69f00", "#ee6677", "#33bbee", "#8c510a", "#aa3377",
    "#ddcc77", "#117733", "#9970ab", "#d55e00", "#66c2a5", "#0072b2",
    "#fdae61", "#9e0142", "#0077bb", "#999933", "#66ccee",
};

// The program and its version, as --version prints them.
void putProgramVersion(HtmlPage& page) {
  put(page, "telvor ");
  put(page, kVersionText);
}

// The attribute lets the compiler check the arguments against the format: 2 is the place of the
// format, 3 that of the first argument after it. It stands on a declaration of its own because GCC
// does not take it there on a definition.
void putf(HtmlPage& page, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a buffer on the stack, and a second time into a string only when the text is too
// long for it. 511 characters still fit, as the closing NUL takes the last byte. A negative
// length, an error of vsnprintf, puts nothing on the page.
void putf(HtmlPage& page, const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // The first vsnprintf uses up args, so the copy for a second pass has to be taken before it.
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length >= 0 && static_cast<std::size_t>(length) < sizeof buffer) {
    put(page, std::string_view(buffer, static_cast<std::size_t>(length)));
  } else if (length >= 0) {
    // One byte more than the text for the NUL that vsnprintf writes, taken off again below: a text
    // of 600 characters needs 601 bytes and is cut back to 600.
    std::string longer(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(longer.data(), longer.size(), format, again);
    longer.resize(static_cast<std::size_t>(length));
    put(page, longer);
  }
  va_end(again);
}

// The line after a list cut at kMostPageRows rows: "and 1234 more: see the .mbl / .json".
void putMore(HtmlPage& page, Count more, std::string_view reports, const RunSettings& settings) {
  // Callers pass the rows they counted less kMostPageRows, so a list that was not cut gives zero
  // or a negative number and no line.
  if (more <= 0) return;
  put(page, "<p class=\"none\">and ");
  putCount(page, more);
  put(page, " more: see the ");
  put(page, reports);
  // The option is named only when this run makes no JSON report, so the reader knows how to get
  // one.
  if (!settings.makeJsonReport) put(page, " (--json)");
  put(page, "</p>\n");
}

// A field of a log's line in its width, without NULs that fill it after its end: a NUL byte
// inside it is one of its characters.
template <std::size_t N>
std::string_view fieldText(const char (&field)[N]) {
  // The array's last byte is left out, then NULs are taken off the end only; blanks stay, and a
  // field of NULs alone becomes empty. The view points into the field, so the record has to
  // outlive it.
  std::string_view text(field, N - 1);
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  return text;
}

// "1 Jun", "1 Jun 2024": a date of the rate chart, without its year where the log gave none.
std::string dateText(const QsoDate& date) {
  constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[24];
  // The month is checked before it is used as an index; a month such as 0 or 13 shows as "?"
  // instead of reading outside the table.
  const char* month = date.month >= 1 && date.month <= 12 ? kMonths[date.month - 1] : "?";
  if (date.year != 0) std::snprintf(text, sizeof text, "%d %s %d", date.day, month, date.year);
  else std::snprintf(text, sizeof text, "%d %s", date.day, month);
  return text;
}

// When a slot of the chart begins, "21:00", with its date first ("2 Jun 21:00") where the
// chart covers more than one day.
std::string slotText(const ClockChart& chart, std::size_t slot) {
  const ClockTime time = slotStart(chart, slot);
  const std::string clock = clockText(time.hour, time.minute);
  return coversDays(chart) ? dateText(time.date) + " " + clock : clock;
}

// The bands shown are the first ones in band order, so the loops below run from 0 up to this count
// and use the same number for the colours, the band table and the statistics.
int bandsShown(const RunSettings& settings) { return reportedBandCount(settings.extraBands); }

const char* plural(Count count, const char* one, const char* more) {
  return count == 1 ? one : more;
}

// "line" or "record": what a QSO's place counts.
const char* placeWord(const HtmlPageInput& input) {
  return placesAreRecords(input.format) ? "record" : "line";
}

// The class names have to match those the functions below write: the card kinds, the cell classes
// of cellClass and the badge classes of badgeClass. A name changed on one side only loses its look
// without any error. The print rules also go by the section ids: they keep the short sections
// whole and start the multi-band grid on a new sheet. The text goes on the page with put, as putf
// would take its percent signs for conversions.
const char* const kStyle = R"(<style>
:root{--ink:#1d2433;--muted:#5b6475;--line:#d9dee7;--soft:#f3f5f9;--accent:#1f5fbf;--bad:#c62828;--warn:#b26a00}
*{box-sizing:border-box}
html{-webkit-print-color-adjust:exact;print-color-adjust:exact}
body{margin:0;background:#e9edf3;color:var(--ink);font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans","Noto Sans CJK JP",sans-serif}
.page{max-width:1120px;margin:0 auto;padding:24px 28px 40px;background:#fff;min-height:100vh}
header{display:flex;flex-wrap:wrap;align-items:baseline;justify-content:space-between;gap:4px 24px;border-bottom:3px solid var(--accent);padding-bottom:10px;margin-bottom:18px}
h1{margin:0;font-size:28px;letter-spacing:.01em;overflow-wrap:anywhere}
.sub{color:var(--muted);font-size:14px}
.settings{flex-basis:100%;color:var(--muted);font-size:13px}
h2{font-size:19px;margin:28px 0 10px;padding-bottom:4px;border-bottom:1px solid var(--line);break-after:avoid;page-break-after:avoid}
h2 .note,h3 .note{font-weight:normal;color:var(--muted);font-size:14px;margin-left:8px}
h3{font-size:15px;margin:14px 0 4px;break-after:avoid;page-break-after:avoid}
.cards{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));gap:10px}
.card{background:var(--soft);border:1px solid var(--line);border-radius:8px;padding:10px 12px}
.card .n{display:block;font-size:26px;font-weight:700;font-variant-numeric:tabular-nums;line-height:1.15}
.card .l{color:var(--muted);font-size:13px}
.card.score{grid-column:span 2;background:#e8f0fc;border-color:#b9cdf0}
.card.score .n{font-size:38px;color:var(--accent)}
.card.flag .n{color:var(--bad)}
.card.zero .n{color:var(--warn)}
.card.quiet .n{color:var(--muted)}
.scroll{max-width:100%;overflow-x:auto}
table{border-collapse:collapse;font-variant-numeric:tabular-nums}
th,td{padding:4px 8px;border-bottom:1px solid var(--line);text-align:right;vertical-align:top}
th{background:var(--soft);font-size:13px;color:var(--muted);font-weight:600;white-space:nowrap}
thead{display:table-header-group}
tr{break-inside:avoid;page-break-inside:avoid}
td.l,th.l{text-align:left}
.wide{width:100%}
.share{font-size:12px;color:var(--muted);display:block}
.sw{display:inline-block;width:11px;height:11px;border-radius:2px;margin-right:6px;vertical-align:-1px}
td.l{white-space:nowrap}
.bar{min-width:140px;width:26%}
.bar div{display:flex;align-items:center;gap:8px}
.bar b{font-weight:normal;min-width:3.6em;text-align:right}
.bar i{flex:1;display:block}
.bar i span{display:block;height:12px;border-radius:3px}
tr.total td{font-weight:700;border-top:2px solid var(--ink);background:var(--soft)}
.chart svg{width:100%;height:auto;display:block}
.legend{display:flex;flex-wrap:wrap;gap:4px 16px;font-size:13px;margin:6px 0 0 40px;color:var(--muted)}
.grid td,.grid th{padding:2px 5px;text-align:center}
.grid td.call{text-align:left;font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;white-space:pre;font-weight:600}
.grid td.count{text-align:right;white-space:nowrap;color:var(--muted)}
.grid tr.group th{background:#dde6f5;color:var(--ink);text-align:left;font-size:14px}
.grid td.m{font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;font-size:13px;border-left:1px solid #fff}
.grid td.cw{background:#d7e8fb;color:#0d47a1}
.grid td.ph{background:#ffe7c7;color:#8a4b00}
.grid td.mx{background:#e3d5f5;color:#4a148c}
.grid td.no{color:#c2c8d2}
.codes{display:flex;flex-wrap:wrap;gap:2px 14px;font-size:13px;color:var(--muted);margin:0 0 8px}
.codes b{font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;color:var(--ink)}
.mults{display:grid;grid-template-columns:repeat(auto-fill,minmax(13em,1fr));gap:2px 16px;list-style:none;margin:0 0 6px;padding:0}
.mults b{font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;white-space:pre}
.mults span{color:var(--muted);font-size:13px;margin-left:6px}
.flagged td.f{font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;white-space:pre;text-align:left;background:#fafbfc}
.flagged td.f.hit{background:#fde3e3;color:var(--bad);font-weight:700}
.flagged td.why{text-align:left;color:var(--muted);white-space:normal;min-width:10em}
.badge{display:inline-block;min-width:7.5em;text-align:center;border-radius:4px;padding:0 6px;margin:1px 0;font-family:ui-monospace,"DejaVu Sans Mono",Menlo,Consolas,monospace;white-space:pre;font-size:13px}
.b-dupe{background:#fff1d6;color:#8a4b00}
.b-invalid{background:#fde3e3;color:var(--bad)}
.b-zero{background:#eceff3;color:#37474f}
.b-check{background:#dde9fb;color:#0d47a1}
.none{color:var(--muted);font-style:italic}
footer{margin-top:32px;color:var(--muted);font-size:12px;border-top:1px solid var(--line);padding-top:8px;overflow-wrap:anywhere}
@media (max-width:720px){
.page{padding:16px 12px 28px}
h1{font-size:22px}
th,td{padding:3px 3px}
table{font-size:13px}
th{white-space:normal}
.share{font-size:11px}
.bar{min-width:0;width:auto}
.bar i{display:none}
.legend{margin-left:0}
}
@page{size:A4;margin:12mm}
@media print{
body{background:#fff;font-size:10pt}
.page{max-width:none;padding:0;min-height:0}
h1{font-size:20pt}
h2{font-size:13pt;margin-top:16pt}
.cards{grid-template-columns:repeat(4,1fr)}
.card .n{font-size:17pt}
.card.score .n{font-size:24pt}
th,td{padding:2px 5px}
.scroll{overflow:visible}
#summary,#bands,#rate,#best{break-inside:avoid;page-break-inside:avoid}
#multi{break-before:page;page-break-before:always}
}
</style>
)";

// The charset comes first in the head because the texts after it hold UTF-8 bytes, such as the
// dash in the title. The body and the page's div are opened here and closed by writeHtmlReport
// after the footer.
void writeHead(HtmlPage& page, const HtmlPageInput& input) {
  put(page, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  put(page, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  put(page, "<meta name=\"generator\" content=\"");
  putProgramVersion(page);
  put(page, "\">\n<title>");
  putFileName(page, input.logFileName);
  put(page, " \xe2\x80\x94 contest report</title>\n");
  put(page, kStyle);
  put(page, "</head>\n<body>\n<div class=\"page\">\n");
}

// Shows the log's name and the settings the figures depend on. The optional settings are named
// only when they are on, so a plain run has a short line.
void writeHeader(HtmlPage& page, const HtmlPageInput& input) {
  const RunSettings& settings = input.settings;
  put(page, "<header>\n<h1>");
  putFileName(page, input.logFileName);
  put(page, "</h1>\n<div class=\"sub\">Contest log report \xc2\xb7 ");
  putProgramVersion(page);
  put(page, "</div>\n<div class=\"settings\">");
  // A string view need not end in a NUL, so its length is passed as the precision of "%.*s".
  putf(page, "Read as %.*s", static_cast<int>(input.formatName.size()), input.formatName.data());
  if (!input.layoutName.empty())
    putf(page, " (%.*s layout)", static_cast<int>(input.layoutName.size()),
         input.layoutName.data());
  putf(page, " \xc2\xb7 start hour %02d:00", clockHour(0, settings.startHour));
  // A factor other than 2 is shown as 1. writeSummary does the same for the formula under the
  // score, so the two places agree.
  putf(page, " \xc2\xb7 station-class factor %d", settings.rateFactor == 2 ? 2 : 1);
  putf(page, " \xc2\xb7 %d bands", bandsShown(settings));
  if (settings.extraBands) put(page, " (3.8 MHz and WARC included)");
  if (settings.countDupes) put(page, " \xc2\xb7 dupes counted");
  if (settings.cwPhoneSeparate) put(page, " \xc2\xb7 CW and phone apart");
  if (settings.dropZeroPoint) put(page, " \xc2\xb7 zero-point QSOs dropped");
  if (settings.rankByQsos) put(page, " \xc2\xb7 stations ranked by QSOs");
  put(page, "</div>\n</header>\n");
}

// kind is an extra style class, or "" for a plain card: "quiet" gives the class "card quiet", and
// "" gives "card" without a trailing blank. It must not be null, as its first character is read.
// The label is not escaped.
void writeCard(HtmlPage& page, const char* kind, Count value, const char* label) {
  putf(page,
       "<div class=\"card%s%s\"><span class=\"n\">%ld</span><span class=\"l\">%s</span></div>\n",
       kind[0] != '\0' ? " " : "", kind, value, label);
}

// The figures of all bands come from the entry kTotalEntry of the band statistics. The score card
// is written by hand because it holds several lines, where writeCard makes one figure and one
// label.
void writeSummary(HtmlPage& page, const HtmlPageInput& input) {
  const BandStats& total = input.bandStats[kTotalEntry];
  const FlagCounts& flags = input.flagCounts;
  const int factor = input.settings.rateFactor == 2 ? 2 : 1;
  put(page, "<section id=\"summary\">\n<h2>Summary</h2>\n<div class=\"cards\">\n");
  putf(page, "<div class=\"card score\"><span class=\"l\">Total score</span>");
  putf(page, "<span class=\"n\" id=\"total-score\">%lld</span>",
       static_cast<long long>(totalScore(total, input.settings.rateFactor)));
  putf(page, "<span class=\"l\">%ld points \xc3\x97 %ld multipliers \xc3\x97 %d</span>",
       total.points, total.multis, factor);
  // Where the format holds no points or multipliers, the score is the run's making: said here.
  const std::string assumed = assumptionText(input.assumed, input.settings.qsoPoints);
  // An empty text means there is nothing to say about the score, and the line is left out.
  if (!assumed.empty())
    putf(page, "<span class=\"l\" id=\"score-assumed\">%s</span>", assumed.c_str());
  put(page, "</div>\n");
  writeCard(page, "", total.qsos, "QSOs counted");
  writeCard(page, "", input.counters.stations, "stations");
  putf(page, "<div class=\"card\"><span class=\"n\">%ld / %ld</span>",
       total.modeQsos[modePosition(kModeCw)], phoneQsos(total));
  put(page, "<span class=\"l\">CW / phone QSOs</span></div>\n");
  writeCard(page, "quiet", input.counters.linesRead, "data read");
  writeCard(page, "quiet", input.counters.recordsChecked, "QSO lines checked");
  // The cards for dupes, invalid and zero-point QSOs take a warning colour only when their count
  // is not 0.
  writeCard(page, flags.dupes != 0 ? "zero" : "quiet", flags.dupes, "dupes");
  writeCard(page, flags.invalid != 0 ? "flag" : "quiet", flags.invalid, "invalid QSOs");
  writeCard(page, flags.zeroPoints != 0 ? "zero" : "quiet", flags.zeroPoints, "zero-point QSOs");
  put(page, "</div>\n</section>\n");
}

// The mode's own count is the flag for its share, so a mode without QSOs shows 0 with "-" under
// it. A share of 0.25 shows as "25.0%" with percent and as "0.250" without.
void writeModeCell(HtmlPage& page, const BandStats& stats, int mode, bool percent) {
  putf(page, "<td>%ld<span class=\"share\">%s</span></td>", stats.modeQsos[mode],
       shareFigure(stats.modeShare[mode], stats.modeQsos[mode], percent).c_str());
}

// The caller has already opened the cell for the QSO count, and this function closes it after the
// number. It leaves the row itself open, so that a band and the total can each add their own last
// cell.
void writeBandRow(HtmlPage& page, const BandStats& stats, const RunSettings& settings) {
  putCount(page, stats.qsos);
  put(page, "</td>");
  for (int mode = 0; mode < kModePositions; ++mode)
    writeModeCell(page, stats, mode, settings.showPercent);
  putf(page, "<td>%ld</td><td>%ld</td>", stats.points, stats.multis);
  // A ratio over no multipliers has no value: a dash, as the .ifo shows one over no points.
  putf(page, "<td>%s</td>", ratioFigure(stats.pointsPerMulti, stats.multis).c_str());
  putf(page, "<td>%s</td>", ratioFigure(stats.qsosPerMulti, stats.multis).c_str());
  // Multipliers per QSO stay a fraction even when showPercent is on, and the dash here depends on
  // the QSOs, not on the multipliers.
  putf(page, "<td>%s</td>", shareFigure(stats.multisPerQso, stats.qsos, false).c_str());
}

void writeBands(HtmlPage& page, const HtmlPageInput& input) {
  const RunSettings& settings = input.settings;
  const BandStatsTable& bandStats = input.bandStats;
  put(page,
      "<section id=\"bands\">\n<h2>Bands</h2>\n<div class=\"scroll\">\n<table class=\"wide\">\n<thead><tr>");
  // The mode headings have to stand in the order of the mode positions, since writeBandRow writes
  // its mode cells from position 0 upwards.
  put(page, "<th class=\"l\">Band</th><th>QSOs</th><th>CW</th><th>SSB</th><th>FM</th><th>AM</th>");
  put(page, "<th>Points</th><th>Multi</th><th title=\"points per multiplier\">P/M</th>");
  put(page, "<th title=\"QSOs per multiplier\">Q/M</th><th title=\"multipliers per QSO\">M/Q</th>");
  put(page, "<th class=\"l\">Share of QSOs</th></tr></thead>\n<tbody>\n");
  double busiest = 0;
  // The largest share must be known before the first row is written, because each bar is drawn
  // relative to it; hence two passes over the bands.
  for (int band = 0; band < bandsShown(settings); ++band)
    busiest =
        std::max(busiest, static_cast<double>(bandStats[static_cast<std::size_t>(band)].bandShare));
  for (int band = 0; band < bandsShown(settings); ++band) {
    const BandStats& stats = bandStats[static_cast<std::size_t>(band)];
    // A band without QSOs gets no row. This also keeps the division by busiest away from a table
    // in which no band has a share.
    if (stats.qsos == 0) continue;
    putf(page, "<tr><td class=\"l\"><span class=\"sw\" style=\"background:%s\"></span>%s</td><td>",
         kBandColours[band], bandName(band).c_str());
    writeBandRow(page, stats, settings);
    // The bar: the band's share of all QSOs, the busiest band filling the cell.
    const double width = static_cast<double>(stats.bandShare) * 100.0 / busiest;
    // With shares of 0.5 and 0.2 the bars are 100% and 40% wide, while the figures beside them
    // give the true shares. The flag of 1 makes shareFigure write a number here and not a dash.
    putf(
        page,
        "<td class=\"bar\"><div><b>%s</b><i><span style=\"width:%.1f%%;background:%s\"></span></i></div></td></tr>\n",
        shareFigure(stats.bandShare, 1, settings.showPercent).c_str(),
        std::clamp(width, 0.0, 100.0), kBandColours[band]);
  }
  const BandStats& total = bandStats[kTotalEntry];
  put(page, "<tr class=\"total\"><td class=\"l\">Total</td><td>");
  writeBandRow(page, total, settings);
  putf(page, "<td class=\"bar\"><div><b>%s</b></div></td></tr>\n",
       shareFigure(total.bandShare, 1, settings.showPercent).c_str());
  put(page, "</tbody>\n</table>\n</div>\n</section>\n");
}

// A round step for the count axis, so that at most five grid lines stand above the base.
Count axisStep(Count highest) {
  Count step = 1;
  // Tries 1, 2, 5, 10, 20, 50 and so on, and takes the first step of which five reach the highest
  // count. For 37, five steps of 5 reach only 25, so the step is 10.
  for (;;) {
    for (Count factor : {1, 2, 5}) {
      if (highest <= step * factor * 5) return step * factor;
    }
    step *= 10;
  }
}

// Every how many hours the hour axis is labelled, so that the labels keep apart.
int hourLabelStep(double hourWidth) {
  // Labels need 22 units of the picture from one to the next: an hour 10 units wide gives 20 with
  // a step of 2, so the step is 3. The steps all divide 24, so the labels fall on the same hours
  // every day.
  for (int step : {1, 2, 3, 4, 6, 12})
    if (step * hourWidth >= 22) return step;
  return 24;
}

// Where the rate chart's parts stand in its picture.
struct RateFrame {
  // Units of the SVG's viewBox, not pixels, since the picture is scaled to the page. In SVG y
  // grows downwards, so a count stands at base minus the count times perQso.
  static constexpr double kWidth = 960, kLeft = 40, kRight = 8, kTop = 12;
  double height = 0;
  double base = 0;       // the y of the count 0
  double slotWidth = 0;  // one ten-minute slot
  double barWidth = 0;
  double perQso = 0;  // the height of one QSO
  Count step = 1;     // between two lines of the count axis
  Count top = 1;      // the count at the top of the axis
};

// The chart must have at least one slot: the highest sum is read through max_element and the slot
// width is divided by the number of slots. writeRateChart turns an empty chart away before it
// calls this.
RateFrame rateFrame(const ClockChart& chart) {
  RateFrame frame;
  // At least 1, so that the top of the axis, by which perQso is divided, is not 0.
  const Count highest = std::max<Count>(1, *std::max_element(chart.sums.begin(), chart.sums.end()));
  frame.step = axisStep(highest);
  // Rounded up to a whole step: a highest count of 37 with a step of 10 gives (37 + 9) / 10 * 10 =
  // 40.
  frame.top = (highest + frame.step - 1) / frame.step * frame.step;
  const double bottom = chart.dated ? 44 : 30;  // the dates stand under the hours
  frame.height = 270 + bottom;
  // The room for the dates is added to the height and taken off again here, so the plot is 258
  // units high with or without them, and the base lies at 270.
  const double plotHeight = frame.height - RateFrame::kTop - bottom;
  frame.base = RateFrame::kTop + plotHeight;
  frame.slotWidth = (RateFrame::kWidth - RateFrame::kLeft - RateFrame::kRight) /
                    static_cast<double>(chart.sums.size());
  // The rest of the slot is the gap between bars, which writeRateBars puts half on each side.
  frame.barWidth = frame.slotWidth * 0.82;
  frame.perQso = plotHeight / static_cast<double>(frame.top);
  return frame;
}

// The count axis: grid lines and their labels.
void writeCountAxis(HtmlPage& page, const RateFrame& frame) {
  // The top is a whole number of steps, so the last line falls exactly on it. The base line is
  // darker than the others.
  for (Count value = 0; value <= frame.top; value += frame.step) {
    const double y = frame.base - static_cast<double>(value) * frame.perQso;
    putf(page, "<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"%s\"/>",
         RateFrame::kLeft, y, RateFrame::kWidth - RateFrame::kRight, y,
         value == 0 ? "#1d2433" : "#e1e5ec");
    // Text is placed by its baseline, so 4 units down bring the figure about level with its line.
    putf(page, "<text x=\"%.0f\" y=\"%.1f\" text-anchor=\"end\" fill=\"#5b6475\">%ld</text>\n",
         RateFrame::kLeft - 6, y + 4, value);
  }
}

// The hours: a tick where each hour begins, its clock hour centred over its slots (when they
// leave room for it); the date at the start and where a day begins.
void writeHourAxis(HtmlPage& page, const ClockChart& chart, const RateFrame& frame) {
  const std::size_t slots = chart.sums.size();
  const int labelStep = hourLabelStep(kSlotsPerHour * frame.slotWidth);
  for (std::size_t slot = 0; slot < slots; ++slot) {
    const ClockTime time = slotStart(chart, slot);
    const bool hourStarts = time.minute == 0;
    // Only the slots that begin an hour go on, and the first slot, so that a chart starting within
    // an hour still gets its label and date.
    if (!hourStarts && slot != 0) continue;
    const double x = RateFrame::kLeft + static_cast<double>(slot) * frame.slotWidth;
    if (hourStarts)
      putf(page, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#c9ced8\"/>", x,
           RateFrame::kTop, x, frame.base + 5);
    // The slots of this hour that are on the chart: one that starts at 21:40 has 6 - 4 = 2 left in
    // its first hour, and the last hour is cut at the chart's end.
    const std::size_t inHour = std::min<std::size_t>(
        static_cast<std::size_t>(kSlotsPerHour - time.minute / 10), slots - slot);
    // A label for every hour, over its slots on the chart, while it keeps apart from the next
    // hour's (a part of an hour at either end of the chart); fewer labels: at their ticks.
    const bool labelled = labelStep == 1
                              ? (static_cast<double>(inHour) / 2 + 3) * frame.slotWidth >= 18 ||
                                    slots <= kSlotsPerHour
                              : hourStarts && time.hour % labelStep == 0;
    if (labelled)
      putf(page,
           "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\" fill=\"#1d2433\">%02d</text>\n",
           labelStep == 1 ? x + static_cast<double>(inHour) * frame.slotWidth / 2 : x,
           frame.base + 19, time.hour);
    // The date stands under the hour labels, in the extra room that rateFrame leaves only for a
    // dated chart.
    if (chart.dated && (slot == 0 || (hourStarts && time.hour == 0)))
      putf(
          page,
          "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"start\" fill=\"#5b6475\" class=\"day\">%s</text>\n",
          x, frame.base + 36, dateText(time.date).c_str());
  }
}

// The bars, each band's QSOs stacked in band order from the base.
void writeRateBars(HtmlPage& page, const ClockChart& chart, const RateFrame& frame,
                   const RunSettings& settings) {
  // The axis is sized from chart.sums while the bars are built from chart.bands, so the bands of a
  // slot have to add up to its sum for the stack to fit.
  for (std::size_t slot = 0; slot < chart.sums.size(); ++slot) {
    const double x = RateFrame::kLeft + static_cast<double>(slot) * frame.slotWidth +
                     (frame.slotWidth - frame.barWidth) / 2;
    const std::string time = slotText(chart, slot);
    Count below = 0;
    for (int band = 0; band < bandsShown(settings); ++band) {
      const Count count = chart.bands[static_cast<std::size_t>(band)][slot];
      if (count == 0) continue;
      // The bar's upper edge, above the QSOs already stacked. At 6.45 units per QSO, 3 QSOs on one
      // band and 2 on the next put the edges at 250.65 and 237.75, with heights of 19.35 and
      // 12.90.
      const double y = frame.base - static_cast<double>(below + count) * frame.perQso;
      putf(page, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"%s\">", x, y,
           frame.barWidth, static_cast<double>(count) * frame.perQso, kBandColours[band]);
      // A title inside a shape is what browsers show when the pointer rests on it.
      putf(page, "<title>%s, %s: %ld %s</title></rect>\n", bandName(band).c_str(), time.c_str(),
           count, plural(count, "QSO", "QSOs"));
      below += count;
    }
  }
}

void writeRateChart(HtmlPage& page, const HtmlPageInput& input, const ClockChart& chart) {
  const RunSettings& settings = input.settings;
  put(page,
      "<section id=\"rate\" class=\"chart\">\n<h2>Rate <span class=\"note\">QSOs per ten minutes</span></h2>\n");
  // This has to come before rateFrame, which can't work on a chart without slots. The section is
  // closed here too, as it must be on each way out.
  if (chart.sums.empty()) {
    put(page, "<p class=\"none\">No QSO was counted.</p>\n</section>\n");
    return;
  }
  const RateFrame frame = rateFrame(chart);
  putf(
      page,
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %.0f %.0f\" role=\"img\" aria-label=\"QSOs per ten-minute slot, stacked by band\" font-family=\"system-ui,sans-serif\" font-size=\"13\">\n",
      RateFrame::kWidth, frame.height);
  // SVG paints in the order of the elements, so the axes go first and the bars cover the grid
  // lines.
  writeCountAxis(page, frame);
  writeHourAxis(page, chart, frame);
  writeRateBars(page, chart, frame, settings);
  put(page, "</svg>\n<div class=\"legend\">");
  for (int band = 0; band < bandsShown(settings); ++band) {
    // The legend names just the bands that have QSOs on the chart; writeBestRates leaves out rows
    // by the same test.
    if (chart.bandTotals[static_cast<std::size_t>(band)] == 0) continue;
    putf(page, "<span><span class=\"sw\" style=\"background:%s\"></span>%s</span>",
         kBandColours[band], bandName(band).c_str());
  }
  put(page, "</div>\n");
  if (chart.datesIgnored)
    putf(page,
         "<p class=\"none\">The dates of the log cover more than %d days; the chart shows the "
         "hours of one day.</p>\n",
         kMostChartDays);
  put(page, "</section>\n");
}

// Writes two cells, the count and the time span; width is the window's length in slots. Only the
// start can carry a date, and the end is a clock time alone even when the window runs past
// midnight.
void writeWindowCells(HtmlPage& page, const ClockChart& chart, const RateWindow& window,
                      std::size_t width) {
  // Without QSOs the window has no time worth showing, but both cells are still written so that
  // the columns after them stay in place.
  if (window.qsos == 0) {
    put(page, "<td>0</td><td class=\"l\">-</td>");
    return;
  }
  const ClockTime end = slotStart(chart, windowEnd(chart, window.first, width));
  putf(page, "<td>%ld</td><td class=\"l\">%s\xe2\x80\x93%s</td>", window.qsos,
       slotText(chart, window.first).c_str(), clockText(end.hour, end.minute).c_str());
}

// Goes on in a row whose first cell the caller has written, and closes it. The five cells match
// the 3 and 2 columns of the heading in writeBestRates.
void writeRatesRow(HtmlPage& page, const ClockChart& chart, const BestRates& rates) {
  writeWindowCells(page, chart, rates.tenMinutes, 1);
  // Ten minutes are one slot, so the hourly rate is six times the count: 12 QSOs give 72/h. The
  // sixty-minute count is already a rate per hour and gets no such cell.
  putf(page, "<td>%ld/h</td>", rates.tenMinutes.qsos * kSlotsPerHour);
  writeWindowCells(page, chart, rates.sixtyMinutes, kSlotsPerHour);
  put(page, "</tr>\n");
}

void writeBestRates(HtmlPage& page, const HtmlPageInput& input, const ClockChart& chart) {
  const RunSettings& settings = input.settings;
  const RateTable rates = computeRateTable(chart);
  put(page,
      "<section id=\"best\">\n<h2>Best rates</h2>\n<div class=\"scroll\">\n<table class=\"wide\">\n<thead><tr><th class=\"l\" rowspan=\"2\">Band</th>");
  put(page,
      "<th colspan=\"3\" class=\"l\">Best 10 minutes</th><th colspan=\"2\" class=\"l\">Best 60 minutes</th></tr>\n");
  put(page,
      "<tr><th>QSOs</th><th class=\"l\">Time</th><th>Rate</th><th>QSOs</th><th class=\"l\">Time</th></tr></thead>\n<tbody>\n");
  for (int band = 0; band < bandsShown(settings); ++band) {
    if (chart.bandTotals[static_cast<std::size_t>(band)] == 0) continue;
    putf(page, "<tr><td class=\"l\"><span class=\"sw\" style=\"background:%s\"></span>%s</td>",
         kBandColours[band], bandName(band).c_str());
    writeRatesRow(page, chart, rates.bands[band]);
  }
  put(page, "<tr class=\"total\"><td class=\"l\">All bands</td>");
  writeRatesRow(page, chart, rates.allBands);
  put(page, "</tbody>\n</table>\n</div>\n</section>\n");
}

// Lists the multipliers band by band, going through the whole list once for each band that has
// some, so that each band keeps the order of the list. The headings take their counts from the
// band statistics, not from the list.
void writeMultipliers(HtmlPage& page, const HtmlPageInput& input, const ClockChart& chart) {
  const RunSettings& settings = input.settings;
  const std::span<const MultiplierQso> multipliers = input.multipliers;
  const bool withDates = coversDays(chart);
  int bands = 0;
  for (int band = 0; band < bandsShown(settings); ++band)
    if (input.bandStats[static_cast<std::size_t>(band)].multis != 0) ++bands;
  put(page, "<section id=\"mults\">\n<h2>Multipliers <span class=\"note\">");
  putf(page, "%ld on %d %s", static_cast<long>(multipliers.size()), bands,
       plural(bands, "band", "bands"));
  put(page, "</span></h2>\n");
  if (multipliers.empty()) {
    put(page, "<p class=\"none\">No counted QSO carried a multiplier.</p>\n</section>\n");
    return;
  }
  for (int band = 0; band < bandsShown(settings); ++band) {
    const Count count = input.bandStats[static_cast<std::size_t>(band)].multis;
    if (count == 0) continue;
    putf(
        page,
        "<h3><span class=\"sw\" style=\"background:%s\"></span>%s <span class=\"note\">%ld %s</span></h3>\n<ul class=\"mults\">\n",
        kBandColours[band], bandName(band).c_str(), count,
        plural(count, "multiplier", "multipliers"));
    Count listed = 0;
    for (const MultiplierQso& qso : multipliers) {
      // The order of the two tests matters: only a QSO of this band is counted. The count goes on
      // past kMostPageRows, so that putMore below gets the number of rows left out.
      if (qso.band != band || ++listed > kMostPageRows) continue;
      put(page, "<li><b>");
      std::string_view value = fieldText(qso.fields.multi);
      // The blanks in front are taken off; for a value of blanks alone the search gives npos, and
      // min limits the cut to what is there.
      value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
      putText(page, value);
      put(page, "</b><span>");
      put(page, placeWord(input));
      put(page, " ");
      putCount(page, qso.place);
      put(page, " \xc2\xb7 ");
      // A month of 0 marks a QSO without a date, which shows its time only.
      if (withDates && qso.date.month != 0) {
        put(page, dateText(qso.date));
        put(page, " ");
      }
      put(page, fieldTime(qso.fields));
      put(page, "</span></li>\n");
    }
    put(page, "</ul>\n");
    putMore(page, listed - kMostPageRows, ".json", settings);
  }
  put(page, "</section>\n");
}

// Splits the mode bits into the same groups as modeCellText, but without telling the phone modes
// apart, so the colour of a cell does not depend on showPhoneModes.
const char* cellClass(std::uint8_t modeBits) {
  const bool cw = (modeBits & kModeCw) != 0;
  const bool phone = (modeBits & kPhoneModes) != 0;
  if (cw && phone) return "mx";
  if (phone) return "ph";
  return cw ? "cw" : "no";
}

void writeGridHeading(HtmlPage& page, Count count, const char* groupLabel, int bands) {
  // The group's heading spans the bands and two columns more, those of the call and of the count:
  // 10 bands give a colspan of 12.
  putf(
      page,
      "<tr class=\"group\"><th colspan=\"%d\">%ld %s%s</th></tr>\n<tr><th class=\"l\">Call</th><th></th>",
      bands + 2, count, groupLabel, count == 1 ? "" : "s");
  for (int band = 0; band < bands; ++band)
    putf(page, "<th title=\"%s\">%s</th>", bandName(band).c_str(), kBands[band].listColumn);
  put(page, "</tr>\n");
}

// What the grid's band codes stand for, in the grid's order.
void writeBandCodes(HtmlPage& page, int bands) {
  put(page, "<p class=\"codes\"><span>Band codes:</span>");
  for (int band = 0; band < bands; ++band)
    putf(page, "<span><b>%s</b> %s</span>", kBands[band].listColumn, bandName(band).c_str());
  put(page, "</p>\n");
}

// Shows the same stations as writeDataList, chosen by onDataList and grouped in the same way.
// byQsos swaps the two labels: groups such as "3 Times" with rows in bands, or "3 Bands" with rows
// in times.
void writeMultiBandGrid(HtmlPage& page, const HtmlPageInput& input) {
  const RunSettings& settings = input.settings;
  const bool byQsos = settings.rankByQsos;
  const char* groupLabel = byQsos ? "Time" : "Band";
  const char* rowLabel = byQsos ? "Band" : "Time";
  const int bands = bandsShown(settings);
  putf(
      page,
      "<section id=\"multi\">\n<h2>Multi-band stations <span class=\"note\">%ld listed</span></h2>\n",
      input.counters.dataListHits);
  bool opened = false;
  Count rows = 0;
  forEachListedStation(
      input.stations, &StationRecord::onDataList, byQsos,
      [&](Count count) {
        // Once the page has its rows, a further group would be a heading with nothing under it.
        if (rows >= kMostPageRows) return;
        // The table is opened by the first group and not before, so that an empty list gets a
        // sentence instead of an empty table. opened also decides below whether there is a table
        // to close.
        if (!opened) {
          writeBandCodes(page, bands);
          put(page, "<div class=\"scroll\">\n<table class=\"grid wide\">\n<tbody>\n");
          opened = true;
        }
        writeGridHeading(page, count, groupLabel, bands);
      },
      [&](const StationRecord& station) {
        // Counted before the test and also when the row is left out, so that rows ends as the full
        // number of stations for putMore.
        if (++rows > kMostPageRows) return;
        const Count rowCount = secondaryCount(station, byQsos);
        put(page, "<tr><td class=\"call\">");
        putText(page, fieldText(station.loggedCall));
        put(page, "</td><td class=\"count\">");
        putCount(page, rowCount);
        put(page, " ");
        put(page, rowLabel);
        put(page, rowCount == 1 ? "</td>" : "s</td>");
        for (int band = 0; band < bands; ++band) {
          const std::uint8_t modes = station.bandModes[band];
          put(page, "<td class=\"m ");
          put(page, cellClass(modes));
          put(page, "\">");
          put(page, modeCellText(modes, settings.showPhoneModes));
          put(page, "</td>");
        }
        put(page, "</tr>\n");
      });
  if (opened) put(page, "</tbody>\n</table>\n</div>\n");
  else put(page, "<p class=\"none\">No station meets the minimums of the list.</p>\n");
  putMore(page, rows - kMostPageRows, ".mbl / .json", settings);
  put(page, "</section>\n");
}

// The kinds not named here share the look of an invalid QSO, and so would a new kind until it is
// given a case.
const char* badgeClass(FlagKind kind) {
  switch (kind) {
    case FlagKind::dupe: return "b-dupe";
    case FlagKind::zeroPoints: return "b-zero";
    case FlagKind::checkCall: return "b-check";
    default: break;
  }
  return "b-invalid";
}

// The field a message is about, marked in its row: 0 time, 1 call, 3 band, 4 mode, 5 points.
int fieldInQuestion(FlagKind kind) {
  // The numbers are places in the fields array of writeFlaggedRow and in the marked array, so the
  // three have to change together. No message points at 2, the multiplier.
  switch (kind) {
    case FlagKind::badTime: return 0;
    case FlagKind::badBand: return 3;
    case FlagKind::badMode: return 4;
    case FlagKind::badPoints:
    case FlagKind::zeroPoints: return 5;
    default: break;
  }
  return 1;  // a dupe or a call to check: the call
}

// The section's heading: how many QSOs of each kind were flagged.
void writeFlaggedHeading(HtmlPage& page, const FlagCounts& flags) {
  put(page, "<section id=\"flagged\">\n<h2>Flagged QSOs <span class=\"note\">");
  putf(page, "%ld %s, %ld invalid, %ld zero-point, %ld %s to check", flags.dupes,
       plural(flags.dupes, "dupe", "dupes"), flags.invalid, flags.zeroPoints, flags.checkCalls,
       plural(flags.checkCalls, "call", "calls"));
  put(page, "</span></h2>\n");
}

// The six field headings stand in the order in which writeFlaggedRow lists the fields; the message
// comes before them and the explanation after.
void writeFlaggedTableHead(HtmlPage& page, LogFormat format) {
  put(page, "<div class=\"scroll\">\n<table class=\"flagged wide\">\n<thead><tr>");
  putf(page, "<th>%s</th>", placesAreRecords(format) ? "Record" : "Line");
  put(page, "<th class=\"l\">Message</th>");
  put(page, "<th class=\"l\">Time</th><th class=\"l\">Call</th><th class=\"l\">Multi</th>");
  put(page, "<th class=\"l\">Band</th><th class=\"l\">Mode</th><th class=\"l\">Pts</th>");
  put(page, "<th class=\"l\">What it is</th></tr></thead>\n<tbody>\n");
}

// The line's messages as badges, one under the other; the fields they are about are marked in
// `marked`, by fieldInQuestion.
void writeFlagBadges(HtmlPage& page, const FlaggedLine& line, bool (&marked)[6]) {
  // Marks are only set here, so the caller has to pass an array that is all false. A dupe that
  // also has zero points gets two badges and marks fields 1 and 5.
  for (std::size_t i = 0; i < line.count; ++i) {
    const FlagKind kind = flagKind(*line.flags[i]);
    marked[fieldInQuestion(kind)] = true;
    put(page, i == 0 ? "<span class=\"badge " : "<br><span class=\"badge ");
    put(page, badgeClass(kind));
    put(page, "\">");
    putText(page, flagLabel(kind));
    put(page, "</span>");
  }
}

// What the QSO is besides its messages: the dupe of which line, the call first logged.
void writeWhatItIs(HtmlPage& page, const FlaggedLine& line, const char* place) {
  // Writes the last cell and closes the row; the cell stays empty when there is nothing to add. A
  // QSO can be both a dupe and a call to check, and said puts the "; " between the two parts.
  put(page, "<td class=\"why\">");
  bool said = false;
  if (line.repeats() != 0) {
    put(page, "dupe of ");
    put(page, place);
    put(page, " ");
    putCount(page, line.repeats());
    said = true;
  }
  if (const FlaggedQso* checkCall = line.checkCall()) {
    put(page, said ? "; first logged as " : "first logged as ");
    putText(page, fieldText(checkCall->originalCall));
  }
  put(page, "</td></tr>\n");
}

// One row of the table: the line's place, its messages, its six fields, what it is.
void writeFlaggedRow(HtmlPage& page, const FlaggedLine& line, const char* place) {
  put(page, "<tr><td>");
  putCount(page, line.place());
  put(page, "</td><td class=\"l\">");
  bool marked[6] = {};
  // The badges have to be written before the fields, since writing them is what fills marked.
  writeFlagBadges(page, line, marked);
  put(page, "</td>");
  // The fields are those of the line's first message; the messages of one line belong to the same
  // QSO.
  const QsoFields& qso = line.fields();
  const std::string_view fields[] = {fieldText(qso.time),  fieldText(qso.call),
                                     fieldText(qso.multi), fieldText(qso.band),
                                     fieldText(qso.mode),  fieldText(qso.points)};
  for (int field = 0; field < 6; ++field) {
    put(page, marked[field] ? "<td class=\"f hit\">" : "<td class=\"f\">");
    putText(page, fields[field]);
    put(page, "</td>");
  }
  writeWhatItIs(page, line, place);
}

void writeFlagged(HtmlPage& page, const HtmlPageInput& input) {
  const std::span<const FlaggedQso> flaggedQsos = input.flagged;
  const FlagCounts& flags = input.flagCounts;
  writeFlaggedHeading(page, flags);
  if (flaggedQsos.empty()) {
    put(page, "<p class=\"none\">No QSO was flagged while the log was read.</p>\n</section>\n");
    return;
  }
  const char* place = placeWord(input);
  writeFlaggedTableHead(page, input.format);
  Count rows = 0;
  forEachFlaggedLine(flaggedQsos, [&](const FlaggedLine& line) {
    // The lines past the limit are still gone through but put nothing on the page.
    if (++rows <= kMostPageRows) writeFlaggedRow(page, line, place);
  });
  put(page, "</tbody>\n</table>\n</div>\n");
  // The total is flags.lines and not the number of messages: a line with two messages is one row
  // here and has to count once.
  putMore(page, flags.lines - kMostPageRows, ".json", input.settings);
  put(page, "</section>\n");
}

}  // namespace

// Gives code outside this file the colours of the page; a number that is no band gets black
// instead of reading outside the table.
const char* bandColour(int band) {
  return band >= 0 && band < kBandCount ? kBandColours[band] : "#000000";
}

void writeHtmlReport(ReportFile& report, const HtmlPageInput& input) {
  HtmlPage page{report, {}};
  // A put is followed by a check that empties a full buffer, so less than one block is waiting
  // before the next. With 4096 bytes to spare, a put of up to that size does not make the string
  // grow.
  page.text.reserve(kHtmlBlockSize + 4096);
  // Made once and passed on, so that the chart, the best rates and the dates of the multipliers
  // rest on the same slots and the same days.
  const ClockChart chart = makeClockChart(input.timed, input.settings);
  writeHead(page, input);
  writeHeader(page, input);
  writeSummary(page, input);
  writeBands(page, input);
  writeRateChart(page, input, chart);
  writeBestRates(page, input, chart);
  writeMultipliers(page, input, chart);
  writeMultiBandGrid(page, input);
  writeFlagged(page, input);
  put(page, "<footer>Written by ");
  putProgramVersion(page);
  put(page, " from ");
  putFileName(page, input.logFileName);
  put(page, ".</footer>\n</div>\n</body>\n</html>\n");
  // Hands over what is left below a full block. HtmlPage does not do this when it goes out of
  // scope, so without this call the end of the page would be missing from the report.
  flushPage(page);
}

}  // namespace telvor
