/*
 * Draws the key of a run and hashes byte strings under it, by chaining the two-word keyedHash of
 * the header. Hashes agree only under the same key, so a table has to keep the one it was filled
 * with.
 */
#include "model/keyed_hash.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace telvor {

namespace {

// A word of the fallback stirred: the finalizer of splitmix64.
std::uint64_t stir(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

bool fromKernel(HashKey& key) {
  char* into = reinterpret_cast<char*>(key.words);
  std::size_t left = sizeof key.words;
  while (left > 0) {
    // May give fewer bytes than asked for, hence the loop.
    const ssize_t got = getrandom(into, left, GRND_NONBLOCK);
    if (got <= 0) return false;  // EINTR, EAGAIN before the pool is ready, ENOSYS: the fallback
    into += got;
    left -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

HashKey randomHashKey() {
  HashKey key;
  if (!fromKernel(key)) {
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::uint64_t seed =
        now ^ (static_cast<std::uint64_t>(getpid()) << 32) ^ reinterpret_cast<std::uintptr_t>(&key);
    // Overwrites all four words, also those a failed fromKernel had filled; each word seeds the
    // next.
    for (std::uint64_t& word : key.words) word = seed = stir(seed);
  }
  key.words[2] |= 1;
  // Odd, so never zero: a zero factor in the last product would make every hash 0.
  key.words[3] |= 1;
  return key;
}

std::uint64_t keyedHash(const HashKey& key, std::string_view bytes) {
  std::uint64_t hash = keyedHash(key, bytes.size(), 0);
  for (std::size_t at = 0; at < bytes.size();) {
    // Zeroes fill a short last block: 20 bytes hash as 16, then 4 and 12 zeroes.
    std::uint64_t words[2] = {};
    const std::size_t take = std::min(bytes.size() - at, sizeof words);
    std::memcpy(words, bytes.data() + at, take);
    at += take;
    hash = keyedHash(key, words[0] ^ hash, words[1]);
  }
  return hash;
}

}  // namespace telvor
