/*
 * Shares one job at a time between the caller and a set of waiting threads. Run publishes the job
 * under the mutex and wakes the threads; Serve copies it out, runs it unlocked and keeps the count
 * of threads inside. Run and Quiesce wait for that count to reach zero.
 */
#include "engine/WorkerPool.h"

#include <system_error>

namespace ollindra {

WorkerPool::WorkerPool(int workers) {
  if (workers <= 0) return;
  threads_.reserve(static_cast<std::size_t>(workers));
  // Numbering starts at 1 because the caller takes part as 0.
  for (int i = 1; i <= workers; ++i) {
    try {
      threads_.emplace_back(&WorkerPool::Serve, this, i);
    } catch (const std::system_error&) {
      break;  // a system short of threads: the caller does the rest
    }
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  // Joined with the mutex released, since a waking thread must retake it to see stop_.
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Run(Job job, void* context) {
  if (threads_.empty()) {
    job(context, 0);
    return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return active_ == 0; });
    job_ = job;
    context_ = context;
    std::fegetenv(&env_);
    open_ = true;
    ++generation_;
  }
  start_.notify_all();
  job(context, 0);
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;  // a thread waking from now on leaves this job alone
}

void WorkerPool::Quiesce() {
  std::unique_lock<std::mutex> lock(mutex_);
  open_ = false;
  done_.wait(lock, [this] { return active_ == 0; });
}

void WorkerPool::Serve(int participant) {
  std::uint64_t seen = 0;
  for (;;) {
    Job job;
    void* context;
    std::fenv_t env;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The generation test stops a thread from joining the same job twice; one that slept through
      // job 4 simply takes 5.
      start_.wait(lock, [&] { return stop_ || (generation_ != seen && open_); });
      if (stop_) return;
      seen = generation_;
      // Counted under the lock that checked open_, so Quiesce cannot miss a joining thread.
      ++active_;
      job = job_;
      context = context_;
      env = env_;
    }
    std::fesetenv(&env);
    job(context, participant);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--active_ == 0) done_.notify_all();
    }
  }
}

}  // namespace ollindra
