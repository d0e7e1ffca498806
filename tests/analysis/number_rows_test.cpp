// A row of numbers formatted on all threads gives the bytes of the channels' own item-by-item
// calls: on the console with its 80-column rule (also from the middle of a line), in a disk
// file and on the printer, free-format and through a template, at row lengths on both sides of
// where the loop gives way to the threads, for any thread count.
#include "analysis/number_rows.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/channels.hpp"
#include "numeric/parallel.hpp"
#include "tests/support/run_program.hpp"

namespace {

using Device = textio::OutputChannel::Device;

// Values of every length the free number format gives, zeros and signs among them, and some
// beyond the template's four digits.
std::vector<float> sample_values(std::size_t count) {
  std::mt19937 random(23);
  std::uniform_real_distribution<float> exponent(-9, 6);
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float sign = random() % 2 == 0 ? 1.0f : -1.0f;
    values[i] = i % 11 == 0 ? 0.0f : sign * std::pow(10.0f, exponent(random));
  }
  return values;
}

class NumberRows : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { numeric::set_thread_count(GetParam()); }
  void TearDown() override { numeric::set_thread_count(0); }

  // What `print` writes to a console of `console_device` and a report of `report_device`, each
  // after a heading, the console left `indent` columns into a line.
  template <class Print>
  std::pair<std::string, std::string> written(Device console_device, Device report_device,
                                              int indent, Print print) {
    const auto console_path = dir_ / "console", report_path = dir_ / "report";
    {
      textio::OutputChannel console(
          console_device, ::open(console_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
          console_path.string());
      textio::OutputChannel report(report_device,
                                   ::open(report_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                                   report_path.string());
      const analysis::Channels out{analysis::Channel(&console), analysis::Channel(&report)};
      out.both("HEADING");
      console.text(std::string(static_cast<std::size_t>(indent), '.'));
      print(out);
      out.both("END");
      console.close();
      report.close();
    }
    return {dir_.read("console"), dir_.read("report")};
  }

  testing_support::TempDir dir_;
};

TEST_P(NumberRows, TheChannelsOwnBytes) {
  constexpr textio::NumericTemplate kScore = "####.######";
  const std::vector<float> values = sample_values(40000);
  struct Layout {
    Device console, report;
    int indent;
  };
  const Layout layouts[] = {{Device::console, Device::disk, 0},
                            {Device::console, Device::printer, 0},
                            {Device::console, Device::disk, 37}};
  for (const Layout& layout : layouts) {
    for (const std::optional<textio::NumericTemplate> pattern :
         {std::optional<textio::NumericTemplate>(), std::optional(kScore)}) {
      for (const std::size_t count : {0, 1, 7, 4095, 4096, 4097, 40000}) {
        SCOPED_TRACE(testing::Message()
                     << "report " << static_cast<int>(layout.report) << ", indent " << layout.indent
                     << ", template " << pattern.has_value() << ", count " << count);
        const std::vector<float> row(values.begin(), values.begin() + static_cast<long>(count));
        const auto plain =
            written(layout.console, layout.report, layout.indent, [&](const auto& out) {
              for (const float value : row) {
                if (pattern) {
                  out.both_item(value, *pattern);
                } else {
                  out.both_item(value);
                }
              }
              out.console.end_line();
              out.report.line("    ");
            });
        const auto shared =
            written(layout.console, layout.report, layout.indent, [&](const auto& out) {
              analysis::print_number_row(
                  out, row.size(), [&](std::size_t i) { return row[i]; }, pattern, "    ");
            });
        EXPECT_EQ(shared.first, plain.first);
        EXPECT_EQ(shared.second, plain.second);
      }
    }
  }
}

// A printout of several rows laid out ahead in batches (rows of 262145 numbers come three to a
// batch) gives the item-by-item bytes, also for a row met with the console in the middle of a
// line, whose line laid out ahead cannot be used.
TEST_P(NumberRows, RowsLaidOutAheadInBatches) {
  constexpr std::size_t kCount = 262145;
  constexpr int kRows = 4;
  constexpr int kMidLine = 2;
  constexpr textio::NumericTemplate kShort = "##.###";
  const std::vector<float> values = sample_values(kCount + kRows);
  auto value = [&](int row, std::size_t i) { return values[i + static_cast<std::size_t>(row)]; };
  for (const std::optional<textio::NumericTemplate> pattern :
       {std::optional<textio::NumericTemplate>(), std::optional(kShort)}) {
    SCOPED_TRACE(testing::Message() << "template " << pattern.has_value());
    auto before_row = [&](const analysis::Channels& out, int row) {
      out.both("ROW");
      if (row == kMidLine) out.console.text("MID");
    };
    const auto plain = written(Device::console, Device::disk, 0, [&](const auto& out) {
      for (int row = 1; row <= kRows; ++row) {
        before_row(out, row);
        for (std::size_t i = 0; i < kCount; ++i) {
          if (pattern) {
            out.both_item(value(row, i), *pattern);
          } else {
            out.both_item(value(row, i));
          }
        }
        out.console.end_line();
        out.report.line("  ");
      }
    });
    const auto shared = written(Device::console, Device::disk, 0, [&](const auto& out) {
      analysis::NumberRows rows(kCount, value, pattern, "  ", kRows);
      for (int row = 1; row <= kRows; ++row) {
        before_row(out, row);
        rows.print(out, row);
      }
    });
    EXPECT_EQ(shared.first, plain.first);
    EXPECT_EQ(shared.second, plain.second);
  }
}

// An absent channel gets nothing and the other its row.
TEST_P(NumberRows, AnAbsentChannel) {
  const std::vector<float> values = sample_values(5000);
  const auto path = dir_ / "report";
  {
    textio::OutputChannel report(
        Device::disk, ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), path.string());
    analysis::print_number_row(
        {analysis::Channel(), analysis::Channel(&report)}, values.size(),
        [&](std::size_t i) { return values[i]; }, std::nullopt, "");
    report.close();
  }
  std::string expected;
  for (const float value : values) expected += "  " + textio::free_format(value);
  EXPECT_EQ(dir_.read("report"), expected + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Threads, NumberRows, ::testing::Values(1, 2, 7));

}  // namespace
