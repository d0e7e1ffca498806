// Notes on what the data file held, so that a reading that went silently wrong (names read as 0,
// rows and columns swapped, a file longer than R x C) is not taken for the data meant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/run.hpp"

namespace analysis {

// What the reading rule met in a data file, counted over its bytes.
struct DataFileScan {
  std::uint64_t fields_without_number = 0;  // among the first `wanted`, non-empty ones
  bool more_after_wanted = false;           // anything but separators after field `wanted`
  std::uint64_t fields_per_line = 0;        // the same count on every non-empty line; 0 if not
};

// Splits `bytes` into fields as the reading rule does (blanks and tabs around a field, a field
// ending at a blank, tab, comma, CR, LF or the end, NULs ignored, one comma or line end taken
// after it) and counts what the notes need about the first `wanted` fields and the lines.
DataFileScan scan_data_file(std::string_view bytes, std::uint64_t wanted);

// The parts a large file or text is scanned in, a thread's at a time: small enough for a part
// to stay in the core's own cache between its reading and its scan.
inline constexpr std::size_t kScanPartBytes = std::size_t{1} << 18;

// The same counts of the regular file `name`, read again in parts on all threads; nullopt when it
// is not a regular file or cannot be opened or read.
std::optional<DataFileScan> scan_regular_file(std::string_view name, std::uint64_t wanted);

// Whether a field's text holds a number for the reading rule: after an optional sign, a digit,
// a point followed by a digit, or &H or &O followed by a hexadecimal or octal digit.
bool holds_number(std::string_view field);

// The notes for the data file `name` (as typed), now read and closed as R x C values, on the
// console and then in the report, each where it applies; those on the file's contents only for
// a regular file, which can be read again.
void show_data_notes(const Channels& out, std::string_view name, const Dimensions& dims);

}  // namespace analysis
