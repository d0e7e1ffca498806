// The analysis of values in memory: the console run's stages with answers taken from the request,
// no channels and no files.
#include "analysis/values_analysis.hpp"

#include <cstring>
#include <new>
#include <stdexcept>

#include "analysis/analyse.hpp"
#include "analysis/dialogue.hpp"
#include "analysis/method.hpp"
#include "numeric/failure.hpp"

namespace analysis {

namespace {

// The request's answers; the data come from its values, row after row.
class ValuesDialogue final : public Dialogue {
 public:
  explicit ValuesDialogue(const ValuesRequest& request) : request_(request) {
    // The view keeps a reference to the taken logs and the bare `picked` pointer, so both must
    // outlive this dialogue.
    if (request.taken != nullptr) taken_.emplace(SelectedRows{*request.taken, request.picked});
  }

  void route_output() override {}
  Channels channels() override { return {}; }
  std::string open_data_file() override { return {}; }
  // The dialogue's counts are floats, which hold whole numbers exactly up to 16777216.
  float ask_rows() override { return static_cast<float>(request_.rows); }
  float ask_cols() override { return static_cast<float>(request_.cols); }
  std::size_t read_row(float* values, std::size_t count) override {
    // Copies from where the last call ended, so rows must be read in order and in full: with C = 3
    // the second call takes values[3] to values[5].
    std::memcpy(values, request_.values + next_, count * sizeof(float));
    next_ += count;
    return count;
  }
  const SelectedRows* taken_rows() override { return taken_ ? &*taken_ : nullptr; }
  void raise_read_failure() override {}  // every row is read whole
  void close_data_file() override {}
  CorrelationOutput ask_correlation_output() override { return {}; }
  float ask_component_count(float) override { return static_cast<float>(request_.components); }
  std::optional<std::string> ask_scores_file() override { return std::nullopt; }
  // Size-free data alone also turn the scores on; analyse_values then drops them from the result.
  bool scores_wanted() override { return request_.scores || request_.size_free; }
  bool keep_going() override { return true; }
  std::optional<SizeFreeChoice> ask_size_free(std::string_view) override {
    if (!request_.size_free) return std::nullopt;
    return SizeFreeChoice{request_.scaled, std::nullopt};
  }

 private:
  const ValuesRequest& request_;
  std::optional<SelectedRows> taken_;
  // Counted in values, not rows.
  std::size_t next_ = 0;
};

void check(const ValuesRequest& request) {
  if (request.taken != nullptr) {
    // Row starts are picked[i - 1] times the taken logs' own column count, so a different C would
    // misplace every variable after the first row.
    if (request.picked == nullptr || request.taken->cols != request.cols)
      throw std::invalid_argument("analyse_values: taken logs need picked rows of C columns");
  } else if (request.values == nullptr) {
    throw std::invalid_argument("analyse_values: no values");
  }
  if (request.rows < 1 || request.cols < 1)
    throw std::invalid_argument("analyse_values: R and C must be at least 1");
  if (request.components < 1 || request.components > request.cols)
    throw std::invalid_argument("analyse_values: K must be from 1 to C");
  // The range check above lets K = 4 with C = 5 through; it is refused here only when size-free
  // data are wanted.
  if (request.size_free && request.components != request.cols)
    throw std::invalid_argument("analyse_values: the size-free data need K = C");
}

}  // namespace

ValuesResult analyse_values(const ValuesRequest& request) {
  // Stands outside the try, so a bad request reaches the caller as std::invalid_argument instead
  // of a message in `stopped`.
  check(request);
  const Method& method =
      request.size_removal == SizeRemoval::projection ? shapepc_method() : gencomp_method();
  ValuesDialogue dialogue(request);
  ValuesResult result;
  try {
    analyse(method, dialogue, result);
  } catch (const numeric::FatalError& error) {
    // Returning here leaves `stage` as the run last set it, which tells the caller where it
    // stopped.
    result.stopped = error.message;
    return result;
  } catch (const std::bad_alloc&) {
    result.stopped = numeric::msg::out_of_memory;
    return result;
  }
  // A run can also return normally with `stopped` set, and then its stage is kept.
  if (result.stopped.empty()) result.stage.clear();
  if (!request.scores) result.scores.clear();
  return result;
}

}  // namespace analysis
