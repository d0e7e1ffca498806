// How text is laid out on the lines of a device: where an item starts a new line, the column
// after it, and the line end. The output channel and the writer's line buffers both follow it,
// so that text laid out in memory is byte for byte what the channel would have written.
#pragma once

#include <cstddef>
#include <string_view>

namespace textio {

// The console moves items that do not fit its 80 columns to a new line and ends lines with LF;
// disk files have no width and end lines with CR LF; the printer is 80 wide, ends lines with
// CR LF and breaks a line after every 80th printable character.
enum class Device { console, disk, printer };
inline constexpr int kLineWidth = 80;

// Whether an item of `length` characters (a text or a free-format number; templates are never
// moved) goes to a new line first: it does not fit the rest of a non-empty line of 80 columns.
inline bool moves_to_new_line(Device device, int column, std::size_t length) {
  return device != Device::disk && column != 0 &&
         length > static_cast<std::size_t>(kLineWidth - column);
}

// The column after `length` more characters on the console or in a file: the console counts
// modulo its width, as the terminal wraps; a file only counts on. (The printer breaks its lines
// itself: see OutputChannel.)
inline int column_after(Device device, int column, std::size_t length) {
  if (device == Device::console) {
    return static_cast<int>((static_cast<std::size_t>(column) + length) % kLineWidth);
  }
  return column + static_cast<int>(length);
}

inline std::string_view line_end(Device device) {
  return device == Device::console ? "\n" : "\r\n";
}

}  // namespace textio
