// What an analysis shows on standard error while it works: each stage as it starts, and at a
// terminal, once the run has taken a while, a bar for the stage's progress.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sizepca {

class ProgressLine {
 public:
  // The bar is drawn only when standard error is a terminal.
  ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();

  // `done` of `total` steps of `stage` (total 0: a stage without steps). A new stage gets a line
  // of its own; its steps redraw the bar on that line.
  void step(std::string_view stage, int done, int total);
  // Ends the line being drawn.
  void finish();

 private:
  bool terminal_ = false;
  bool drawn_ = false;  // a bar stands on the current line
  std::string stage_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace sizepca
