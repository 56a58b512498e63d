#include "reports/check_list.h"

#include <gtest/gtest.h>

#include <string>

#include "model/run_settings.h"
#include "report_text.h"

namespace telvor {
namespace {

const char* const kTitle = "                          Multi Band(s) Check List\n";

std::string checkList(const StationsInOrder& stations, const RunSettings& settings = {}) {
  return renderReport(
      [&](ReportFile& report) { writeCheckList(report, stations.span(), settings.rankByQsos); });
}

TEST(CheckList, TwoGroupsWithAContinuationLine) {
  StationsInOrder stations;
  stations.add("QQ1AAA", 3, 4);
  stations.add("QQ2BBB/1", 3, 3);
  for (const char* call : {"QQ3CCC", "QQ4DDD", "QQ5EEE", "QQ6FFF", "QQ7GGG", "QQ8HHH", "QQ9JJJ"})
    stations.add(call, 2, 2);
  EXPECT_EQ(
      checkList(stations),
      withCrLf(std::string(kTitle) +
               "\n"
               "[  3 Bands] QQ1AAA     QQ2BBB/1   \n"
               "[  2 Bands] QQ3CCC     QQ4DDD     QQ5EEE     QQ6FFF     QQ7GGG     QQ8HHH     \n"
               "            QQ9JJJ     \n"
               "\n"));
}

TEST(CheckList, FullLastLineIsFollowedByTwoEmptyLines) {
  StationsInOrder stations;
  for (const char* call : {"QQ1A", "QQ1B", "QQ1C", "QQ1D", "QQ1E", "QQ1F"})
    stations.add(call, 2, 2);
  EXPECT_EQ(
      checkList(stations),
      withCrLf(std::string(kTitle) +
               "\n"
               "[  2 Bands] QQ1A       QQ1B       QQ1C       QQ1D       QQ1E       QQ1F       \n"
               "\n"
               "\n"));
}

TEST(CheckList, ThirteenthCallOpensASecondContinuationLine) {
  StationsInOrder stations;
  for (int i = 0; i < 13; ++i) stations.add(("QQ" + std::to_string(10 + i)).c_str(), 2, 2);
  EXPECT_EQ(
      checkList(stations),
      withCrLf(std::string(kTitle) +
               "\n"
               "[  2 Bands] QQ10       QQ11       QQ12       QQ13       QQ14       QQ15       \n"
               "            QQ16       QQ17       QQ18       QQ19       QQ20       QQ21       \n"
               "            QQ22       \n"
               "\n"));
}

TEST(CheckList, UnflaggedStationsNeitherOpenNorSplitAGroup) {
  StationsInOrder stations;
  // The first station of the list missed the minimums; its count still starts the groups.
  stations.add("QQ0TOP", 4, 1).onCheckList = 0;
  stations.add("QQ1AAA", 3, 3);
  stations.add("QQ1BBB", 3, 1).onCheckList = 0;
  stations.add("QQ1CCC", 3, 3);
  stations.add("QQ2AAA", 2, 2);
  stations.add("QQ9ZZZ", 1, 1).onCheckList = 0;
  EXPECT_EQ(checkList(stations),
            withCrLf(std::string(kTitle) + "\n"
                                           "[  3 Bands] QQ1AAA     QQ1CCC     \n"
                                           "[  2 Bands] QQ2AAA     \n"
                                           "\n"));
}

TEST(CheckList, RankedByQsosWithCountsOneAndAboveNinetyNine) {
  StationsInOrder stations;
  stations.add("QQ1AAA", 2, 100);
  stations.add("QQ2BBB", 1, 12);
  stations.add("QQ3CCC", 1, 1);
  RunSettings settings;
  settings.rankByQsos = 1;
  EXPECT_EQ(checkList(stations, settings),
            withCrLf(std::string(kTitle) + "\n"
                                           "[ 100 Times] QQ1AAA     \n"
                                           "[ 12 Times] QQ2BBB     \n"
                                           "[  1 Time ] QQ3CCC     \n"
                                           "\n"));
}

TEST(CheckList, StationIsListedByItsLoggedCall) {
  StationsInOrder stations;
  // The call field of the first QSO, not the reduced call of the later ones.
  StationRecord& station = stations.add("QQ1AAA/P", 2, 2);
  std::strcpy(station.call, "QQ1AAA");
  EXPECT_EQ(checkList(stations), withCrLf(std::string(kTitle) + "\n"
                                                                "[  2 Bands] QQ1AAA/P   \n"
                                                                "\n"));
}

}  // namespace
}  // namespace telvor
