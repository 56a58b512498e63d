#include "reports/data_list.h"

#include <gtest/gtest.h>

#include <string>

#include "model/band_table.h"
#include "report_text.h"

namespace telvor {
namespace {

const char* const kTitle = "                    Multi Band(s) Data List\n";
const char* const kBandNames = "16 80 40 20 15 10 06 02 43 12 24 56 GH";

std::string dataList(const StationsInOrder& stations, const RunSettings& settings = {}) {
  return renderReport(
      [&](ReportFile& report) { writeDataList(report, stations.span(), settings); });
}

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
    EXPECT_STREQ(modeCellText(bits, 0), c.plain) << "bits " << c.bits;
    EXPECT_STREQ(modeCellText(bits, 1), c.phoneModes) << "bits " << c.bits;
  }
}

// Three stations worked with CW and phone kept apart on one band.
void addThreeStations(StationsInOrder& stations) {
  StationRecord& first = stations.add("QQ1AAA", 3, 4);
  first.bandModes[1] = kModeCw;             // 3.5 MHz
  first.bandModes[2] = kModeCw | kModeSsb;  // 7 MHz
  first.bandModes[4] = kModeSsb;            // 21 MHz
  StationRecord& second = stations.add("QQ2BBB/1", 3, 3);
  second.bandModes[1] = kModeSsb;
  second.bandModes[2] = kModeCw;
  second.bandModes[3] = kModeCw;
  StationRecord& third = stations.add("QQ3CCC", 2, 2);
  third.bandModes[1] = kModeCw;
  third.bandModes[2] = kModeCw;
}

TEST(DataList, GroupsWithHeadingsAndOneRowPerStation) {
  StationsInOrder stations;
  addThreeStations(stations);
  EXPECT_EQ(dataList(stations),
            withCrLf(std::string(kTitle) +
                     "\n"
                     "[  3 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
                     " QQ1AAA       4 Times  -- CW Mx -- Ph -- -- -- -- -- -- -- --\n"
                     " QQ2BBB/1     3 Times  -- Ph CW CW -- -- -- -- -- -- -- -- --\n"
                     "\n"
                     "[  2 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
                     " QQ3CCC       2 Times  -- CW CW -- -- -- -- -- -- -- -- -- --\n"
                     "\n"));
}

TEST(DataList, PhoneModesNamedInTheCells) {
  StationsInOrder stations;
  addThreeStations(stations);
  RunSettings settings;
  settings.showPhoneModes = 1;
  const std::string text = dataList(stations, settings);
  EXPECT_NE(text.find(" QQ1AAA       4 Times  -- CW cs -- Sb -- -- -- -- -- -- -- --\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" QQ2BBB/1     3 Times  -- Sb CW CW -- -- -- -- -- -- -- -- --\r\n"),
            std::string::npos)
      << text;
}

TEST(DataList, RankedByQsosSwapsTheLabelsAndCountOneKeepsTheColumns) {
  StationsInOrder stations;
  StationRecord& busy = stations.add("QQ1AAA", 3, 12);
  busy.bandModes[0] = kModeCw;
  busy.bandModes[6] = kModeFm;
  busy.bandModes[12] = kModeSsb | kModeAm;
  StationRecord& once = stations.add("QQ2BBB", 1, 1);
  once.bandModes[7] = kModeFm;
  RunSettings settings;
  settings.rankByQsos = 1;
  EXPECT_EQ(dataList(stations, settings),
            withCrLf(std::string(kTitle) +
                     "\n"
                     "[ 12 Times]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
                     " QQ1AAA       3 Bands  CW -- -- -- -- -- Ph -- -- -- -- -- Ph\n"
                     "\n"
                     "[  1 Time ]            16 80 40 20 15 10 06 02 43 12 24 56 GH\n"
                     " QQ2BBB       1 Band   -- -- -- -- -- -- -- Ph -- -- -- -- --\n"
                     "\n"));
}

TEST(DataList, ExtraBandsAddFourColumns) {
  StationsInOrder stations;
  StationRecord& station = stations.add("QQ1AAA", 2, 2);
  station.bandModes[12] = kModeCw;
  station.bandModes[15] = kModeSsb;  // 18 MHz
  RunSettings settings;
  settings.extraBands = 1;
  EXPECT_EQ(dataList(stations, settings),
            withCrLf(std::string(kTitle) +
                     "\n"
                     "[  2 Bands]            16 80 40 20 15 10 06 02 43 12 24 56 GH 75 30 17 13\n"
                     " QQ1AAA       2 Times  -- -- -- -- -- -- -- -- -- -- -- -- CW -- -- Ph --\n"
                     "\n"));

  // Without the extra bands their cells are not shown, whatever the station holds.
  settings.extraBands = 0;
  EXPECT_EQ(dataList(stations, settings),
            withCrLf(std::string(kTitle) + "\n[  2 Bands]            " + kBandNames +
                     "\n QQ1AAA       2 Times  -- -- -- -- -- -- -- -- -- -- -- -- CW\n\n"));
}

TEST(DataList, UnflaggedStationsMakeNoHeadingAndNoRow) {
  StationsInOrder stations;
  stations.add("QQ0TOP", 4, 9).onDataList = 0;
  stations.add("QQ1AAA", 2, 2).bandModes[3] = kModeCw;
  stations.add("QQ1BBB", 2, 2).onDataList = 0;
  stations.add("QQ1CCC", 2, 100).bandModes[4] = kModeCw;
  stations.add("QQ9ZZZ", 1, 1).onDataList = 0;
  EXPECT_EQ(dataList(stations),
            withCrLf(std::string(kTitle) + "\n[  2 Bands]            " + kBandNames +
                     "\n"
                     " QQ1AAA       2 Times  -- -- -- CW -- -- -- -- -- -- -- -- --\n"
                     " QQ1CCC      100 Times  -- -- -- -- CW -- -- -- -- -- -- -- --\n"
                     "\n"));
}

}  // namespace
}  // namespace telvor
