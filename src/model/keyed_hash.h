// A hash of short keys under a secret drawn once per run from the system's random source: a
// table keyed by it cannot be crowded by input made for it, since nobody outside the run knows
// which keys land near each other. Cheap enough for a look-up per QSO: two multiplications of
// 64 by 64 bits, each folded to 64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace telvor {

// The secret of a hash: four random words, the last two odd.
struct HashKey {
  std::uint64_t words[4] = {};
};

// Four words from getrandom; where the kernel cannot give them at once, from the clock, the
// process and an address, which still differ from run to run.
HashKey randomHashKey();

// The full product of two words, its halves folded into one: every bit of either word reaches
// nearly every bit of the result.
inline std::uint64_t foldedProduct(std::uint64_t a, std::uint64_t b) {
  __extension__ using Wide = unsigned __int128;
  const Wide product = Wide{a} * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// The hash of a key of two words (sixteen bytes).
inline std::uint64_t keyedHash(const HashKey& key, std::uint64_t low, std::uint64_t high) {
  return foldedProduct(foldedProduct(low ^ key.words[0], high ^ key.words[1]) ^ key.words[2],
                       key.words[3]);
}

// The hash of a key of any length: its bytes eight at a time, the length mixed in, so that
// keys that differ only by trailing NULs differ.
std::uint64_t keyedHash(const HashKey& key, std::string_view bytes);

}  // namespace telvor
