// A progress bar on standard error for a long loop of replicates, drawn only at a terminal.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace sizepca::inference {

class ProgressBar {
 public:
  // Draws nothing unless standard error is a terminal.
  ProgressBar(std::string label, long total);
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  // Clears the bar.
  ~ProgressBar();

  // One more done; safe from any thread. The bar is redrawn when its length changes, by the
  // thread that finds the drawing free (the others go on without waiting).
  void advance();

 private:
  void draw(long done);

  std::string label_;
  long total_;
  bool shown_;
  std::atomic<long> done_{0};
  std::atomic<int> drawn_{-1};
  std::mutex drawing_;
};

}  // namespace sizepca::inference
