// The columns of one render shared among the caller and a few worker
// threads, without the caller ever waiting for a worker.
//
// Everyone takes columns from one counter. The caller computes its columns
// in place; a worker computes a column aside and marks it ready, and the
// caller places it. Once the counter runs out the caller takes over every
// column a worker has not yet delivered and computes it itself, so a worker
// that the system has parked (a busy machine) never holds the render up;
// what that worker computes later is dropped.
#pragma once

#include <atomic>
#include <memory>

#include "engine/WorkerPool.h"

namespace ollindra {

// The renderer's side of a shared job: what becomes of its column i, for i
// in 0..columns - 1.
class ColumnWork {
 public:
  virtual ~ColumnWork() = default;
  // The caller's column, computed where it belongs.
  virtual void ComputeInPlace(int i) = 0;
  // A worker's column, computed into room of column i's own aside.
  virtual void ComputeAside(int i) = 0;
  // A column a worker has delivered, moved by the caller from its room aside
  // to where it belongs.
  virtual void PlaceAside(int i) = 0;
};

class ColumnSharing {
 public:
  // Room for jobs of up to maxColumns columns.
  explicit ColumnSharing(int maxColumns);
  // The workers go first: one may still be finishing a dropped column.
  ~ColumnSharing();
  ColumnSharing(const ColumnSharing&) = delete;
  ColumnSharing& operator=(const ColumnSharing&) = delete;

  // Waits until no worker is inside the last job any more: a renderer calls
  // it before it changes anything the job reads.
  void Quiesce();

  // Puts every one of `columns` (at most maxColumns) columns of `work` in
  // place, on the caller
  // and threads - 1 workers (started the first time that many are asked for,
  // once, not per call; a system that refuses some threads is not asked
  // again), or on the caller alone for threads 1. A worker may still be
  // inside the job when it returns, so `work` must stay as it is until the
  // next Quiesce or Run (which begins with one).
  void Run(ColumnWork& work, int columns, int threads);

 private:
  WorkerPool& Pool(int threads);
  static void Share(void* context, int participant);
  void CallerShare();
  void WorkerShare();

  ColumnWork* work_ = nullptr;
  int columns_ = 0;
  std::atomic<int> next_{0};  // the next column to take
  std::unique_ptr<std::atomic<int>[]> state_;  // each column's ColumnState
  std::unique_ptr<WorkerPool> pool_;
  int poolAsked_ = 0;
};

}  // namespace ollindra
