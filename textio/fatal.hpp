// The fatal-error report line and its location. The failure vocabulary itself lives in
// numeric/failure.hpp, below every layer; the console-and-file layer speaks it unqualified.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "numeric/failure.hpp"

namespace textio {

namespace msg = numeric::msg;
using numeric::begin_ending;
using numeric::break_requested;
using numeric::BreakHold;
using numeric::BreakRequested;
using numeric::check_break;
using numeric::clear_break;
using numeric::console_failed;
using numeric::ConsoleFailure;
using numeric::ending;
using numeric::fatal;
using numeric::FatalError;
using numeric::frame_program;
using numeric::request_break;

// "SSSS:LLLL": a hash of the source file's name and the line of the failing step, both in
// upper-case hexadecimal, so the same step always shows the same address.
std::string location_text(const std::source_location& where);

// The report line: "<message> in module <NAME padded to 8> at address SSSS:LLLL".
std::string report_line(std::string_view message, std::string_view program_name,
                        const std::source_location& where);

}  // namespace textio
