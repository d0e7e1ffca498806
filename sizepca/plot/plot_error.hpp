// The failure of a plot: a message for the user, reported as a data failure.
#pragma once

#include <stdexcept>

namespace plot {

struct PlotError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace plot
