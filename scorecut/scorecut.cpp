// SCORECUT: copies a component-scores file to a new file that keeps, for every observation, only
// the scores of the first K components, one observation per line.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/matrix.hpp"
#include "textio/console.hpp"
#include "textio/files.hpp"
#include "textio/output_channel.hpp"
#include "textio/parallel_writer.hpp"
#include "textio/program.hpp"

namespace {

constexpr int kScoresFile = 1;
constexpr int kExtractFile = 3;

constexpr textio::NumericTemplate kScoreField = "####.#####";

// Scores held at a time: rows are copied in batches of about this many kept values, whatever R
// and C are, so memory does not grow with the file.
constexpr std::size_t kBatchValues = 1 << 20;

// How many of components 1..components the copy keeps: those whose number, as a float, is not
// above K as typed (so a fractional K keeps the components up to its whole part). The test is
// monotone in the component number, so the kept ones are the first ones.
std::int64_t kept_count(int components, float kept) {
  std::int64_t low = 0;  // components 1..low are kept
  std::int64_t high = components;
  while (low < high) {
    const std::int64_t middle = (low + high + 1) / 2;
    if (static_cast<float>(middle) <= kept) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

// One observation's line: two blanks and the score through the template for every kept score,
// then a blank and the line end.
template <class Out>
void write_row(Out& out, const float* scores, std::int64_t count) {
  for (std::int64_t k = 0; k < count; ++k) {
    out.text("  ");
    out.number(scores[k], kScoreField);
  }
  out.line(" ");
}

// Reads and drops `count` numbers of the scores file, a buffer's worth at a time; false when
// the file failed first.
bool drop_scores(std::size_t count, std::vector<float>& buffer) {
  while (count > 0) {
    const std::size_t want = std::min(count, buffer.size());
    if (textio::read_numbers(kScoresFile, buffer.data(), want) < want) return false;
    count -= want;
  }
  return true;
}

struct Batch {
  std::int64_t whole_rows = 0;  // observations read whole
  std::size_t partial = 0;      // kept scores read of the observation after them
  bool failed = false;          // the file failed in that observation
};

// The kept scores of up to `rows` observations into `kept_scores`, the others read and dropped,
// which keeps the stream on the next observation.
Batch read_batch(float* kept_scores, std::int64_t rows, std::size_t keep, std::size_t drop,
                 std::vector<float>& dropped) {
  Batch batch;
  for (; batch.whole_rows < rows; ++batch.whole_rows) {
    float* row = kept_scores + batch.whole_rows * static_cast<std::int64_t>(keep);
    const std::size_t read = textio::read_numbers(kScoresFile, row, keep);
    if (read < keep) return {batch.whole_rows, read, true};
    if (!drop_scores(drop, dropped)) return {batch.whole_rows, keep, true};
  }
  return batch;
}

// One value at a time, for rows too long to hold their kept scores in a batch.
void copy_one_at_a_time(textio::OutputChannel& extract, int rows, int components, float kept) {
  for (int row = 1; row <= rows; ++row) {
    for (int pass = 1; pass <= components; ++pass) {
      const float score = textio::read_number(kScoresFile);
      if (static_cast<float>(pass) <= kept) {
        extract.text("  ");
        extract.number(score, kScoreField);
      }
    }
    extract.line(" ");
  }
}

// The copy, a batch of observations at a time: their kept scores read, then their lines
// written on all threads. A file that fails part way leaves the lines and scores before the
// failure written, as a copy of one value at a time does.
void copy_kept_scores(textio::OutputChannel& extract, int rows, int components, float kept) {
  const auto keep = static_cast<std::size_t>(kept_count(components, kept));
  if (keep > kBatchValues) {
    copy_one_at_a_time(extract, rows, components, kept);
    return;
  }
  const std::size_t drop = static_cast<std::size_t>(components) - keep;
  const std::int64_t rows_per_batch =
      static_cast<std::int64_t>(kBatchValues / std::max<std::size_t>(keep, 1));
  std::vector<float> kept_scores(
      keep * static_cast<std::size_t>(std::min<std::int64_t>(rows_per_batch, rows)));
  std::vector<float> dropped(std::clamp<std::size_t>(drop, 1, kBatchValues));

  for (std::int64_t first = 0; first < rows; first += rows_per_batch) {
    const Batch batch =
        read_batch(kept_scores.data(), std::min<std::int64_t>(rows_per_batch, rows - first), keep,
                   drop, dropped);
    textio::write_items(extract, batch.whole_rows, [&](std::int64_t r, auto& out) {
      write_row(out, kept_scores.data() + r * static_cast<std::int64_t>(keep),
                static_cast<std::int64_t>(keep));
    });
    if (!batch.failed) continue;
    const float* row = kept_scores.data() + batch.whole_rows * static_cast<std::int64_t>(keep);
    for (std::size_t k = 0; k < batch.partial; ++k) {
      extract.text("  ");
      extract.number(row[k], kScoreField);
    }
    textio::read_number(kScoresFile);  // raises the failure that stopped the copy
  }
}

void extract_scores() {
  textio::OutputChannel& screen = textio::console();
  textio::clear_screen();
  screen.line();
  screen.line("UTILITY PCA SCORES SORTING PROGRAM");
  screen.line("==================================");
  screen.line();
  screen.line();

  const std::string scores_name =
      textio::ask_file_name("WHAT IS THE FILE NAME FOR THE SET OF SCORES...");
  textio::open_input(kScoresFile, scores_name);

  screen.line();
  screen.line("WHAT ARE THE DIMENSIONS OF THIS FILE?");
  const float rows = textio::ask_number(" HOW MANY ROWS...");
  const float components = textio::ask_number(" HOW MANY COMPONENTS...");
  const float kept = textio::ask_number(" HOW MANY OF THE COMPONENTS ARE TO BE KEPT...");

  screen.line();
  screen.line();
  const std::string extract_name = textio::ask_file_name("WHAT IS THE OUTPUT FILE NAME...");
  textio::open_output(kExtractFile, extract_name);
  textio::OutputChannel& extract = textio::output_file(kExtractFile);

  textio::expect_numbers(kScoresFile,
                         static_cast<std::uint64_t>(numeric::loop_count(rows)) *
                             static_cast<std::uint64_t>(numeric::loop_count(components)));
  copy_kept_scores(extract, numeric::loop_count(rows), numeric::loop_count(components), kept);
  // A failing write must be reported before the confirmation says the data are there.
  textio::flush_file(kExtractFile);

  screen.line();
  screen.text("THE DATA WERE WRITTEN TO FILE: ");
  screen.line(extract_name);
  screen.line();
}

}  // namespace

int main(int argc, char** argv) {
  return textio::run_program(
      {.name = "SCORECUT",
       .command = "scorecut",
       .purpose = "The first K components of every observation of a component-scores file.",
       .description = "Reads the component scores that shapepc or gencomp saved (all C components\n"
                      "of every observation) and keeps the first K components of each.\n",
       .reads = "scores file   R x C scores, observation by observation\n",
       .writes = "output file   one line an observation with its K scores, each after two\n"
                 "              blanks in a field of ten characters with five decimals\n"},
      argc, argv, extract_scores);
}
