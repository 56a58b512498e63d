// The generators' source of chance: a small one of our own, so that a seed gives the same logs
// and contests with every standard library (the std distributions are not specified bit for
// bit).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace telvor::bench {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // 0 to n - 1, for n >= 1.
  long below(long n) { return static_cast<long>(next() % static_cast<std::uint64_t>(n)); }

  // 0 (included) to 1 (excluded).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  bool chance(double p) { return unit() < p; }

  // An index into the weights, drawn in proportion to them.
  template <std::size_t N>
  std::size_t pick(const std::array<double, N>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    double x = unit() * total;
    for (std::size_t i = 0; i < N; ++i) {
      if (x < weights[i]) return i;
      x -= weights[i];
    }
    return N - 1;
  }

 private:
  std::uint64_t state_;
};

}  // namespace telvor::bench
