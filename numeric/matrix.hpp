// Checked storage for the programs' numbers: a matrix or vector dimensioned from 0 to each count,
// subscripts rounded half to even and checked against the bounds.
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <source_location>
#include <utility>
#include <vector>

#include "numeric/failure.hpp"

namespace numeric {

using here = std::source_location;

// A count or subscript as a whole number: rounded to the nearest, halves to even.
inline long round_subscript(float value) {
  // Beyond any bound either way; lrint is only defined for values that fit a long.
  if (!std::isfinite(value)) return -1;
  if (std::fabs(value) >= 1e9f) return value < 0 ? -1 : 1000000000L;
  return std::lrint(value);
}

// The number of passes of a counting loop from 1 to `limit` (the limit taken once).
inline int loop_count(float limit) {
  return limit >= 1 ? static_cast<int>(std::floor(std::fmin(limit, 1e9f))) : 0;
}

// The upper bound of a dimension: "Subscript out of range" below 0 or beyond kMostPerDimension.
int dimension_bound(float count, here where = here::current());

// Fails with "Out of memory" unless `bytes` more fit in the memory the system has available
// (below 1 MiB nothing is read: the allocation itself tells).
void require_memory(std::size_t bytes, here where = here::current());

// The bytes of a matrix dimensioned with these counts (for checking a run's total up front).
std::size_t matrix_bytes(float rows, float cols, here where = here::current());

// Storage for `bytes` of values, and its release. A large block is laid out on the processor's
// huge pages where the system gives them: a data matrix of hundreds of megabytes then costs a few
// hundred page faults instead of tens of thousands, both when the threads first touch it (where
// they would queue for the kernel's locks) and when it is given back.
void* allocate_storage_bytes(std::size_t bytes);
void release_storage_bytes(void* block, std::size_t bytes) noexcept;

// An allocator that leaves the values of a resize uninitialised: the storage is then zeroed on
// all threads, each touching first the pages it fills (see allocate in matrix.cpp).
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) {
    if (count > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocate_storage_bytes(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept {
    release_storage_bytes(block, count * sizeof(T));
  }
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

using Values = std::vector<float, UninitializedAllocator<float>>;

class Matrix {
 public:
  Matrix() = default;
  // Dimensioned 0..rows by 0..cols, all zero.
  Matrix(float rows, float cols, here where = here::current());

  float& operator()(float i, float j, here where = here::current()) {
    return at(check(round_subscript(i), bound_rows_, where),
              check(round_subscript(j), bound_cols_, where));
  }
  float operator()(float i, float j, here where = here::current()) const {
    return const_cast<Matrix&>(*this)(i, j, where);
  }

  // Whole-number access for the kernels, after the caller has checked the ranges it uses with
  // require_rows and require_cols.
  float& at(int i, int j) { return values_[static_cast<std::size_t>(i) * stride_ + j]; }
  float at(int i, int j) const { return values_[static_cast<std::size_t>(i) * stride_ + j]; }
  float* row(int i) { return values_.data() + static_cast<std::size_t>(i) * stride_; }
  const float* row(int i) const { return values_.data() + static_cast<std::size_t>(i) * stride_; }

  // A column subscript checked against its bound, as a whole number for at().
  int checked_col(float j, here where = here::current()) const {
    return check(round_subscript(j), bound_cols_, where);
  }

  // "Subscript out of range" unless rows (columns) 0..last exist.
  void require_rows(int last, here where = here::current()) const {
    check(last, bound_rows_, where);
  }
  void require_cols(int last, here where = here::current()) const {
    check(last, bound_cols_, where);
  }

  int last_row() const { return bound_rows_; }
  int last_col() const { return bound_cols_; }

  void fill(float value);

 private:
  static int check(long index, int bound, here where) {
    if (index < 0 || index > bound) fatal(msg::subscript_out_of_range, where);
    return static_cast<int>(index);
  }

  int bound_rows_ = -1;
  int bound_cols_ = -1;
  std::size_t stride_ = 0;
  Values values_;
};

class Vector {
 public:
  Vector() = default;
  explicit Vector(float count, here where = here::current());

  float& operator()(float i, here where = here::current()) {
    const long index = round_subscript(i);
    if (index < 0 || index > bound_) fatal(msg::subscript_out_of_range, where);
    return values_[static_cast<std::size_t>(index)];
  }
  float operator()(float i, here where = here::current()) const {
    return const_cast<Vector&>(*this)(i, where);
  }
  float& at(int i) { return values_[static_cast<std::size_t>(i)]; }
  float at(int i) const { return values_[static_cast<std::size_t>(i)]; }
  float* data() { return values_.data(); }
  const float* data() const { return values_.data(); }
  void require(int last, here where = here::current()) const {
    if (last < 0 || last > bound_) fatal(msg::subscript_out_of_range, where);
  }
  int last() const { return bound_; }
  void fill(float value);

 private:
  int bound_ = -1;
  Values values_;
};

}  // namespace numeric
