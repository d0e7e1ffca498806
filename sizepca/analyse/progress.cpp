// What an analysis shows on standard error while it works: each stage as it starts, and at a
// terminal, once the run has taken a while, a bar for the stage's progress.
#include "sizepca/analyse/progress.hpp"

#include <unistd.h>

#include <cstdio>

namespace sizepca {

namespace {
// A run shorter than this shows its stages only: a bar that flashes past says nothing.
constexpr std::chrono::milliseconds kLongRun{700};
constexpr int kBarWidth = 30;
}  // namespace

ProgressLine::ProgressLine()
    : terminal_(::isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() {
  finish();
}

void ProgressLine::step(std::string_view stage, int done, int total) {
  if (stage != stage_) {
    finish();
    stage_ = stage;
    std::fprintf(stderr, "%.*s", static_cast<int>(stage.size()), stage.data());
    if (!terminal_) std::fputc('\n', stderr);
    drawn_ = terminal_;
  }
  if (!terminal_ || total <= 0) return;
  if (std::chrono::steady_clock::now() - start_ < kLongRun) return;
  const int filled = done >= total ? kBarWidth : done * kBarWidth / total;
  // Back to the start of the line, the stage again, then the bar; the rest of the line cleared.
  std::fprintf(stderr, "\r%-24.*s [%.*s%.*s] %d/%d\033[K", static_cast<int>(stage_.size()),
               stage_.data(), filled, "##############################", kBarWidth - filled,
               "                              ", done, total);
  std::fflush(stderr);
}

void ProgressLine::finish() {
  if (drawn_) std::fputc('\n', stderr);
  drawn_ = false;
  stage_.clear();
}

}  // namespace sizepca
