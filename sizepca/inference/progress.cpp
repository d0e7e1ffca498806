// A progress bar on standard error, drawn only at a terminal.
#include "sizepca/inference/progress.hpp"

#include <unistd.h>

#include <cstdio>

namespace sizepca::inference {

namespace {
constexpr int kWidth = 40;
}

ProgressBar::ProgressBar(std::string label, long total)
    : label_(std::move(label)), total_(total), shown_(total > 0 && isatty(STDERR_FILENO) == 1) {
  if (shown_) draw(0);
}

ProgressBar::~ProgressBar() {
  if (!shown_) return;
  // Blanks over the bar, then back to the start of the line.
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(label_.size()) + kWidth + 30, "");
  std::fflush(stderr);
}

void ProgressBar::advance() {
  const long done = done_.fetch_add(1, std::memory_order_relaxed) + 1;
  if (!shown_) return;
  const int length = static_cast<int>(done * kWidth / total_);
  if (length == drawn_.load(std::memory_order_relaxed) && done != total_) return;
  std::unique_lock lock(drawing_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  draw(done);
}

void ProgressBar::draw(long done) {
  const int length = static_cast<int>(done * kWidth / total_);
  drawn_.store(length, std::memory_order_relaxed);
  std::string bar(static_cast<std::size_t>(length), '#');
  bar.resize(kWidth, '.');
  std::fprintf(stderr, "\r%s [%s] %ld/%ld", label_.c_str(), bar.c_str(), done, total_);
  std::fflush(stderr);
}

}  // namespace sizepca::inference
