// A row of many numbers on the console and in the report, formatted on all threads.
#include "analysis/number_rows.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/failure.hpp"
#include "numeric/parallel.hpp"
#include "textio/line_layout.hpp"
#include "textio/output_channel.hpp"

namespace analysis {

namespace {

constexpr std::string_view kBeforeItem = "  ";

// The row one call at a time, for a channel whose lines are not laid out in memory (the printer
// breaks its own lines, the console may be in the middle of one).
void print_plainly(const Channel& channel, const std::vector<float>& values,
                   std::optional<textio::NumericTemplate> pattern, std::string_view end) {
  for (const float value : values) {
    channel.text(kBeforeItem);
    if (pattern) {
      channel.number(value, *pattern);
    } else {
      channel.number(value);
    }
  }
  if (!end.empty()) channel.text(end);
  channel.end_line();
}

// The row laid out as the channel lays out its items, from the start of a line: a text item and
// a free-format number go to a new line when they do not fit, a template never moves.
std::string laid_out(textio::Device device, const std::vector<std::string>& numbers,
                     bool numbers_move, std::string_view end) {
  std::string line;
  int column = 0;
  auto put = [&](std::string_view item, bool moves) {
    if (moves && textio::moves_to_new_line(device, column, item.size())) {
      line += textio::line_end(device);
      column = 0;
    }
    line += item;
    column = textio::column_after(device, column, item.size());
  };
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    put(kBeforeItem, true);
    put(numbers[i], numbers_move);
    if (i % 4096 == 4095) numeric::check_break();
  }
  if (!end.empty()) put(end, true);
  line += textio::line_end(device);
  return line;
}

void print_row(const Channel& channel, const std::vector<float>& values,
               const std::vector<std::string>& numbers,
               std::optional<textio::NumericTemplate> pattern, std::string_view end) {
  textio::OutputChannel* stream = channel.stream();
  if (stream == nullptr) return;
  const bool in_memory = stream->device() == textio::Device::disk ||
                         (stream->device() == textio::Device::console && stream->column() == 0);
  if (!in_memory) {
    print_plainly(channel, values, pattern, end);
    return;
  }
  stream->append_lines(laid_out(stream->device(), numbers, !pattern, end));
}

}  // namespace

void print_number_row(const Channels& out, std::size_t count,
                      const std::function<float(std::size_t)>& value,
                      std::optional<textio::NumericTemplate> pattern, std::string_view report_end) {
  std::vector<float> values(count);
  std::vector<std::string> numbers(count);
  numeric::parallel_for(0, static_cast<std::int64_t>(count), [&](std::int64_t n) {
    const auto i = static_cast<std::size_t>(n);
    values[i] = value(i);
    numbers[i] =
        pattern ? textio::template_format(values[i], *pattern) : textio::free_format(values[i]);
  });
  print_row(out.console, values, numbers, pattern, {});
  print_row(out.report, values, numbers, pattern, report_end);
}

}  // namespace analysis
