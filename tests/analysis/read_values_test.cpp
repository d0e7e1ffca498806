// The data values read many rows at a time give the values, the notes on values raised and the
// failure that the reading one row at a time gives, where the reader's blocks and parts cut the
// file: rows across parts and across blocks, a block's last part, an Overflow in the middle of a
// block, a file that ends inside a row, values to raise in the first and the last rows, a device
// error in the block after the rows taken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/channels.hpp"
#include "analysis/data_input.hpp"
#include "analysis/dialogue.hpp"
#include "numeric/failure.hpp"
#include "numeric/matrix.hpp"
#include "numeric/parallel.hpp"
#include "tests/support/run_program.hpp"
#include "textio/files.hpp"
#include "textio/output_channel.hpp"

// Reads of the data file fail like a failing disk's from a byte on, when a test asks for it:
// every pread that starts there or later fails with EIO. Otherwise the reads are the system's.
namespace {
std::atomic<long long> reads_fail_from{-1};
}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) {
  const long long from = reads_fail_from.load();
  if (from >= 0 && offset >= from) {
    errno = EIO;
    return -1;
  }
  return ::syscall(SYS_pread64, fd, buffer, count, offset);
}

namespace {

using analysis::kDataFile;

// The file is read in blocks of 128 parts of 256 KiB, each part from the first line end at or
// after its mark.
constexpr std::size_t kPart = std::size_t{1} << 18;
constexpr std::size_t kBlock = 128 * kPart;

// Every value takes 12 bytes: ten to a line, nine "%11.4f " and one "%10.4f" before CR LF.
constexpr std::size_t kFieldBytes = 12;
constexpr std::size_t kLineValues = 10;

// Rows of 137 values (a prime: no row ends where a part or a block does), enough for two blocks.
constexpr int kCols = 137;
constexpr int kRows = 25000;
constexpr std::size_t kValues = std::size_t{kRows} * kCols;

// How many values come before the cut just after the first line end at or after byte `at`
// (line m's LF is its last byte).
std::size_t values_before_cut(std::size_t at) {
  return (at / (kLineValues * kFieldBytes) + 1) * kLineValues;
}

// Value k (from 0) of the file: positive and well above 0.000001.
float plain_value(std::size_t k) {
  return 1.0f + static_cast<float>(k % 997) * 0.125f;
}

// A data file of `count` values, with the fields in `patched` (by value number) in place of
// theirs, right-aligned in the same width.
std::string data_text(std::size_t count, const std::map<std::size_t, std::string>& patched) {
  // The fields of the 997 values, in the two widths.
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> all;
    char field[32];
    for (std::size_t k = 0; k < 997; ++k) {
      for (const int width : {11, 10}) {
        std::snprintf(field, sizeof field, "%*.4f", width, static_cast<double>(plain_value(k)));
        all.emplace_back(field);
      }
    }
    return all;
  }();
  std::string text(count * kFieldBytes, ' ');
  for (std::size_t k = 0; k < count; ++k) {
    const bool last_of_line = k % kLineValues == kLineValues - 1;
    const std::string& field = fields[k % 997 * 2 + (last_of_line ? 1 : 0)];
    char* place = text.data() + k * kFieldBytes;
    std::memcpy(place, field.data(), field.size());
    if (last_of_line) std::memcpy(place + 10, "\r\n", 2);
  }
  for (const auto& [k, item] : patched) {
    const int width = k % kLineValues == kLineValues - 1 ? 10 : 11;
    char* place = text.data() + k * kFieldBytes;
    std::memset(place, ' ', static_cast<std::size_t>(width));
    std::memcpy(place + width - item.size(), item.data(), item.size());
  }
  return text;
}

// What a reading gave: every value of the matrix (rows 1 to R, columns 1 to C), the console's
// text, the failure's message, and how many values were raised.
struct Reading {
  std::vector<float> values;
  std::string notes;
  std::string failure;
  long raised = -1;
};

