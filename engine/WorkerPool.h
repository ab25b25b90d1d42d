// A few lasting threads that share out one job at a time with the caller.
//
// The fast flake renderer splits a large sprite across the machine's cores.
// Starting threads on every render would cost a system call per thread per
// tick, so the threads are started once, when the pool is made, and then wait
// for work. A job runs on the caller and on every thread that wakes in time
// to join it, and the caller never waits for a thread: on a busy machine a
// woken thread may get no core for several milliseconds, even in the middle
// of its share, so the job must be written so that the caller's own call
// completes it (taking over, at the end, whatever a thread has not
// delivered). Threads may then still be inside the job after Run returns;
// Quiesce waits for them, and so do the next Run and the pool's end.
//
// Every participant runs in the caller's floating-point environment: a thread
// that the system starts with another x87 precision or rounding mode
// (Windows starts new threads at 53-bit precision) would otherwise round
// differently from the caller.
#pragma once

#include <cfenv>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ollindra {

class WorkerPool {
 public:
  using Job = void (*)(void* context, int participant);

  // Starts up to `workers` threads (fewer if the system refuses some; none
  // for 0 or less: every job then runs on the caller alone).
  explicit WorkerPool(int workers);
  // Stops and joins the threads. No job may be running.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The caller and the started threads.
  int Participants() const { return static_cast<int>(threads_.size()) + 1; }

  // Runs job(context, 0) on the caller and job(context, i) on each thread i
  // (1..Participants() - 1) that joins before the caller's own call has
  // returned; returns when the caller's call returns, without waiting for
  // the threads. `context` must stay valid until Quiesce. One job at a time:
  // Run first waits for the threads still in the previous job, is not
  // re-entrant and takes no second caller.
  void Run(Job job, void* context);

  // Waits until no thread is inside a job (nothing to wait for when the last
  // job's threads have all returned, or none joined).
  void Quiesce();

 private:
  void Serve(int participant);

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  Job job_ = nullptr;
  void* context_ = nullptr;
  std::fenv_t env_{};
  std::uint64_t generation_ = 0;  // one more for every job handed out
  bool open_ = false;             // threads may still join the current job
  int active_ = 0;                // threads inside the current job
  bool stop_ = false;
};

}  // namespace ollindra
