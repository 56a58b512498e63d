/*
 * Stations are listed in groups under their band count or, when ranked by QSOs, their QSO count.
 * Each case builds its records in a StationsInOrder, whose span goes to writeCheckList, and the
 * complete report must match. Records are added in the order the report is to show them, with
 * equal counts side by side.
 */
#include "reports/check_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/report_text.h"

namespace telvor {
namespace {

const char* const kTitle = "                          Multi Band(s) Check List\n\n";

// bands and qsos are set freely, so a case can choose the figure that heads the group. reducedCall
// must not be null, as its first character is read.
struct Listed {
  std::string call;  // as logged
  Count bands;
  Count qsos;
  bool onList = true;
  const char* reducedCall = "";  // the call of the later QSOs, when set
};

// Bands and QSOs get the same count, so these calls form one group under either ranking.
std::vector<Listed> numbered(int first, int count, Count bands) {
  std::vector<Listed> calls;
  for (int i = first; i < first + count; ++i)
    calls.push_back({"QQ" + std::to_string(i), bands, bands});
  return calls;
}

// A line holds six calls, each padded to eleven columns. Thirteen calls therefore take lines of 6,
// 6 and 1, and exactly six leave an additional empty line. Headings pad the count to two digits,
// so 100 widens the bracket by one.
TEST(CheckList, GroupsLinesAndLabels) {
  struct Case {
    const char* what;
    std::vector<Listed> stations;
    bool rankByQsos;
    const char* lines;  // after the title and its empty line
  };
  std::vector<Listed> sevenInTwoLines = {{"QQ1AAA", 3, 4}, {"QQ2BBB/1", 3, 3}};
  for (const char* call : {"QQ3CCC", "QQ4DDD", "QQ5EEE", "QQ6FFF", "QQ7GGG", "QQ8HHH", "QQ9JJJ"})
    sevenInTwoLines.push_back({call, 2, 2});
  const Case cases[] = {
      {"two groups, the second with a continuation line", sevenInTwoLines, false,
       "[  3 Bands] QQ1AAA     QQ2BBB/1   \n"
       "[  2 Bands] QQ3CCC     QQ4DDD     QQ5EEE     QQ6FFF     QQ7GGG     QQ8HHH     \n"
       "            QQ9JJJ     \n"
       "\n"},
      {"a full last line is followed by two empty lines", numbered(1, 6, 2), false,
       "[  2 Bands] QQ1        QQ2        QQ3        QQ4        QQ5        QQ6        \n"
       "\n"
       "\n"},
      {"the thirteenth call opens a second continuation line", numbered(10, 13, 2), false,
       "[  2 Bands] QQ10       QQ11       QQ12       QQ13       QQ14       QQ15       \n"
       "            QQ16       QQ17       QQ18       QQ19       QQ20       QQ21       \n"
       "            QQ22       \n"
       "\n"},
      // The first station missed the minimums; its count still starts the groups.
      {"stations not on the list neither open nor split a group",
       {{"QQ0TOP", 4, 1, false},
        {"QQ1AAA", 3, 3},
        {"QQ1BBB", 3, 1, false},
        {"QQ1CCC", 3, 3},
        {"QQ2AAA", 2, 2},
        {"QQ9ZZZ", 1, 1, false}},
       false,
       "[  3 Bands] QQ1AAA     QQ1CCC     \n"
       "[  2 Bands] QQ2AAA     \n"
       "\n"},
      {"ranked by QSOs, with counts of one and above ninety-nine",
       {{"QQ1AAA", 2, 100}, {"QQ2BBB", 1, 12}, {"QQ3CCC", 1, 1}},
       true,
       "[ 100 Times] QQ1AAA     \n"
       "[ 12 Times] QQ2BBB     \n"
       "[  1 Time ] QQ3CCC     \n"
       "\n"},
      {"a station is listed by the call field of its first QSO",
       {{"QQ1AAA/P", 2, 2, true, "QQ1AAA"}},
       false,
       "[  2 Bands] QQ1AAA/P   \n"
       "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StationsInOrder stations;
    for (const Listed& listed : c.stations) {
      StationRecord& station = stations.add(listed.call.c_str(), listed.bands, listed.qsos);
      station.onCheckList = listed.onList;
      // Overwrites the call only after add has received the logged one, so the two differ and the
      // report shows which it prints.
      if (*listed.reducedCall != '\0') std::strcpy(station.call, listed.reducedCall);
    }
    const std::string report = renderReport(
        [&](ReportFile& file) { writeCheckList(file, stations.span(), c.rankByQsos); });
    EXPECT_EQ(report, withCrLf(std::string(kTitle) + c.lines));
  }
}

}  // namespace
}  // namespace telvor
