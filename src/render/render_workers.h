// Frames worked on by a number of jobs at once: each job a thread taking the next frame in turn,
// with its own scratch state kept from frame to frame, and each finished frame handed to one
// report at a time, in the order they finish.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace shinestroke {

// How many jobs to run for `count` frames when `asked` (0: one per core) were asked for.
inline std::int64_t JobCount(std::int64_t count, int asked) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::max<std::int64_t>(
      1, std::min<std::int64_t>(count, asked > 0 ? asked : static_cast<std::int64_t>(cores)));
}

// Runs `work(index, scratch)` for every index below `count` on `jobs` threads (this one among
// them), each with a `Scratch` of its own, and `finished(index, outcome, milliseconds)` for each
// frame under one lock. `work` reports its own failures in its outcome; it must not throw.
template <typename Scratch, typename Outcome>
void RunWorkers(std::int64_t count, std::int64_t jobs,
                const std::function<Outcome(std::int64_t, Scratch&)>& work,
                const std::function<void(std::int64_t, const Outcome&, std::int64_t)>& finished) {
  std::atomic<std::int64_t> next{0};
  std::mutex report;
  const auto job = [&] {
    Scratch scratch;
    for (std::int64_t i; (i = next.fetch_add(1)) < count;) {
      const auto began = std::chrono::steady_clock::now();
      const Outcome outcome = work(i, scratch);
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - began)
                          .count();
      const std::lock_guard lock(report);
      finished(i, outcome, static_cast<std::int64_t>(ms));
    }
  };
  std::vector<std::thread> threads;
  for (std::int64_t t = 1; t < jobs; ++t) threads.emplace_back(job);
  job();
  for (std::thread& t : threads) t.join();
}

}  // namespace shinestroke