// The reading one row at a time: the Dialogue's own default, over the data file's reads.
class RowByRow final : public analysis::Dialogue {
 public:
  void route_output() override {}
  analysis::Channels channels() override { return {}; }
  std::string open_data_file() override { return {}; }
  float ask_rows() override { return 0; }
  float ask_cols() override { return 0; }
  std::size_t read_row(float* values, std::size_t count) override {
    return textio::read_numbers(kDataFile, values, count);
  }
  void raise_read_failure() override { textio::read_number(kDataFile); }
  void close_data_file() override { textio::close_file(kDataFile); }
  analysis::CorrelationOutput ask_correlation_output() override { return {}; }
  float ask_component_count(float cols) override { return cols; }
  std::optional<std::string> ask_scores_file() override { return {}; }
  bool keep_going() override { return true; }
  std::optional<analysis::SizeFreeChoice> ask_size_free(std::string_view) override { return {}; }
};

class ReadValues : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { numeric::set_thread_count(GetParam()); }
  void TearDown() override { numeric::set_thread_count(0); }

  Reading read_with(analysis::Dialogue& source, const std::string& text) {
    dir_.write("data", text);
    textio::open_input(kDataFile, (dir_ / "data").string());
    const auto notes_path = (dir_ / "notes").string();
    Reading reading;
    {
      textio::OutputChannel console(textio::OutputChannel::Device::disk,
                                    ::open(notes_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                                    notes_path);
      analysis::Channels out;
      out.console = analysis::Channel(&console);
      numeric::Matrix data(kRows, kCols);
      try {
        reading.raised =
            analysis::read_values(out, data, analysis::dimensions_of(kRows, kCols), source);
      } catch (const numeric::FatalError& error) {
        reading.failure = error.message;
      }
      textio::close_file(kDataFile);
      console.close();
      for (int i = 1; i <= kRows; ++i) {
        reading.values.insert(reading.values.end(), data.row(i) + 1, data.row(i) + 1 + kCols);
      }
    }
    reading.notes = dir_.read("notes");
    return reading;
  }

  // Reads `text` many rows at a time and row by row: the same values bit for bit, notes and
  // failure; the many rows' reading returned for the checks of the case.
  Reading expect_as_row_by_row(const std::string& text) {
    analysis::ConsoleDialogue many;
    const Reading got = read_with(many, text);
    RowByRow one;
    const Reading expected = read_with(one, text);
    EXPECT_EQ(got.failure, expected.failure);
    EXPECT_EQ(got.raised, expected.raised);
    EXPECT_EQ(got.notes, expected.notes);
    EXPECT_EQ(got.values.size(), expected.values.size());
    for (std::size_t k = 0; k < got.values.size(); ++k) {
      if (std::memcmp(&got.values[k], &expected.values[k], sizeof(float)) != 0) {
        ADD_FAILURE() << "value " << k << ": " << got.values[k] << " against "
                      << expected.values[k];
        break;
      }
    }
    return got;
  }

  testing_support::TempDir dir_;
};

// The rows and columns that the notes name, in their order.
std::vector<std::pair<int, int>> noted_places(const std::string& notes) {
  constexpr std::string_view kNote = "NOTE: DATA VALUE FOR ROW";
  std::vector<std::pair<int, int>> places;
  for (std::size_t at = notes.find(kNote); at != std::string::npos;
       at = notes.find(kNote, at + kNote.size())) {
    int row = 0, column = 0;
    if (std::sscanf(notes.c_str() + at + kNote.size(), " %d COLUMN %d IS < 0.000001", &row,
                    &column) == 2)
      places.emplace_back(row, column);
  }
  return places;
}

// The row and column (from 1) of value k (from 0).
std::pair<int, int> place_of(std::size_t k) {
  return {static_cast<int>(k / kCols) + 1, static_cast<int>(k % kCols) + 1};
}

TEST(ReadValuesLayout, RowsFallAcrossPartsAndBlocks) {
  // The layout the cases rely on: the first block ends inside a row, the file ends in a second.
  ASSERT_NE(values_before_cut(kBlock) % kCols, 0u);
  ASSERT_GT(kValues * kFieldBytes, kBlock);
  ASSERT_LT(kValues * kFieldBytes, 2 * kBlock);
}

