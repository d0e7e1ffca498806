// The answers an analysis run takes, and where its output goes: from the user at the console, or
// from answers known beforehand (a recorded run, an analysis in memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/channels.hpp"
#include "analysis/run.hpp"
#include "analysis/taken_logs.hpp"

namespace analysis {

// The correlation matrix's printing and file (open as the correlation file when saving).
struct CorrelationOutput {
  bool printing = false;
  std::optional<std::string> file_name;
};

// The size-free data's scaling and file (open as the size-free file when saving).
struct SizeFreeChoice {
  bool scaled = false;
  std::optional<std::string> file_name;
};

// The questions of a run in the order it asks them, each with the files its answer opens or
// closes, and the values of the data matrix.
class Dialogue {
 public:
  virtual ~Dialogue() = default;

  // Opens the report (file number 4), or leaves it absent; then the channels the run prints on.
  virtual void route_output() = 0;
  virtual Channels channels() = 0;
  // The data file's name, as the report gives it.
  virtual std::string open_data_file() = 0;
  virtual float ask_rows() = 0;
  virtual float ask_cols() = 0;
  // The reading of R x C values begins.
  virtual void start_reading(std::uint64_t /*count*/) {}
  // Up to `count` values of the next row of the data; fewer only before a value that cannot be
  // read, whose failure raise_read_failure() then raises.
  virtual std::size_t read_row(float* values, std::size_t count) = 0;
  // Up to `rows` rows of `count` values, row r into `first + r x stride`; how many values were
  // read. Fewer whole rows (at least one) when the source has no more at hand; fewer than a
  // whole row only before a value that cannot be read, as read_row. One row at a time unless
  // the source reads many at once.
  virtual std::size_t read_rows(float* first, std::size_t /*stride*/, std::size_t count,
                                std::size_t /*rows*/) {
    return read_row(first, count);
  }
  // The rows of logs taken already, which the run gathers in place of reading and taking logs:
  // none for a data file.
  virtual const SelectedRows* taken_rows() { return nullptr; }
  virtual void raise_read_failure() = 0;
  virtual void close_data_file() = 0;
  // The notes on the data file once read (on `out`): those on its contents when it is a regular
  // file in the working folder, and the one on R not above C.
  virtual void note_data_file(const Channels& /*out*/, std::string_view /*name*/,
                              const Dimensions& /*dims*/) {}
  virtual CorrelationOutput ask_correlation_output() = 0;
  // K, at most C.
  virtual float ask_component_count(float cols) = 0;
  // Closes the correlation file; the scores file's name when one is opened.
  virtual std::optional<std::string> ask_scores_file() = 0;
  // Whether the scores are wanted at all: the console programs always show them.
  virtual bool scores_wanted() { return true; }
  // A pause between pages: false when the user quits the pages.
  virtual bool keep_going() = 0;
  // Nothing when the size-free data are not wanted; the scaling question ends with
  // `scaling_prompt`.
  virtual std::optional<SizeFreeChoice> ask_size_free(std::string_view scaling_prompt) = 0;
  // The stage the run has come to and, within it, how far (the iteration's roots).
  virtual void progress(std::string_view /*stage*/, int /*done*/, int /*total*/) {}
};

// The questions at the console, the data from file number 1.
class ConsoleDialogue final : public Dialogue {
 public:
  void route_output() override;
  Channels channels() override { return console_and_report(); }
  std::string open_data_file() override;
  float ask_rows() override;
  float ask_cols() override;
  void start_reading(std::uint64_t count) override;
  std::size_t read_row(float* values, std::size_t count) override;
  std::size_t read_rows(float* first, std::size_t stride, std::size_t count,
                        std::size_t rows) override;
  void raise_read_failure() override;
  void close_data_file() override;
  void note_data_file(const Channels& out, std::string_view name, const Dimensions& dims) override;
  CorrelationOutput ask_correlation_output() override;
  float ask_component_count(float cols) override;
  std::optional<std::string> ask_scores_file() override;
  bool keep_going() override;
  std::optional<SizeFreeChoice> ask_size_free(std::string_view scaling_prompt) override;
};

// Pauses with "TYPE C TO CONTINUE, Q TO QUIT..." and returns the answer; the caller decides what
// "Q" does.
std::string continue_or_quit();

}  // namespace analysis
