/*
 * Folds a text eight bytes at a time into a 64-bit state begun from seed and length, with the seed
 * mixed in once more at the end.
 */
#include "crosscheck/seeded_hash.h"

#include <cstring>
#include <random>

namespace telvor {

std::uint64_t drawHashSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::uint64_t seededTextHash(std::string_view text, std::uint64_t seed) {
  std::uint64_t hash = seed ^ (text.size() * 0x9E3779B97F4A7C15ull);
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  }
  // The last bytes, fewer than eight, are padded with zeros; the length in the starting state sets
  // "a" apart from "a" and a zero byte.
  std::uint64_t tail = 0;
  if (at < text.size()) std::memcpy(&tail, text.data() + at, text.size() - at);
  hash = (hash ^ tail) * 0x94D049BB133111EBull;
  hash ^= hash >> 29;
  hash = (hash ^ seed) * 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 32);
}

}  // namespace telvor
