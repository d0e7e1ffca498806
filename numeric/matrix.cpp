// Checked storage: dimensions, the memory check against what the system has available.
#include "numeric/matrix.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <new>
#include <string>

#include "numeric/limits.hpp"
#include "numeric/parallel.hpp"

namespace numeric {

namespace {

// MemAvailable from /proc/meminfo, in bytes; no limit known when it cannot be read.
std::size_t memory_available() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::size_t kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes >> unit) {
    if (key == "MemAvailable:") return kilobytes * 1024;
  }
  return static_cast<std::size_t>(-1);
}

// Below this an allocation is not checked against MemAvailable one by one: the run's total was
// checked before its storage was dimensioned, and reading /proc/meminfo for each small vector
// would cost more than the vector (an in-process caller runs thousands of analyses).
constexpr std::size_t kCheckedAllocation = std::size_t{1} << 20;

// The values a thread fills at a time: 256 KiB, many pages to a piece.
constexpr std::size_t kFillPiece = std::size_t{1} << 16;

// Every value set to `value`, the pieces shared over the threads; a fresh allocation's pages are
// first touched here, so each lands beside the thread that filled it.
void fill_values(Values& values, float value) {
  float* const data = values.data();
  const std::size_t count = values.size();
  const auto pieces = static_cast<std::int64_t>((count + kFillPiece - 1) / kFillPiece);
  if (pieces <= 1) {  // a small one plainly, without the loop's Break check
    std::fill(data, data + count, value);
    return;
  }
  parallel_for(0, pieces, [&](std::int64_t piece) {
    const std::size_t first = static_cast<std::size_t>(piece) * kFillPiece;
    std::fill(data + first, data + std::min(count, first + kFillPiece), value);
  });
}

// Blocks from this size on are mapped from the system on their own, which gives them zeroed, and
// advised onto huge pages of 2 MiB; below it the ordinary allocator serves (a huge page would
// mostly be wasted on a small block).
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeBlock = 2 * kHugePage;

std::size_t in_huge_pages(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// A mapped block's pages first touched on all threads, a piece each: the system zeroes each page
// as it is touched, so each lands beside the thread that touched it and none is zeroed twice.
void touch_pages(Values& values) {
  constexpr std::size_t kPage = 4096 / sizeof(float);
  float* const data = values.data();
  const std::size_t count = values.size();
  parallel_for(0, static_cast<std::int64_t>((count + kFillPiece - 1) / kFillPiece),
               [&](std::int64_t piece) {
                 const std::size_t first = static_cast<std::size_t>(piece) * kFillPiece;
                 const std::size_t last = std::min(count, first + kFillPiece);
                 for (std::size_t at = first; at < last; at += kPage) data[at] = 0;
               });
}

void allocate(Values& values, std::size_t count, here where) {
  if (count * sizeof(float) >= kCheckedAllocation) require_memory(count * sizeof(float), where);
  try {
    values.resize(count);
  } catch (const std::bad_alloc&) {
    fatal(msg::out_of_memory, where);
  }
  if (count * sizeof(float) >= kHugeBlock)
    touch_pages(values);
  else
    fill_values(values, 0);
}

}  // namespace

void* allocate_storage_bytes(std::size_t bytes) {
  if (bytes < kHugeBlock) return ::operator new(bytes);
  void* block = ::mmap(nullptr, in_huge_pages(bytes), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  // Advice only: where the system has no huge pages to give, the block has ordinary ones.
  ::madvise(block, in_huge_pages(bytes), MADV_HUGEPAGE);
  return block;
}

void release_storage_bytes(void* block, std::size_t bytes) noexcept {
  if (bytes < kHugeBlock)
    ::operator delete(block);
  else
    ::munmap(block, in_huge_pages(bytes));
}

int dimension_bound(float count, here where) {
  const long bound = round_subscript(count);
  if (bound < 0 || bound > kMostPerDimension) fatal(msg::subscript_out_of_range, where);
  return static_cast<int>(bound);
}

// A total below kCheckedAllocation is not compared either: reading /proc/meminfo costs more than
// so small a run (an in-process caller runs thousands of them), and should those few bytes not be
// had, the allocation's failure is "Out of memory" all the same.
void require_memory(std::size_t bytes, here where) {
  if (bytes < kCheckedAllocation) return;
  if (bytes > memory_available()) fatal(msg::out_of_memory, where);
}

std::size_t matrix_bytes(float rows, float cols, here where) {
  const auto r = static_cast<std::size_t>(dimension_bound(rows, where)) + 1;
  const auto c = static_cast<std::size_t>(dimension_bound(cols, where)) + 1;
  return r * c * sizeof(float);
}

Matrix::Matrix(float rows, float cols, here where)
    : bound_rows_(dimension_bound(rows, where)),
      bound_cols_(dimension_bound(cols, where)),
      stride_(static_cast<std::size_t>(bound_cols_) + 1) {
  allocate(values_, (static_cast<std::size_t>(bound_rows_) + 1) * stride_, where);
}

void Matrix::fill(float value) {
  fill_values(values_, value);
}

Vector::Vector(float count, here where) : bound_(dimension_bound(count, where)) {
  allocate(values_, static_cast<std::size_t>(bound_) + 1, where);
}

void Vector::fill(float value) {
  fill_values(values_, value);
}

}  // namespace numeric
