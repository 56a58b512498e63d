/*
 * Checks that stations are counted separately for the two list flags, and that no stations give
 * two zeros.
 */
#include "tally/list_hits.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace telvor {
namespace {

TEST(CountListHits, EachListCountsItsOwnFlag) {
  // One station has both flags and one has neither; the differing totals, 3 and 2, would expose
  // swapped flags.
  const std::vector<std::pair<bool, bool>> flags = {
      {true, false}, {false, false}, {true, true}, {true, false}, {false, true}};
  std::vector<StationRecord> stations(flags.size());
  for (std::size_t i = 0; i < flags.size(); ++i) {
    stations[i].onCheckList = flags[i].first;
    stations[i].onDataList = flags[i].second;
  }
  const ListHits hits = countListHits(stations);
  EXPECT_EQ(hits.checkList, 3);
  EXPECT_EQ(hits.dataList, 2);
  const ListHits none = countListHits({});
  EXPECT_EQ(none.checkList, 0);
  EXPECT_EQ(none.dataList, 0);
}

}  // namespace
}  // namespace telvor