// Values to raise in the first and the last rows, in the rows on either side of the first
// block's end, in the row that spans it, and at the end of a part: noted in row order, raised.
TEST_P(ReadValues, ValuesToRaiseAtTheEdges) {
  const std::size_t block_end = values_before_cut(kBlock);
  const std::size_t spanning_row_start = block_end / kCols * kCols;
  const std::vector<std::size_t> low = {0,
                                        5,
                                        kCols - 1,
                                        values_before_cut(3 * kPart) - 1,
                                        spanning_row_start - 1,
                                        spanning_row_start,
                                        block_end - 1,
                                        block_end,
                                        spanning_row_start + kCols,
                                        kValues - kCols,
                                        kValues - 1};
  std::map<std::size_t, std::string> patched;
  const char* const items[] = {"0", "-3.5", "0.000001", ".0000001"};
  for (std::size_t n = 0; n < low.size(); ++n) patched[low[n]] = items[n % 4];
  const Reading got = expect_as_row_by_row(data_text(kValues, patched));
  EXPECT_EQ(got.failure, "");
  EXPECT_EQ(got.raised, static_cast<long>(low.size()));
  std::vector<std::pair<int, int>> expected;
  for (const std::size_t k : low) expected.push_back(place_of(k));
  EXPECT_EQ(noted_places(got.notes), expected);
  for (const std::size_t k : low) EXPECT_EQ(got.values[k], 0.000001f) << "value " << k;
  EXPECT_EQ(got.values[block_end + 1], plain_value(block_end + 1));
}

// An Overflow in the middle of the second block, in a row that holds a value to raise before
// it: the notes up to it in order, then the failure; nothing after it read.
TEST_P(ReadValues, AnOverflowInTheMiddleOfABlock) {
  const std::size_t block_end = values_before_cut(kBlock);
  const std::size_t overflow = block_end + (kValues - block_end) / 2;
  const std::map<std::size_t, std::string> patched = {{1, "0"},
                                                      {overflow - kCols, "0"},
                                                      {overflow - 1, "-1"},
                                                      {overflow, "1.5E+39"},
                                                      {overflow + 1, "0"}};
  const Reading got = expect_as_row_by_row(data_text(kValues, patched));
  EXPECT_EQ(got.failure, "Overflow");
  const std::vector<std::pair<int, int>> expected = {place_of(1), place_of(overflow - kCols),
                                                     place_of(overflow - 1)};
  EXPECT_EQ(noted_places(got.notes), expected);
  EXPECT_EQ(got.values[overflow - 2], plain_value(overflow - 2));
  EXPECT_EQ(got.values[overflow], 0.0f);
}

// Files that end short of R x C values: inside a row of the second block (after a value to
// raise in it), just after a whole row, and inside the first block.
TEST_P(ReadValues, AFileThatEndsShort) {
  const std::size_t block_end = values_before_cut(kBlock);
  const std::size_t ends[] = {kValues - kCols / 2, kValues - kCols, block_end - 3};
  for (const std::size_t end : ends) {
    SCOPED_TRACE(end);
    const std::map<std::size_t, std::string> patched = {{end - 2, "0"}};
    const Reading got = expect_as_row_by_row(data_text(end, patched));
    EXPECT_EQ(got.failure, "Input past end of file");
    const std::vector<std::pair<int, int>> expected = {place_of(end - 2)};
    EXPECT_EQ(noted_places(got.notes), expected);
    EXPECT_EQ(got.values[end - 1], plain_value(end - 1));
    EXPECT_EQ(got.values[end], 0.0f);
  }
}

// A device error from the second block on: met where the reading row by row meets it, in the
// row that spans the blocks, after the notes of the rows before it and none of its own.
TEST_P(ReadValues, ADeviceErrorInTheNextBlock) {
  const std::size_t block_end = values_before_cut(kBlock);
  const std::size_t spanning_row_start = block_end / kCols * kCols;
  const std::map<std::size_t, std::string> patched = {
      {spanning_row_start - 1, "0"}, {spanning_row_start + 1, "0"}, {block_end + 1, "0"}};
  reads_fail_from = static_cast<long long>(block_end * kFieldBytes);
  const Reading got = expect_as_row_by_row(data_text(kValues, patched));
  reads_fail_from = -1;
  EXPECT_EQ(got.failure, "Device I/O error");
  const std::vector<std::pair<int, int>> expected = {place_of(spanning_row_start - 1)};
  EXPECT_EQ(noted_places(got.notes), expected);
}

INSTANTIATE_TEST_SUITE_P(Threads, ReadValues, ::testing::Values(1, 2, 7));

}  // namespace
