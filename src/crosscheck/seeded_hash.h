// The hash of a text keyed by a seed drawn for the run: texts crafted so that their hashes
// collide in one run collide in no other, and no index of the cross-check grows slow on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace telvor {

// A seed from the system's random source, drawn once per table.
std::uint64_t drawHashSeed();

std::uint64_t seededTextHash(std::string_view text, std::uint64_t seed);

struct SeededTextHash {
  std::uint64_t seed = drawHashSeed();
  std::size_t operator()(std::string_view text) const noexcept {
    return static_cast<std::size_t>(seededTextHash(text, seed));
  }
};

}  // namespace telvor
