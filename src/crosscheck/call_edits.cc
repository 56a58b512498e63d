#include "crosscheck/call_edits.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace telvor {

int callEdits(std::string_view a, std::string_view b, int most) {
  const int beyond = most + 1;
  if (a.size() > kLongestComparedCall || b.size() > kLongestComparedCall) return beyond;
  // What the two calls share at their beginning and their end takes no edit.
  while (!a.empty() && !b.empty() && a.front() == b.front()) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  while (!a.empty() && !b.empty() && a.back() == b.back()) {
    a.remove_suffix(1);
    b.remove_suffix(1);
  }
  const int rows = static_cast<int>(a.size());
  const int columns = static_cast<int>(b.size());
  if (std::abs(rows - columns) > most) return beyond;
  if (rows == 0 || columns == 0) return std::max(rows, columns);
  // Three rows of the table of edits between the beginnings of the two calls: two back, for
  // a swap of neighbours, the one before and the one being filled.
  constexpr std::size_t kWidth = kLongestComparedCall + 1;
  std::array<std::array<int, kWidth>, 3> table{};
  std::array<int, kWidth>* twoBack = &table[0];
  std::array<int, kWidth>* previous = &table[1];
  std::array<int, kWidth>* current = &table[2];
  for (int j = 0; j <= columns; ++j) (*previous)[static_cast<std::size_t>(j)] = j;
  for (int i = 1; i <= rows; ++i) {
    const char here = a[static_cast<std::size_t>(i - 1)];
    (*current)[0] = i;
    int rowBest = i;
    for (std::size_t j = 1; j <= static_cast<std::size_t>(columns); ++j) {
      int edits = std::min({(*previous)[j] + 1, (*current)[j - 1] + 1,
                            (*previous)[j - 1] + (here == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && here == b[j - 2] && a[static_cast<std::size_t>(i - 2)] == b[j - 1])
        edits = std::min(edits, (*twoBack)[j - 2] + 1);
      (*current)[j] = edits;
      rowBest = std::min(rowBest, edits);
    }
    // Every later row is at least the best of this one: nothing closer can follow.
    if (rowBest > most) return beyond;
    std::swap(twoBack, previous);
    std::swap(previous, current);
  }
  return std::min((*previous)[static_cast<std::size_t>(columns)], beyond);
}

}  // namespace telvor
