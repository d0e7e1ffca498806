// A console run recorded without its console: the answers given beforehand, the values from
// memory, the report and the other files written through textio's file table.
#include "analysis/recorded_run.hpp"

#include <cstring>
#include <new>
#include <string>

#include "analysis/analyse.hpp"
#include "analysis/data_notes.hpp"
#include "analysis/dialogue.hpp"
#include "analysis/pages.hpp"
#include "numeric/failure.hpp"
#include "textio/files.hpp"

namespace analysis {

namespace {

using SizeFree = RunAnswers::SizeFree;

// The answers, each question's files opened and closed as the console program does.
class RecordedDialogue final : public Dialogue {
 public:
  // Keeps references to the answers and the progress and the bare pointer to the values, copying
  // none of them, so all three must outlive the dialogue; run_recorded holds it only for the
  // length of one call.
  RecordedDialogue(const RunAnswers& answers, const float* values, const Progress& progress)
      : answers_(answers), values_(values), progress_(progress) {}

  void route_output() override { textio::open_output(kReportFile, answers_.report_file); }
  Channels channels() override { return report_only(); }
  std::string open_data_file() override { return answers_.data_file; }
  float ask_rows() override { return static_cast<float>(answers_.rows); }
  float ask_cols() override { return static_cast<float>(answers_.cols); }
  // Hands out the values in sequence from where the last call stopped: with 5 floats a call, the
  // third starts at values_[10]. The count is returned as asked and no end is checked, so the
  // array must hold at least the sum of all counts.
  std::size_t read_row(float* values, std::size_t count) override {
    std::memcpy(values, values_ + next_, count * sizeof(float));
    next_ += count;
    return count;
  }
  void raise_read_failure() override {}  // every row is read whole
  void close_data_file() override {}
  void note_data_file(const Channels& out, std::string_view name, const Dimensions& dims) override {
    show_data_notes(out, name, dims);
  }
  CorrelationOutput ask_correlation_output() override {
    CorrelationOutput chosen;
    if (!answers_.correlation_file.empty()) {
      textio::open_output(kCorrelationFile, answers_.correlation_file);
      chosen.file_name = answers_.correlation_file;
    }
    return chosen;
  }
  float ask_component_count(float) override { return static_cast<float>(answers_.components); }
  // The correlation file is closed here, before the scores file is opened, even when no scores are
  // wanted.
  std::optional<std::string> ask_scores_file() override {
    textio::close_file(kCorrelationFile);
    if (answers_.scores_file.empty()) return std::nullopt;
    textio::open_output(kScoresFile, answers_.scores_file);
    return answers_.scores_file;
  }
  // print_results drops the remaining tables once this is false; true keeps them coming, as the
  // "C" lines of answer_lines do.
  bool keep_going() override { return true; }
  std::optional<SizeFreeChoice> ask_size_free(std::string_view) override {
    if (answers_.size_free == SizeFree::none) return std::nullopt;
    // Raw and scaled differ only in this flag; the file name stays unset unless one was given.
    SizeFreeChoice choice{answers_.size_free == SizeFree::scaled, std::nullopt};
    if (!answers_.size_free_file.empty()) {
      textio::open_output(kSizeFreeFile, answers_.size_free_file);
      choice.file_name = answers_.size_free_file;
    }
    return choice;
  }
  void progress(std::string_view stage, int done, int total) override {
    // Calling an empty std::function would throw std::bad_function_call, which run_recorded does
    // not catch.
    if (progress_.step) progress_.step(stage, done, total);
  }

 private:
  const RunAnswers& answers_;
  const float* values_;
  const Progress& progress_;
  std::size_t next_ = 0;
};

std::string yes_no(bool yes) {
  return yes ? "Y" : "N";
}

}  // namespace

ValuesResult run_recorded(const Method& method, const RunAnswers& answers, const float* values,
                          const Progress& progress) {
  RecordedDialogue dialogue(answers, values, progress);
  // Declared outside the try so that what the analysis had filled in before a stop is still
  // returned.
  ValuesResult result;
  try {
    analyse(method, dialogue, result);
    // Inside the try, so that a FatalError raised while closing is also returned as a stop.
    textio::close_all_files();
  } catch (const numeric::FatalError& error) {
    result.stopped = error.message;
    textio::close_all_files_quietly();
    return result;
  } catch (const std::bad_alloc&) {
    result.stopped = numeric::msg::out_of_memory;
    textio::close_all_files_quietly();
    return result;
  } catch (const numeric::BreakRequested&) {
    textio::close_all_files_quietly();
    // The caller gets the exception and no result, unlike the two stops above.
    throw;
  }
  // The stage is kept only to tell where a run stopped; a run that finished returns it empty.
  if (result.stopped.empty()) result.stage.clear();
  return result;
}

// The lines are matched to questions by position alone, so a name is added only after its "Y"; one
// line too many or too few would shift every later answer.
std::string answer_lines(const Method& /*method*/, const RunAnswers& answers) {
  std::string lines;
  const auto add = [&](const std::string& line) { lines += line + "\n"; };
  add("C");  // no help
  add("F");
  add(answers.report_file);
  add(answers.data_file);
  add(std::to_string(answers.rows));
  add(std::to_string(answers.cols));
  add("N");  // the correlation matrix not printed
  add(yes_no(!answers.correlation_file.empty()));
  if (!answers.correlation_file.empty()) add(answers.correlation_file);
  add(std::to_string(answers.components));
  add(yes_no(!answers.scores_file.empty()));
  if (!answers.scores_file.empty()) add(answers.scores_file);
  // The results' tables and the scores each show components 1 to K, pausing before the next.
  for (int n = 2 * pauses_met(answers.components, false); n > 0; --n) add("C");
  // The size-free questions come only when K reaches C: K = 3 with C = 5 ends here.
  if (answers.components < answers.cols) return lines;
  add(yes_no(answers.size_free != SizeFree::none));
  if (answers.size_free == SizeFree::none) return lines;
  // Here the name does not directly follow its "Y": the scaling answer stands between them.
  add(yes_no(!answers.size_free_file.empty()));
  add(yes_no(answers.size_free == SizeFree::scaled));
  if (!answers.size_free_file.empty()) add(answers.size_free_file);
  // The last page has a pause too: C = 6 pauses after pages 4, 5 and 6, giving three lines, and C
  // = 3 gives none.
  for (int n = pauses_met(answers.cols, true); n > 0; --n) add("C");
  return lines;
}

}  // namespace analysis
