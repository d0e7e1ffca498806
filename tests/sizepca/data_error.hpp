// The message of the DataError that an action of the table layer throws, for the tests.
#pragma once

#include <string>

#include "sizepca/table/files/error.hpp"

namespace sizepca_testing {

// The message, or "" when `action` throws no DataError.
template <typename Action>
std::string error_of(Action action) {
  try {
    action();
  } catch (const sizepca::DataError& error) {
    return error.what();
  }
  return "";
}

}  // namespace sizepca_testing
