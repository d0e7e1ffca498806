// How the system's errors read as the suite's messages.
#pragma once

#include <string_view>

namespace textio {

// The message for a file that could not be opened: `name` as typed, `for_output` for a file that
// is being created, `printer` for the printer device.
std::string_view open_error_message(int error, std::string_view name, bool for_output,
                                    bool printer);

// The message for a failing write, flush or close.
std::string_view write_error_message(int error, bool printer);

}  // namespace textio
