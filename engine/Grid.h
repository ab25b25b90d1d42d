// A two-index array sized at run time: g(i, j) with i in 0..Rows()-1 and
// j in 0..Cols()-1, stored first index major.
//
// The engine sizes its grids at each geometry change (never per tick) so that
// every index the current screen can produce is inside. An index outside is a
// logic fault, and the program stops at once rather than touch memory that is
// not the grid's.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ollindra {

template <class T>
class Grid {
 public:
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  bool Contains(int i, int j) const { return i >= 0 && i < rows_ && j >= 0 && j < cols_; }

  T& operator()(int i, int j) {
    Check(i, j);
    return data_[static_cast<std::size_t>(i) * cols_ + j];
  }
  const T& operator()(int i, int j) const {
    Check(i, j);
    return data_[static_cast<std::size_t>(i) * cols_ + j];
  }

  // The row i as a plain array of Cols() entries, for tight loops.
  T* Row(int i) {
    Check(i, 0);
    return data_.data() + static_cast<std::size_t>(i) * cols_;
  }
  const T* Row(int i) const {
    Check(i, 0);
    return data_.data() + static_cast<std::size_t>(i) * cols_;
  }

  // New sizes; entries inside both the old and the new sizes keep their
  // values, new entries are zero. Unchanged sizes cost nothing.
  void Resize(int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows == rows_ && cols == cols_) return;
    std::vector<T> fresh(static_cast<std::size_t>(rows) * cols, T{});
    const int keepRows = std::min(rows, rows_);
    const int keepCols = std::min(cols, cols_);
    for (int i = 0; i < keepRows; ++i)
      std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(i) * cols_, keepCols,
                  fresh.begin() + static_cast<std::ptrdiff_t>(i) * cols);
    data_.swap(fresh);
    rows_ = rows;
    cols_ = cols;
  }

 private:
  void Check(int i, int j) const {
    if (!Contains(i, j)) {
      std::fprintf(stderr, "ollindra: grid index (%d, %d) outside %d x %d\n", i, j, rows_, cols_);
      std::abort();
    }
  }

  std::vector<T> data_;
  int rows_ = 0;
  int cols_ = 0;
};

}  // namespace ollindra
