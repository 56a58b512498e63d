// How many edits one call is from another: a character changed, added or dropped, or two
// neighbours swapped, each one edit.
#pragma once

#include <string_view>

namespace telvor {

// The longest call the busted-call search compares; a longer one is no call anyone copies.
inline constexpr std::size_t kLongestComparedCall = 20;

// The edits from `a` to `b`, or most + 1 when they are more than `most` apart (or either is
// longer than kLongestComparedCall).
int callEdits(std::string_view a, std::string_view b, int most);

}  // namespace telvor
