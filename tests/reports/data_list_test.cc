/*
 * Stations are listed one per row, with a cell for each band that names the modes worked there.
 * The first test goes through the cell texts alone; the second builds station records, sets the
 * switches in RunSettings and compares the complete report of writeDataList. Groups follow the
 * band count or, when ranked by QSOs, the QSO count, and the rows then show the other of the two.
 */
#include "reports/data_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/band_table.h"
#include "support/report_text.h"

namespace telvor {
namespace {

const char* const kTitle = "                    Multi Band(s) Data List\n\n";

// Plain cells tell only CW, phone or both. In the other form the highest phone bit wins, AM before
// FM before SSB, and a CW bit turns the cell into "c" and that mode's letter: 7 is CW, SSB and FM,
// so "cf", while 6 lacks CW and reads "FM".
TEST(ModeCellText, EveryCombinationOfModeBitsInBothForms) {
  struct Case {
    int bits;
    const char* plain;
    const char* phoneModes;
  };
  // CW 1, SSB 2, FM 4, AM 8.
  const Case cases[] = {
      {0, "--", "--"},  {1, "CW", "CW"},  {2, "Ph", "Sb"},  {3, "Mx", "cs"},
      {4, "Ph", "FM"},  {5, "Mx", "cf"},  {6, "Ph", "FM"},  {7, "Mx", "cf"},
      {8, "Ph", "AM"},  {9, "Mx", "ca"},  {10, "Ph", "AM"}, {11, "Mx", "ca"},
      {12, "Ph", "AM"}, {13, "Mx", "ca"}, {14, "Ph", "AM"}, {15, "Mx", "ca"},
  };
  for (const Case& c : cases) {
    const auto bits = static_cast<std::uint8_t>(c.bits);
    EXPECT_STREQ(modeCellText(bits, false), c.plain) << "bits " << c.bits;
    EXPECT_STREQ(modeCellText(bits, true), c.phoneModes) << "bits " << c.bits;
  }
}

// The counts are not derived from modes, so a case may claim two bands and fill a single cell.
struct Listed {
  const char* call;
  Count bands;
  Count qsos;
  std::vector<std::pair<BandIndex, std::uint8_t>> modes;  // band index, mode bits
  bool onList = true;
};

// Three stations worked with CW and phone kept apart on one band.
const std::vector<Listed> kThreeStations = {
    {"QQ1AAA", 3, 4, {{1, kModeCw}, {2, kModeCw | kModeSsb}, {4, kModeSsb}}},  // 3.5, 7, 21 MHz
    {"QQ2BBB/1", 3, 3, {{1, kModeSsb}, {2, kModeCw}, {3, kModeCw}}},
    {"QQ3CCC", 2, 2, {{1, kModeCw}, {2, kModeCw}}},
};

// Columns follow the band index: "16" to "GH" are 0 to 12, and "75", "30", "17" and "13" are the
// extra bands 13 to 16. A count of one reads "1 Band" or "1 Time" with a blank for the missing
// "s", which keeps the columns in place. A count of 100 is wider than its two-digit field and
// moves the cells of its row one column to the right.
TEST(DataList, GroupsRowsAndCells) {
  struct Case {
    const char* what;
    std::vector<Listed> stations;
    bool showPhoneModes;
    bool rankByQsos;
    bool extraBands;
    const char* lines;  // after the title and its empty line
  };
  const Case cases[] = {
      {"groups with headings and one row per station", kThreeStations, false, false, false,
       "[  3 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
       " QQ1AAA       4 Times  -- CW Mx -- Ph -- -- -- -- -- -- -- --\n"
       " QQ2BBB/1     3 Times  -- Ph CW CW -- -- -- -- -- -- -- -- --\n"
       "\n"
       "[  2 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
       " QQ3CCC       2 Times  -- CW CW -- -- -- -- -- -- -- -- -- --\n"
       "\n"},
      {"the phone modes named in the cells", kThreeStations, true, false, false,
       "[  3 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
       " QQ1AAA       4 Times  -- CW cs -- Sb -- -- -- -- -- -- -- --\n"
       " QQ2BBB/1     3 Times  -- Sb CW CW -- -- -- -- -- -- -- -- --\n"
       "\n"
       "[  2 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
       " QQ3CCC       2 Times  -- CW CW -- -- -- -- -- -- -- -- -- --\n"
       "\n"},
      {"ranked by QSOs: the labels swap, a count of one keeps the columns",
       {{"QQ1AAA", 3, 12, {{0, kModeCw}, {6, kModeFm}, {12, kModeSsb | kModeAm}}},
        {"QQ2BBB", 1, 1, {{7, kModeFm}}}},
       false,
       true,
       false,
       "[ 12 Times]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
       " QQ1AAA       3 Bands  CW -- -- -- -- -- Ph -- -- -- -- -- Ph\n"
       "\n"
       "[  1 Time ]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
       " QQ2BBB       1 Band   -- -- -- -- -- -- -- Ph -- -- -- -- --\n"
       "\n"},
      {"the extra bands add four columns",
       {{"QQ1AAA", 2, 2, {{12, kModeCw}, {15, kModeSsb}}}},  // 10 GHz, 18 MHz
       false,
       false,
       true,
       "[  2 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH 75 30 17 13\n"
       " QQ1AAA       2 Times  -- -- -- -- -- -- -- -- -- -- -- -- CW -- -- Ph --\n"
       "\n"},
      {"without the extra bands their cells are not shown, whatever the station holds",
       {{"QQ1AAA", 2, 2, {{12, kModeCw}, {15, kModeSsb}}}},
       false,
       false,
       false,
       "[  2 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
       " QQ1AAA       2 Times  -- -- -- -- -- -- -- -- -- -- -- -- CW\n"
       "\n"},
      {"stations not on the list make no heading and no row",
       {{"QQ0TOP", 4, 9, {}, false},
        {"QQ1AAA", 2, 2, {{3, kModeCw}}},
        {"QQ1BBB", 2, 2, {}, false},
        {"QQ1CCC", 2, 100, {{4, kModeCw}}},
        {"QQ9ZZZ", 1, 1, {}, false}},
       false,
       false,
       false,
       "[  2 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
       " QQ1AAA       2 Times  -- -- -- CW -- -- -- -- -- -- -- -- --\n"
       " QQ1CCC      100 Times  -- -- -- -- CW -- -- -- -- -- -- -- --\n"
       "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StationsInOrder stations;
    for (const Listed& listed : c.stations) {
      StationRecord& station = stations.add(listed.call, listed.bands, listed.qsos);
      // Set after add, so a station left off the list still sits in the span among the others. The
      // case with such stations shows that they neither open a heading nor split the group around
      // them.
      station.onDataList = listed.onList;
      // Bands not named here must come out as "--". Index 15 is filled in two cases, with and
      // without the extra bands, to show that the switch alone decides on its column.
      for (const auto& [band, bits] : listed.modes) station.bandModes[band] = bits;
    }
    RunSettings settings;
    settings.showPhoneModes = c.showPhoneModes;
    settings.rankByQsos = c.rankByQsos;
    settings.extraBands = c.extraBands;
    const std::string report =
        renderReport([&](ReportFile& file) { writeDataList(file, stations.span(), settings); });
    EXPECT_EQ(report, withCrLf(std::string(kTitle) + c.lines));
  }
}

}  // namespace
}  // namespace telvor
