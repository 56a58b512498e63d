#include "crosscheck/call_edits.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace telvor {

int callEdits(std::string_view a, std::string_view b, int most) {
  const int beyond = most + 1;
  if (a.size() > kLongestComparedCall || b.size() > kLongestComparedCall) return beyond;
  const int rows = static_cast<int>(a.size());
  const int columns = static_cast<int>(b.size());
  if (std::abs(rows - columns) > most) return beyond;
  // Three rows of the table of edits between the beginnings of the two calls: two back, for
  // a swap of neighbours, the one before and the one being filled.
  constexpr int kWidth = static_cast<int>(kLongestComparedCall) + 1;
  std::array<int, kWidth> twoBack{};
  std::array<int, kWidth> previous{};
  std::array<int, kWidth> current{};
  for (int j = 0; j <= columns; ++j) previous[static_cast<std::size_t>(j)] = j;
  for (int i = 1; i <= rows; ++i) {
    current[0] = i;
    int rowBest = i;
    for (int j = 1; j <= columns; ++j) {
      const auto at = static_cast<std::size_t>(j);
      const bool same = a[static_cast<std::size_t>(i - 1)] == b[at - 1];
      int edits =
          std::min({previous[at] + 1, current[at - 1] + 1, previous[at - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && a[static_cast<std::size_t>(i - 1)] == b[at - 2] &&
          a[static_cast<std::size_t>(i - 2)] == b[at - 1])
        edits = std::min(edits, twoBack[at - 2] + 1);
      current[at] = edits;
      rowBest = std::min(rowBest, edits);
    }
    // Every later row is at least the best of this one: nothing closer can follow.
    if (rowBest > most) return beyond;
    twoBack = previous;
    previous = current;
  }
  return std::min(previous[static_cast<std::size_t>(columns)], beyond);
}

}  // namespace telvor
