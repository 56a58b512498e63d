/*
 * Writes the per-band table and the score line in two fixed-width layouts, and turns ratios and
 * shares into the five-column texts that the rows are built from. Both report writers go the same
 * way: header, a row for each band with QSOs, the total row from the table's kTotalEntry, then the
 * score line. The figures arrive ready in the BandStatsTable, and nothing is kept between calls.
 * The field widths add up to the 73 or 78 columns of a line, so a change to one shifts what stands
 * after it.
 */
#include "reports/band_info.h"

#include <cstdio>
#include <string>

#include "model/band_table.h"
#include "reports/figure_text.h"
#include "tally/band_stats.h"

namespace telvor {

namespace {

// The band label of the total row.
constexpr std::uint8_t kTotalLabel = 99;

enum class BandInfoLayout { current, old };

// The sum of the fields in writeBandRow: label 7, QSOs 6, four modes 24, points and multipliers
// 17, three figures with their gaps 19.
constexpr std::size_t kRowWidth = 73;     // a line of the current layout
// The sum in writeOldBandRow: label 7, QSOs 6, four modes 20, points and multipliers 16, five
// figures with their gaps 29.
constexpr std::size_t kOldRowWidth = 78;  // a line of the old layout

// The bands with QSOs, in band order: the main bands, and the extra ones with -W.
template <typename WriteBand>
void forEachListedBand(const BandStatsTable& table, const RunSettings& settings, WriteBand write) {
  const int bands = reportedBandCount(settings.extraBands);
  bool first = true;
  for (int band = 0; band < bands; ++band) {
    if (table[static_cast<std::size_t>(band)].qsos == 0) continue;
    // first marks the first band written, not band 0, so it still reaches the caller when the
    // lowest bands have no QSOs and are skipped.
    write(static_cast<std::uint8_t>(band), first);
    first = false;
  }
}

void writeRatio(ReportFile& report, float value, Count flag) {
  reportWrite(report, ratioText(value, flag));
}

void writeShare(ReportFile& report, float value, Count flag, bool percent) {
  reportWrite(report, shareText(value, flag, percent));
}

void writeRuleLine(ReportFile& report, bool doubleRule) {
  reportPrintf(report, "%s\n", std::string(kRowWidth, doubleRule ? '=' : '-').c_str());
}

void writeDashLine(ReportFile& report) {
  reportPrintf(report, "%s\n", std::string(kOldRowWidth, '-').c_str());
}

void writeBandLabel(ReportFile& report, std::uint8_t band) {
  // The total's label 99 is not a band index, so it has to be caught before the lookup in kBands.
  if (band == kTotalLabel) reportPrintf(report, " Total ");
  else reportPrintf(report, "%s%sHz", kBands[band].label, band == kGigahertzBand ? "G" : "M");
}

void writeBandInfoHeader(ReportFile& report) {
  reportPrintf(report, "Band information\n\n");
  reportPrintf(report, "         QSOs   CW   SSB    FM    AM    Points Multi");
  reportPrintf(report, "   P/M  Q/M.M/Q ratio\n");
}

void writeOldBandInfoHeader(ReportFile& report) {
  reportPrintf(report, "Band information\n");
  reportPrintf(report, "        QSOs   CW   SSB  FM   AM   Points  Mult   ");
  reportPrintf(report, "P/M   Q/M   M/Q   CW   Ratio\n");
}

void writeBandRow(ReportFile& report, const BandStats& stats, const RunSettings& settings) {
  reportPrintf(report, "  %4ld", stats.qsos);
  for (Count modeQsos : stats.modeQsos) reportPrintf(report, "  %4ld", modeQsos);
  reportPrintf(report, "  %7ld  %4ld  ", stats.points, stats.multis);
  writeRatio(report, stats.pointsPerMulti, stats.points);
  reportPrintf(report, "  ");
  writeRatio(report, stats.qsosPerMulti, stats.qsos);
  reportPrintf(report, "  ");
  // The constant flag 1 keeps a share of zero as a figure instead of a dash.
  writeShare(report, stats.bandShare, 1, settings.showPercent);
  reportPrintf(report, "\n");

  // The second line puts each mode's share under its count: 13 blanks, a space and five columns
  // end at column 19, where the first mode count above ends too.
  reportPrintf(report, "             ");
  for (int mode = 0; mode < kModePositions; ++mode) {
    reportPrintf(report, " ");
    writeShare(report, stats.modeShare[mode], stats.modeQsos[mode], settings.showPercent);
  }
  // These blanks lead from column 37 to 61, so that multipliers per QSO stand right under QSOs per
  // multiplier. That figure stays a fraction whatever showPercent says.
  reportPrintf(report, "                        ");
  writeShare(report, stats.multisPerQso, stats.qsos, false);
  reportPrintf(report, "       \n");
}

void writeOldBandRow(ReportFile& report, const BandStats& stats, const RunSettings& settings) {
  reportPrintf(report, " %4ld ", stats.qsos);
  for (Count modeQsos : stats.modeQsos) reportPrintf(report, " %4ld", modeQsos);
  reportPrintf(report, " %7ld  %4ld  ", stats.points, stats.multis);
  writeRatio(report, stats.pointsPerMulti, stats.points);
  reportPrintf(report, " ");
  writeRatio(report, stats.qsosPerMulti, stats.qsos);
  reportPrintf(report, " ");
  writeShare(report, stats.multisPerQso, stats.qsos, false);
  reportPrintf(report, " ");
  // The CW share shows 0.0 percent rather than a dash on a band without CW.
  writeShare(report, stats.modeShare[modePosition(kModeCw)], 1, settings.showPercent);
  reportPrintf(report, " ");
  writeShare(report, stats.bandShare, 1, settings.showPercent);
  reportPrintf(report, "\n");
}

// The line ends flush with the rows as long as the numbers fit their fields: 6 + 19 + 13 + 12 + 23
// = 73 columns in the current layout, and 4 + 19 + 20 + 12 + 23 = 78 in the old one with phone
// QSOs.
void writeScoreLine(ReportFile& report, const BandStats& total, const RunSettings& settings,
                    BandInfoLayout layout) {
  const Count cw = total.modeQsos[modePosition(kModeCw)];
  const Count phone = phoneQsos(total);
  const long score = totalScore(total, settings.rateFactor);
  if (layout == BandInfoLayout::current) {
    reportPrintf(report, "      ");
    if (phone != 0) {
      reportPrintf(report, "CW/Phone ");
      reportPrintf(report, "%4ld/", cw);
      reportPrintf(report, " ");
      reportPrintf(report, "%4ld", phone);
    } else {
      // Padded to the 19 columns of the CW/Phone split, so the rate stands in the same place
      // either way.
      reportPrintf(report, "CW Only  %4ld", cw);
      reportPrintf(report, " ");
      reportPrintf(report, "     ");
    }
    reportPrintf(report, "             ");
    reportPrintf(report, "Rate * %1d    ", settings.rateFactor);
  } else {
    reportPrintf(report, "    ");
    if (phone != 0) {
      reportPrintf(report, "CW/Phone ");
      reportPrintf(report, " ");
      reportPrintf(report, "%4ld/", cw);
      reportPrintf(report, "%4ld", phone);
    } else {
      // One column shorter than the split: what follows stands one column further left.
      reportPrintf(report, "CW Only  %4ld", cw);
      reportPrintf(report, "     ");
    }
    reportPrintf(report, "             ");
    reportPrintf(report, "       ");
    reportPrintf(report, "Rate  *%1d    ", settings.rateFactor);
  }
  reportPrintf(report, "Total score: %10ld\n", score);
}

}  // namespace

namespace {

// A figure in the five columns of the .ifo, right-aligned; its dash in the middle.
std::string inColumns(std::string figure) {
  if (figure == "-") return "  -  ";
  // A figure of four characters such as 12.5 gets one leading blank. One longer than five goes out
  // uncut and widens its row.
  if (figure.size() < 5) figure.insert(0, 5 - figure.size(), ' ');
  return figure;
}

}  // namespace

std::string ratioText(float value, Count flag) { return inColumns(ratioFigure(value, flag)); }

std::string shareText(float value, Count flag, bool percent) {
  return inColumns(shareFigure(value, flag, percent));
}

void writeBandInfo(ReportFile& report, const BandStatsTable& table, const RunSettings& settings) {
  writeBandInfoHeader(report);
  forEachListedBand(table, settings, [&](std::uint8_t band, bool first) {
    // The double rule stands above the first band and single rules between bands. If no band is
    // listed, only the double rule above the total remains.
    writeRuleLine(report, first);
    writeBandLabel(report, band);
    writeBandRow(report, table[band], settings);
  });
  writeRuleLine(report, true);
  // The total has two constants that must not be swapped: kTotalLabel picks the text, kTotalEntry
  // the table entry.
  writeBandLabel(report, kTotalLabel);
  writeBandRow(report, table[kTotalEntry], settings);
  writeScoreLine(report, table[kTotalEntry], settings, BandInfoLayout::current);
  reportPrintf(report, "\n");
}

void writeOldBandInfo(ReportFile& report, const BandStatsTable& table,
                      const RunSettings& settings) {
  writeOldBandInfoHeader(report);
  writeDashLine(report);
  forEachListedBand(table, settings, [&](std::uint8_t band, bool) {
    writeBandLabel(report, band);
    writeOldBandRow(report, table[band], settings);
  });
  writeDashLine(report);
  writeBandLabel(report, kTotalLabel);
  writeOldBandRow(report, table[kTotalEntry], settings);
  writeScoreLine(report, table[kTotalEntry], settings, BandInfoLayout::old);
  reportPrintf(report, "\n");
}

}  // namespace telvor
