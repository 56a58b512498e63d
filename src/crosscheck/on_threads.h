// Work on independent items spread over the machine's cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace telvor {

// Runs the work on the items 0 to count - 1 on at most that many threads (this one among
// them), the next item to the first thread free; the work of two items must touch nothing in
// common.
template <typename Work>
void onThreads(std::size_t count, unsigned threads, Work work) {
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t item = next++; item < count; item = next++) work(item);
  };
  std::vector<std::thread> started;
  for (unsigned i = 1; i < threads && i < count; ++i) {
    try {
      started.emplace_back(worker);
    } catch (const std::system_error&) {
      break;  // fewer threads: the work is done all the same
    }
  }
  worker();
  for (std::thread& thread : started) thread.join();
}

// The same on the machine's cores (at most eight).
template <typename Work>
void onThreads(std::size_t count, Work work) {
  onThreads(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u), work);
}

}  // namespace telvor
