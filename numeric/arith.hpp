// The arithmetic model: expressions are evaluated in double from float operands and rounded once
// to float when stored; the failures of division, storing and the mathematical functions are
// fatal errors.
#pragma once

#include <cmath>
#include <source_location>

#include "numeric/failure.hpp"

namespace numeric {

using here = std::source_location;

// Rounds an expression to the stored float; a result that is not finite is "Overflow".
inline float store(double value, here where = here::current()) {
  const auto stored = static_cast<float>(value);
  if (!std::isfinite(stored)) fatal(msg::overflow, where);
  return stored;
}

// num / den, with "Division by zero" for a non-zero value over zero and "Overflow" for 0 / 0.
inline double divide(double num, double den, here where = here::current()) {
  if (den == 0) fatal(num == 0 || std::isnan(num) ? msg::overflow : msg::division_by_zero, where);
  return num / den;
}

// Natural logarithm of a positive finite value; anything else is "Illegal function call".
inline double ln(double x, here where = here::current()) {
  if (!(x > 0) || !std::isfinite(x)) fatal(msg::illegal_function_call, where);
  return std::log(x);
}

// e^x; a result beyond the float range is "Overflow", one too small for it becomes 0.
inline double exponential(double x, here where = here::current()) {
  const double result = std::exp(x);
  if (!std::isfinite(static_cast<float>(result))) fatal(msg::overflow, where);
  return result;
}

// Arctangent in radians; an infinite or undefined argument is "Illegal function call".
inline double arctangent(double x, here where = here::current()) {
  if (!std::isfinite(x)) fatal(msg::illegal_function_call, where);
  return std::atan(x);
}

// Square root, of values that cannot be negative; a negative one is "Illegal function call".
inline double square_root(double x, here where = here::current()) {
  if (x < 0 || std::isnan(x)) fatal(msg::illegal_function_call, where);
  return std::sqrt(x);
}

}  // namespace numeric
