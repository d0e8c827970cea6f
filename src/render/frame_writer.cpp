/*
 * Passes frames from the drawing thread to one writer thread through a single slot guarded by
 * mutex_. Hand swaps the drawn layer into handed_ and queues its write, Run performs it with the
 * lock released, and the destructor sets done_ and joins.
 */
#include "render/frame_writer.h"

#include <utility>

namespace shinestroke {

FrameWriter::FrameWriter() : thread_([this] { Run(); }) {}

FrameWriter::~FrameWriter() {
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void FrameWriter::Hand(Layer& picture, Write write) {
  std::unique_lock lock(mutex_);
  // Waiting until no write is queued or running keeps handed_ untouched while Run reads it
  // unlocked.
  changed_.wait(lock, [&] { return !waiting_ && !writing_; });
  std::swap(handed_, picture);
  waiting_ = std::move(write);
  lock.unlock();
  changed_.notify_all();
}

void FrameWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return waiting_ || done_; });
    // A write still queued when done_ is set runs first, so the last frame is written before the
    // thread ends.
    if (!waiting_) return;  // done, and nothing left to write
    const Write write = std::move(waiting_);
    waiting_ = nullptr;
    writing_ = true;
    lock.unlock();
    write(handed_);
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace shinestroke
