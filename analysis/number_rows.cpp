// A row of many numbers on the console and in the report, formatted on all threads.
#include "analysis/number_rows.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "numeric/parallel.hpp"
#include "textio/line_layout.hpp"
#include "textio/output_channel.hpp"

namespace analysis {

namespace {

constexpr std::string_view kBeforeItem = "  ";

// The longest text a number takes: the free number format's, a template's digits, point and
// decimals with at most seven more for its "%" forms.
std::size_t longest_number(std::optional<textio::NumericTemplate> pattern) {
  const std::size_t free_format = textio::kLongestFreeFormat;
  if (!pattern) return free_format;
  return std::max(free_format, static_cast<std::size_t>(pattern->before + pattern->after + 7));
}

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

// Whether the channel's next line can be laid out in memory from its start: a disk file, or the
// console at the start of a line.
bool lays_out_in_memory(const textio::OutputChannel& stream) {
  return stream.device() == textio::Device::disk ||
         (stream.device() == textio::Device::console && stream.column() == 0);
}

// The formatted numbers of one row, the `i`th at numbers + i * slot.
struct FormattedRow {
  const char* numbers;
  std::size_t slot;
  const std::uint8_t* lengths;
  std::size_t count;
};

// The row laid out as the channel lays out its items, from the start of a line: a text item and
// a free-format number go to a new line when they do not fit, a template never moves. The
// characters go straight into a buffer long enough for a line end before every item.
std::string laid_out(textio::Device device, const FormattedRow& row, bool numbers_move,
                     std::string_view end) {
  const std::string_view line_end = textio::line_end(device);
  std::size_t characters = end.size();
  for (std::size_t i = 0; i < row.count; ++i) characters += kBeforeItem.size() + row.lengths[i];
  std::string line(characters + (2 * row.count + 2) * line_end.size(), '\0');
  char* at = line.data();
  int column = 0;
  auto put = [&](const char* chars, std::size_t length, bool moves) {
    if (moves && textio::moves_to_new_line(device, column, length)) {
      at = std::copy(line_end.begin(), line_end.end(), at);
      column = 0;
    }
    at = std::copy_n(chars, length, at);
    column = textio::column_after(device, column, length);
  };
  for (std::size_t i = 0; i < row.count; ++i) {
    put(kBeforeItem.data(), kBeforeItem.size(), true);
    put(row.numbers + i * row.slot, row.lengths[i], numbers_move);
  }
  if (!end.empty()) put(end.data(), end.size(), true);
  at = std::copy(line_end.begin(), line_end.end(), at);
  line.resize(static_cast<std::size_t>(at - line.data()));
  return line;
}

// The device whose lines are laid out ahead for the channel, none for an absent channel or the
// printer.
std::optional<textio::Device> laid_out_for(const Channel& channel) {
  const textio::OutputChannel* stream = channel.stream();
  if (stream == nullptr || stream->device() == textio::Device::printer) return std::nullopt;
  return stream->device();
}

// The row's line as laid out ahead where the channel still lays out in memory for that device,
// else one item at a time.
void print_row(const Channel& channel, std::optional<textio::Device> built, const std::string& line,
               std::span<const float> values, std::optional<textio::NumericTemplate> pattern,
               std::string_view end) {
  textio::OutputChannel* stream = channel.stream();
  if (stream == nullptr) return;
  if (built == stream->device() && lays_out_in_memory(*stream)) {
    stream->append_lines(line);
  } else {
    print_plainly(channel, values, pattern, end);
  }
}

}  // namespace

NumberRows::NumberRows(std::size_t count, std::function<float(int, std::size_t)> value,
                       std::optional<textio::NumericTemplate> pattern, std::string_view report_end,
                       int last_row)
    : count_(count),
      value_(std::move(value)),
      pattern_(pattern),
      report_end_(report_end),
      last_row_(last_row),
      slot_(longest_number(pattern)) {}

void NumberRows::format_from(const Channels& out, int row) {
  // About a million numbers a batch: a loop long enough to open to the threads even when every
  // processor is busy.
  const auto per_batch = static_cast<int>(
      std::max<std::size_t>(1, (std::size_t{1} << 20) / std::max<std::size_t>(1, count_)));
  first_ = row;
  rows_ = std::min(per_batch, last_row_ - row + 1);
  const std::size_t items = static_cast<std::size_t>(rows_) * count_;
  values_.resize(items);
  numbers_.resize(items * slot_);
  lengths_.resize(items);
  numeric::parallel_for(0, static_cast<std::int64_t>(items), [&](std::int64_t n) {
    const auto at = static_cast<std::size_t>(n);
    const float value = value_(first_ + static_cast<int>(at / count_), at % count_);
    values_[at] = value;
    char* slot = numbers_.data() + at * slot_;
    if (pattern_) {
      thread_local std::string text;
      text.clear();
      textio::append_template(text, value, *pattern_);
      std::memcpy(slot, text.data(), text.size());
      lengths_[at] = static_cast<std::uint8_t>(text.size());
    } else {
      lengths_[at] = static_cast<std::uint8_t>(textio::write_free_format(slot, value) - slot);
    }
  });

  // Each row's lines for each channel, the rows shared over the threads.
  console_device_ = laid_out_for(out.console);
  report_device_ = laid_out_for(out.report);
  console_lines_.assign(static_cast<std::size_t>(rows_), std::string());
  report_lines_.assign(static_cast<std::size_t>(rows_), std::string());
  numeric::parallel_for(0, std::int64_t{rows_} * 2, [&](std::int64_t n) {
    const auto r = static_cast<std::size_t>(n / 2);
    const bool console = n % 2 == 0;
    const std::optional<textio::Device> device = console ? console_device_ : report_device_;
    if (!device) return;
    const FormattedRow formatted{numbers_.data() + r * count_ * slot_, slot_,
                                 lengths_.data() + r * count_, count_};
    (console ? console_lines_ : report_lines_)[r] =
        laid_out(*device, formatted, !pattern_, console ? std::string_view() : report_end_);
  });
}

void NumberRows::print(const Channels& out, int row) {
  if (row < first_ || row >= first_ + rows_) format_from(out, row);
  const auto r = static_cast<std::size_t>(row - first_);
  const std::span<const float> values(values_.data() + r * count_, count_);
  print_row(out.console, console_device_, console_lines_[r], values, pattern_, {});
  print_row(out.report, report_device_, report_lines_[r], values, pattern_, report_end_);
}

void print_number_row(const Channels& out, std::size_t count,
                      const std::function<float(std::size_t)>& value,
                      std::optional<textio::NumericTemplate> pattern, std::string_view report_end) {
  NumberRows rows(
      count, [&](int, std::size_t i) { return value(i); }, pattern, report_end, 1);
  rows.print(out, 1);
}

}  // namespace analysis
