/*
 * Decodes pictures for playback and thumbnails on worker threads. Submit queues a job under one
 * mutex and starts workers lazily; each worker takes frame jobs before thumbnail jobs, runs Run
 * without the lock, and appends its Result to done_, which Take hands over. running_ counts jobs
 * taken but not finished, so Pending and Wait see them. The destructor clears the queues and joins
 * the threads, so only jobs under way finish.
 */
#include "playback/decode_pool.h"

#include <sched.h>

#include <exception>
#include <new>
#include <system_error>
#include <utility>

namespace shinestroke {

unsigned CoreCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask counts only the cores this process may use; when it fails or is empty the
  // hardware count is used, and 1 when that is unknown.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

DecodePool::DecodePool(PictureStore& pictures, unsigned workers)
    : pictures_(pictures), workers_(workers > 0 ? workers : CoreCount()) {}

DecodePool::~DecodePool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    frames_.clear();
    thumbnails_.clear();
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

DecodePool::Result DecodePool::Run(PictureStore& pictures, const Job& job) {
  Result result{job, nullptr, std::nullopt};
  try {
    Layer read;
    pictures.Load(job.path, read);
    // A picture already at the shown size is moved into the result without scaling.
    if (read.Width() == job.size.width && read.Height() == job.size.height) {
      result.picture = std::make_shared<const Layer>(std::move(read));
    } else {
      auto shown = std::make_shared<Layer>(job.size.width, job.size.height);
      ScaleToFit(read, *shown);
      result.picture = std::move(shown);
    }
  } catch (const std::bad_alloc&) {
    result.error = Message(QT_TRANSLATE_NOOP("Messages", "メモリーが不足しています"));
  } catch (const std::exception& e) {
    result.error = MessageOf(e);
  }
  return result;
}

void DecodePool::Submit(Job job) {
  std::unique_lock lock(mutex_);
  // Threads come when first needed; a pool that cannot start one makes do with those it has,
  // and with none does the job here.
  while (pictures_.LoadsConcurrently() && threads_.size() < workers_) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  if (threads_.empty()) {
    // Unlocked while the job runs, so Take and other callers are not held up.
    lock.unlock();
    Result result = Run(pictures_, job);
    lock.lock();
    done_.push_back(std::move(result));
    return;
  }
  (job.purpose == Purpose::kFrame ? frames_ : thumbnails_).push_back(std::move(job));
  lock.unlock();
  wake_.notify_one();
}

void DecodePool::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !frames_.empty() || !thumbnails_.empty(); });
      // Once stopping is set a worker returns without taking further jobs.
      if (stopping_) return;
      std::deque<Job>& from = !frames_.empty() ? frames_ : thumbnails_;
      job = std::move(from.front());
      from.pop_front();
      ++running_;
    }
    Result result = Run(pictures_, job);
    {
      const std::lock_guard lock(mutex_);
      done_.push_back(std::move(result));
      --running_;
    }
    // Notified after unlocking; Wait rechecks its condition, so a wake while jobs remain is
    // harmless.
    idle_.notify_all();
  }
}

std::vector<DecodePool::Result> DecodePool::Take() {
  const std::lock_guard lock(mutex_);
  std::vector<Result> out;
  out.swap(done_);
  return out;
}

std::size_t DecodePool::Pending() const {
  const std::lock_guard lock(mutex_);
  return frames_.size() + thumbnails_.size() + running_;
}

void DecodePool::ClearQueue() {
  const std::lock_guard lock(mutex_);
  frames_.clear();
  thumbnails_.clear();
}

void DecodePool::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return frames_.empty() && thumbnails_.empty() && running_ == 0; });
}

}  // namespace shinestroke
