/*
 * Builds one self-contained HTML page from the cross-check's results: a summary sentence, a table
 * of logs, the error rates, and a table of verdicts for each log that has some to list. The parts
 * are put into a shared HtmlPage in reading order, and the page is flushed once at the end. Markup
 * and fixed names go through put, while text that comes from the logs goes through putText or
 * putFileName. Log indexes tie the parts together: the same index selects the log, its check and
 * its anchor.
 */
#include "reports/cross_check_html.h"

#include <string>
#include <string_view>

#include "model/flag_kinds.h"
#include "reports/html_page.h"
#include "reports/html_text.h"
#include "telvor/version.h"

namespace telvor {

namespace {

// The row's next cell, right-aligned, holding the count.
void putCountCell(HtmlPage& page, Count count) {
  // Closes the cell before it and leaves its own open, so the caller must have a cell open already
  // and must close the last one with the row.
  put(page, "</td><td class=\"n\">");
  putCount(page, count);
}

// The class names here are used by the markup below: n for number cells, unread for logs that were
// not checked, more for the line after a shortened list.
const char* const kStyle = R"(<style>
body { font-family: system-ui, sans-serif; margin: 1.5rem; color: #222; }
table { border-collapse: collapse; margin: 0.5rem 0 1.5rem; }
th, td { border: 1px solid #ccc; padding: 0.15rem 0.45rem; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
tr.unread td { color: #a00; }
.more { color: #555; font-style: italic; }
</style>
)";

void putMore(HtmlPage& page, Count more, std::string_view where) {
  // Callers may pass a plain difference, which is zero or negative when the whole list fitted.
  if (more <= 0) return;
  put(page, "<p class=\"more\">and ");
  putCount(page, more);
  put(page, " more: see ");
  put(page, where);
  put(page, "</p>\n");
}

void putLogTable(HtmlPage& page, const CrossReportInput& input) {
  put(page,
      "<h2>Logs by checked score</h2>\n<table>\n<tr><th>Rank</th><th>Call</th><th>File</th>"
      "<th class=\"n\">QSOs</th><th class=\"n\">Credited</th><th class=\"n\">%</th>");
  for (int v = 0; v < kVerdictCount; ++v) {
    put(page, "<th class=\"n\">");
    put(page, verdictName(static_cast<Verdict>(v)));
    put(page, "</th>");
  }
  put(page, "<th class=\"n\">Claimed</th><th class=\"n\">Checked</th></tr>\n");
  Count rank = 0;
  Count rows = 0;
  const std::vector<std::size_t> order = logsByCheckedScore(input);
  for (const std::size_t l : order) {
    // Rows count unreadable logs too, while rank counts only the checked ones. The order puts
    // unreadable logs last, so the limit drops them first.
    if (++rows > kMostPageRows) break;
    const ContestLog& log = input.logs[l];
    if (!log.readable) {
      put(page, "<tr class=\"unread\"><td>-</td><td>");
      putText(page, log.call);
      put(page, "</td><td>");
      putFileName(page, log.file);
      // The span covers QSOs, Credited, the percentage, one column for each verdict and the two
      // scores: 3 + 12 + 2 = 17. It has to change along with kVerdictCount.
      put(page, "</td><td colspan=\"17\">not checked: ");
      putText(page, log.problem);
      put(page, "</td></tr>\n");
      continue;
    }
    const LogCheck& check = input.check.logs[l];
    const auto qsos = static_cast<Count>(log.qsos.size());
    put(page, "<tr><td class=\"n\">");
    putCount(page, ++rank);
    // The link carries the log's index in input.logs, not its rank, because putVerdicts builds the
    // heading's id from that same index.
    put(page, "</td><td><a href=\"#log");
    putCount(page, static_cast<Count>(l));
    put(page, "\">");
    putText(page, log.call);
    put(page, "</a></td><td>");
    putFileName(page, log.file);
    putCountCell(page, qsos);
    putCountCell(page, check.credited);
    put(page, "</td><td class=\"n\">");
    put(page, crossPercent(check.credited, qsos));
    for (const Count count : check.counts) {
      putCountCell(page, count);
    }
    putCountCell(page, log.claimedScore);
    putCountCell(page, check.checkedScore);
    put(page, "</td></tr>\n");
  }
  put(page, "</table>\n");
  // The number of logs left out is the full order less the limit, unreadable logs included.
  putMore(page, static_cast<Count>(order.size()) - kMostPageRows, "the .txt and .json reports");
}

// The shares are of all QSOs in the checked logs. A QSO can carry several verdicts or none, so the
// column need not add up to 100.
void putErrorRates(HtmlPage& page, const ContestTotals& totals) {
  put(page,
      "<h2>Error rates of the contest</h2>\n<table>\n<tr><th>Verdict</th>"
      "<th class=\"n\">QSOs</th><th class=\"n\">% of all QSOs</th></tr>\n");
  for (int v = 0; v < kVerdictCount; ++v) {
    const Count count = totals.counts[static_cast<std::size_t>(v)];
    put(page, "<tr><td>");
    put(page, verdictName(static_cast<Verdict>(v)));
    putCountCell(page, count);
    put(page, "</td><td class=\"n\">");
    put(page, crossPercent(count, totals.qsos));
    put(page, "</td></tr>\n");
  }
  put(page, "</table>\n");
}

// Each log's QSOs with a verdict, all logs' rows together at most kMostPageRows.
void putVerdicts(HtmlPage& page, const CrossReportInput& input) {
  put(page, "<h2>Verdicts of each log</h2>\n");
  Count listed = 0;
  Count more = 0;
  for (std::size_t l = 0; l < input.logs.size(); ++l) {
    const ContestLog& log = input.logs[l];
    if (!log.readable) continue;
    const LogCheck& check = input.check.logs[l];
    bool opened = false;
    // Results and QSOs are matched by position, and the loop stops at the shorter of the two
    // lists, so neither is read past its end.
    for (std::size_t i = 0; i < check.qsos.size() && i < log.qsos.size(); ++i) {
      const QsoCheck& result = check.qsos[i];
      if (result.verdicts == 0) continue;
      // Past the limit the loops go on without writing, because the closing line needs the exact
      // number of verdict rows left out.
      if (listed >= kMostPageRows) {
        ++more;
        continue;
      }
      // The heading and the table are opened at the first row to be written, so a log without
      // verdicts, or one reached after the limit, leaves no empty table. opened also decides
      // whether there is a table to close.
      if (!opened) {
        put(page, "<h3 id=\"log");
        putCount(page, static_cast<Count>(l));
        put(page, "\">");
        putText(page, log.call);
        put(page, " \xc2\xb7 ");
        putFileName(page, log.file);
        put(page,
            "</h3>\n<table>\n<tr><th class=\"n\">QSO</th><th class=\"n\">Line</th>"
            "<th>Band</th><th>Mode</th><th>Time</th><th>Call</th><th>Verdicts</th>"
            "<th>Partner</th><th class=\"n\">Min off</th></tr>\n");
        opened = true;
      }
      ++listed;
      const CrossQso& qso = log.qsos[i];
      put(page, "<tr><td class=\"n\">");
      putCount(page, qso.qso);
      putCountCell(page, qso.place);
      put(page, "</td><td>");
      put(page, crossBandName(qso));
      put(page, "</td><td>");
      put(page, crossModeName(qso));
      put(page, "</td><td>");
      putText(page, crossQsoTime(qso));
      put(page, "</td><td>");
      putText(page, qso.call);
      put(page, "</td><td>");
      bool first = true;
      for (int v = 0; v < kVerdictCount; ++v) {
        // The verdicts are bits of one value, so a QSO can list several names, separated by
        // blanks.
        if (!hasVerdict(result.verdicts, static_cast<Verdict>(v))) continue;
        if (!first) put(page, " ");
        put(page, verdictName(static_cast<Verdict>(v)));
        first = false;
      }
      put(page, "</td><td>");
      // With a partner, putCountCell closes the Partner cell and opens the one for the minutes.
      // Without one, the other branch opens that cell empty, so both kinds of row have nine cells.
      if (result.partner) {
        const ContestLog& other = input.logs[result.partner->log];
        putText(page, other.call);
        put(page, " line ");
        putCount(page, other.qsos[result.partner->qso].place);
        putCountCell(page, result.minutesOff);
      } else {
        put(page, "</td><td>");
      }
      put(page, "</td></tr>\n");
    }
    if (opened) put(page, "</table>\n");
  }
  putMore(page, more, "each log's .ubn report and the .json report");
}

}  // namespace

void writeCrossCheckHtml(ReportFile& report, const CrossReportInput& input) {
  HtmlPage page{report, {}};
  const ContestTotals totals = contestTotals(input);
  put(page, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  put(page, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  put(page, "<meta name=\"generator\" content=\"telvor ");
  put(page, kVersionText);
  put(page, "\">\n<title>Cross-check</title>\n");
  put(page, kStyle);
  put(page, "</head>\n<body>\n<h1>Cross-check of ");
  putCount(page, totals.logsChecked);
  put(page, " logs</h1>\n<p>");
  putCount(page, totals.qsos);
  put(page, " QSOs, ");
  putCount(page, input.check.qsosMatched);
  put(page, " matched with another log, ");
  putCount(page, totals.credited);
  put(page, " credited (");
  put(page, crossPercent(totals.credited, totals.qsos));
  put(page, " %)");
  if (totals.logsNotChecked > 0) {
    put(page, "; ");
    putCount(page, totals.logsNotChecked);
    put(page, " logs could not be checked");
  }
  put(page, ".</p>\n");
  putLogTable(page, input);
  putErrorRates(page, totals);
  putVerdicts(page, input);
  put(page, "</body>\n</html>\n");
  // This has to be the last step, since text gathered in the page may not have reached the report
  // yet.
  flushPage(page);
}

}  // namespace telvor
