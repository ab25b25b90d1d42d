#include "engine/ColumnSharing.h"

namespace ollindra {

namespace {

// Per column of a job, who has it. A worker marks a column it has taken
// kWorking, then kReady once its room aside holds the result; the caller
// turns a column no worker has delivered into kTaken (atomically, so exactly
// one of the two wins) and computes it itself.
enum ColumnState : int { kFree, kWorking, kReady, kTaken, kCaller };

}  // namespace

ColumnSharing::ColumnSharing(int maxColumns) : state_(std::make_unique<std::atomic<int>[]>(maxColumns)) {}

ColumnSharing::~ColumnSharing() { pool_.reset(); }

void ColumnSharing::Quiesce() {
  if (pool_) pool_->Quiesce();
}

void ColumnSharing::Run(ColumnWork& work, int columns, int threads) {
  // A worker of the last job may still be finishing a dropped column: it
  // must be out before the job changes.
  Quiesce();
  work_ = &work;
  columns_ = columns;
  next_.store(0, std::memory_order_relaxed);
  for (int i = 0; i < columns; ++i) state_[i].store(kFree, std::memory_order_relaxed);
  if (threads > 1)
    Pool(threads).Run(Share, this);
  else
    CallerShare();
}

WorkerPool& ColumnSharing::Pool(int threads) {
  if (!pool_ || threads > poolAsked_) {
    pool_.reset();
    pool_ = std::make_unique<WorkerPool>(threads - 1);
    poolAsked_ = threads;
  }
  return *pool_;
}

void ColumnSharing::Share(void* context, int participant) {
  ColumnSharing& sharing = *static_cast<ColumnSharing*>(context);
  participant == 0 ? sharing.CallerShare() : sharing.WorkerShare();
}

// The caller's share: columns from the counter straight into place; then
// every column a worker took, placed from aside if delivered, otherwise
// taken over and computed here.
void ColumnSharing::CallerShare() {
  for (;;) {
    const int i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= columns_) break;
    state_[i].store(kCaller, std::memory_order_relaxed);
    work_->ComputeInPlace(i);
  }
  for (int i = 0; i < columns_; ++i) {
    int s = state_[i].load(std::memory_order_acquire);
    while (s == kFree || s == kWorking) {
      if (state_[i].compare_exchange_weak(s, kTaken, std::memory_order_acquire, std::memory_order_acquire)) {
        work_->ComputeInPlace(i);
        s = kTaken;
      }
    }
    if (s == kReady) work_->PlaceAside(i);
  }
}

void ColumnSharing::WorkerShare() {
  for (;;) {
    const int i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= columns_) return;
    int s = kFree;
    if (!state_[i].compare_exchange_strong(s, kWorking, std::memory_order_relaxed)) continue;  // taken over
    work_->ComputeAside(i);
    // Publishes the column aside; fails, and the result is dropped, when the
    // caller has taken the column over meanwhile.
    s = kWorking;
    state_[i].compare_exchange_strong(s, kReady, std::memory_order_release, std::memory_order_relaxed);
  }
}

}  // namespace ollindra
