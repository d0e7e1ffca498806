// The pages of the results, the scores and the size-free data: one a component or a variable,
// with a pause after each from the fourth on.
#pragma once

#include <algorithm>

namespace analysis {

inline constexpr int kFirstPausedPage = 4;

inline bool pauses_after(int page) {
  return page >= kFirstPausedPage;
}

// The pauses a run meets when it shows pages 1 to `shown`, the last with a pause after it or not.
inline int pauses_met(int shown, bool pause_after_last) {
  const int last_paused = pause_after_last ? shown : shown - 1;
  return std::max(0, last_paused - kFirstPausedPage + 1);
}

}  // namespace analysis
