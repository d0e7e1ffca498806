// Work run beside the calling thread, such as reading ahead in a file: on a thread of its own,
// or in the caller when it asks for the result if the system starts no more threads (a process
// limit), so that only the speed differs. The future of a thread of its own waits for it when
// destroyed.
#pragma once

#include <future>
#include <system_error>
#include <type_traits>

namespace sizepca {

// `work` is copied, so it should hold references only (a copy lost to a refused thread would
// take what it owns along).
template <class Work>
std::future<std::invoke_result_t<Work&>> run_beside(const Work& work) {
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, work);
  }
}

}  // namespace sizepca
