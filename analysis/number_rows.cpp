// A row of many numbers on the console and in the report, formatted on all threads.
#include "analysis/number_rows.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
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
void print_plainly(const Channel& channel, std::span<const float> values,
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
// a free-format number go to a new line when they do not fit, a template never moves. Where
// each item goes depends only on the lengths before it, so the places are found first and the
// characters then copied there on all threads.
std::string laid_out(textio::Device device, std::span<const std::string> numbers, bool numbers_move,
                     std::string_view end) {
  const std::string_view line_end = textio::line_end(device);
  // Where each item's blanks start, and whether a line end goes before its blanks or before its
  // number.
  std::vector<std::size_t> starts(numbers.size());
  std::vector<unsigned char> breaks(numbers.size());
  std::size_t size = 0;
  int column = 0;
  auto place = [&](std::size_t length, bool moves) {
    const bool moved = moves && textio::moves_to_new_line(device, column, length);
    if (moved) {
      size += line_end.size();
      column = 0;
    }
    size += length;
    column = textio::column_after(device, column, length);
    return moved;
  };
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    starts[i] = size;
    const bool before_blanks = place(kBeforeItem.size(), true);
    const bool before_number = place(numbers[i].size(), numbers_move);
    breaks[i] = static_cast<unsigned char>((before_blanks ? 1 : 0) | (before_number ? 2 : 0));
  }
  const std::size_t items_end = size;
  const bool before_end = !end.empty() && place(end.size(), true);
  std::string line(size + line_end.size(), ' ');
  numeric::parallel_for(0, static_cast<std::int64_t>(numbers.size()), [&](std::int64_t n) {
    const auto i = static_cast<std::size_t>(n);
    char* at = line.data() + starts[i];
    if (breaks[i] & 1) at = std::copy(line_end.begin(), line_end.end(), at);
    at = std::copy(kBeforeItem.begin(), kBeforeItem.end(), at);
    if (breaks[i] & 2) at = std::copy(line_end.begin(), line_end.end(), at);
    std::copy(numbers[i].begin(), numbers[i].end(), at);
  });
  char* at = line.data() + items_end;
  if (before_end) at = std::copy(line_end.begin(), line_end.end(), at);
  at = std::copy(end.begin(), end.end(), at);
  std::copy(line_end.begin(), line_end.end(), at);
  numeric::check_break();
  return line;
}

void print_row(const Channel& channel, std::span<const float> values,
               std::span<const std::string> numbers, std::optional<textio::NumericTemplate> pattern,
               std::string_view end) {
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

NumberRows::NumberRows(std::size_t count, std::function<float(int, std::size_t)> value,
                       std::optional<textio::NumericTemplate> pattern, int last_row)
    : count_(count), value_(std::move(value)), pattern_(pattern), last_row_(last_row) {}

void NumberRows::format_from(int row) {
  // About a million numbers a batch: a loop long enough to open to the threads even when every
  // processor is busy.
  const auto per_batch = static_cast<int>(
      std::max<std::size_t>(1, (std::size_t{1} << 20) / std::max<std::size_t>(1, count_)));
  first_ = row;
  rows_ = std::min(per_batch, last_row_ - row + 1);
  const std::size_t items = static_cast<std::size_t>(rows_) * count_;
  values_.assign(items, 0.0f);
  numbers_.assign(items, std::string());
  numeric::parallel_for(0, static_cast<std::int64_t>(items), [&](std::int64_t n) {
    const auto at = static_cast<std::size_t>(n);
    values_[at] = value_(first_ + static_cast<int>(at / count_), at % count_);
    numbers_[at] = pattern_ ? textio::template_format(values_[at], *pattern_)
                            : textio::free_format(values_[at]);
  });
}

void NumberRows::print(const Channels& out, int row, std::string_view report_end) {
  if (row < first_ || row >= first_ + rows_) format_from(row);
  const std::size_t at = static_cast<std::size_t>(row - first_) * count_;
  const std::span<const float> values(values_.data() + at, count_);
  const std::span<const std::string> numbers(numbers_.data() + at, count_);
  print_row(out.console, values, numbers, pattern_, {});
  print_row(out.report, values, numbers, pattern_, report_end);
}

void print_number_row(const Channels& out, std::size_t count,
                      const std::function<float(std::size_t)>& value,
                      std::optional<textio::NumericTemplate> pattern, std::string_view report_end) {
  NumberRows rows(
      count, [&](int, std::size_t i) { return value(i); }, pattern, 1);
  rows.print(out, 1, report_end);
}

}  // namespace analysis
