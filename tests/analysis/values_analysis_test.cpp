// The in-process analysis against the console programs: analyse_values gives the values the
// programs write, run_recorded writes the programs' files byte for byte from the answers that
// answer_lines gives them, and many analyses at once give what one after another give.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/recorded_run.hpp"
#include "analysis/values_analysis.hpp"
#include "numeric/parallel.hpp"
#include "tests/support/run_program.hpp"
#include "textio/files.hpp"
#include "textio/number_format.hpp"

namespace {

using analysis::RunAnswers;
using analysis::SizeRemoval;
using analysis::ValuesRequest;
using analysis::ValuesResult;
using testing_support::TempDir;
using SizeFree = RunAnswers::SizeFree;

struct Data {
  int rows = 0, cols = 0;
  std::vector<float> values;
};

// A data file read as the programs read it, with the reading rule of textio.
Data read_data(const std::filesystem::path& path, int rows, int cols) {
  Data data{rows, cols, std::vector<float>(static_cast<std::size_t>(rows) * cols)};
  textio::open_input(1, path.string());
  EXPECT_EQ(textio::read_numbers(1, data.values.data(), data.values.size()), data.values.size());
  textio::close_file(1);
  return data;
}

std::filesystem::path example_path(const std::string& name) {
  return std::filesystem::path(SIZEPCA_SOURCE_DIR) / "examples" / (name + ".dat");
}

struct Example {
  const char* name;
  int rows, cols;
};
constexpr Example kCrabs{"crabs", 200, 5}, kIris{"iris", 150, 4}, kApes{"apes", 167, 28};

struct Case {
  Example example;
  SizeRemoval method;
  int components;  // 0: C
  SizeFree size_free;
};

const analysis::Method& method_of(SizeRemoval removal) {
  return removal == SizeRemoval::projection ? analysis::shapepc_method()
                                            : analysis::gencomp_method();
}

std::string case_name(const Case& c) {
  const int k = c.components == 0 ? c.example.cols : c.components;
  const char* size_free[] = {"", "Raw", "Scaled"};
  return std::string(c.example.name) +
         (c.method == SizeRemoval::projection ? "Shapepc" : "Gencomp") + "K" + std::to_string(k) +
         size_free[static_cast<int>(c.size_free)];
}

// Every file that the answers name, in the working folder; the data file is data.dat.
RunAnswers answers_for(const Case& c) {
  RunAnswers a;
  a.report_file = "run.rep";
  a.data_file = "data.dat";
  a.rows = c.example.rows;
  a.cols = c.example.cols;
  a.correlation_file = "correlations.txt";
  a.components = c.components == 0 ? c.example.cols : c.components;
  a.scores_file = "scores.txt";
  a.size_free = c.size_free;
  if (c.size_free != SizeFree::none) a.size_free_file = "sizefree.txt";
  return a;
}

ValuesRequest request_for(const Case& c, const Data& data) {
  ValuesRequest r;
  r.size_removal = c.method;
  r.rows = data.rows;
  r.cols = data.cols;
  r.components = c.components == 0 ? data.cols : c.components;
  r.values = data.values.data();
  r.size_free = c.size_free != SizeFree::none;
  r.scaled = c.size_free == SizeFree::scaled;
  r.scores = true;
  return r;
}

// The console program in a folder of its own with a copy of the data file and the answer file.
struct ProgramRun {
  TempDir dir;
  testing_support::RunResult result;
  ProgramRun(const Case& c, const RunAnswers& answers) {
    std::filesystem::copy_file(example_path(c.example.name), dir / answers.data_file);
    result = testing_support::run_program(
        c.method == SizeRemoval::projection ? "shapepc" : "gencomp",
        analysis::answer_lines(method_of(c.method), answers), dir.path());
  }
};

// A file of values one a line in the free number format, as the programs save matrices.
std::string value_lines(const std::vector<float>& values) {
  std::string text;
  for (float v : values) text += textio::free_format(v) + "\r\n";
  return text;
}

// The scores file: all C components of each observation, zero for those not extracted.
std::string scores_file_text(const ValuesResult& r) {
  std::vector<float> all;
  for (int i = 0; i < r.rows; ++i) {
    for (int k = 0; k < r.cols; ++k)
      all.push_back(k < r.roots ? r.scores[static_cast<std::size_t>(i * r.roots + k)] : 0.0f);
  }
  return value_lines(all);
}

// The report's eigenvalue lines and the eigenvector and loading columns of each table.
void expect_report_holds(const std::string& report, const ValuesResult& r) {
  for (int k = 1; k <= r.roots; ++k) {
    const auto at = static_cast<std::size_t>(k - 1);
    const std::string eigenvalue = "EIGENVALUE " + textio::free_format(static_cast<float>(k)) +
                                   " = " + textio::free_format(r.eigenvalues[at]) + " OR " +
                                   textio::free_format(r.percent[at]) + "  %\r\n";
    EXPECT_NE(report.find(eigenvalue), std::string::npos) << eigenvalue;
    const std::string cumulative =
        "CUMULATIVE % = " + textio::free_format(r.cumulative[at]) + "\r\n";
    EXPECT_NE(report.find(cumulative), std::string::npos) << cumulative;
    std::size_t from = report.find("EIGENVECTOR " + textio::free_format(static_cast<float>(k)));
    ASSERT_NE(from, std::string::npos) << "table " << k;
    for (int i = 0; i < r.cols; ++i) {
      const auto element = at * static_cast<std::size_t>(r.cols) + static_cast<std::size_t>(i);
      const std::string row = "\r\n  " + textio::template_format(r.vectors[element], "##.######") +
                              "       " +
                              textio::template_format(r.loadings[element], "##.######") + "      ";
      from = report.find(row, from);
      ASSERT_NE(from, std::string::npos) << "table " << k << ", variable " << i + 1;
    }
  }
}

void expect_same_bits(const std::vector<float>& a, const std::vector<float>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  if (!a.empty()) {
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << what;
  }
}

void expect_same_result(const ValuesResult& a, const ValuesResult& b) {
  EXPECT_EQ(a.stopped, b.stopped);
  EXPECT_EQ(a.stage, b.stage);
  EXPECT_EQ(a.roots, b.roots);
  EXPECT_EQ(a.values_raised, b.values_raised);
  expect_same_bits(a.eigenvalues, b.eigenvalues, "eigenvalues");
  expect_same_bits(a.percent, b.percent, "percent");
  expect_same_bits(a.cumulative, b.cumulative, "cumulative");
  expect_same_bits(a.vectors, b.vectors, "vectors");
  expect_same_bits(a.loadings, b.loadings, "loadings");
  expect_same_bits(a.scores, b.scores, "scores");
  expect_same_bits(a.size_free, b.size_free, "size-free data");
  ASSERT_EQ(a.notes.size(), b.notes.size());
  for (std::size_t k = 0; k < a.notes.size(); ++k) {
    EXPECT_EQ(a.notes[k].refined, b.notes[k].refined) << "root " << k + 1;
    EXPECT_EQ(a.notes[k].not_positive, b.notes[k].not_positive) << "root " << k + 1;
    EXPECT_EQ(a.notes[k].found_again, b.notes[k].found_again) << "root " << k + 1;
    EXPECT_EQ(a.notes[k].direct, b.notes[k].direct) << "root " << k + 1;
  }
}

// Runs `body` with the working folder `dir`, as a recorded run's file names are relative to it.
template <class Body>
void in_folder(const std::filesystem::path& dir, Body&& body) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  body();
  std::filesystem::current_path(before);
}

const Case kCases[] = {
    {kCrabs, SizeRemoval::projection, 0, SizeFree::scaled},
    {kCrabs, SizeRemoval::deflation, 0, SizeFree::raw},
    {kCrabs, SizeRemoval::projection, 3, SizeFree::none},
    {kIris, SizeRemoval::projection, 0, SizeFree::raw},
    {kIris, SizeRemoval::deflation, 0, SizeFree::scaled},
    {kIris, SizeRemoval::deflation, 2, SizeFree::none},
    {kApes, SizeRemoval::projection, 10, SizeFree::none},
    {kApes, SizeRemoval::deflation, 10, SizeFree::none},
    {kApes, SizeRemoval::projection, 0, SizeFree::scaled},
    {kApes, SizeRemoval::deflation, 0, SizeFree::none},
};

class AgainstTheProgram : public ::testing::TestWithParam<Case> {};

// The values the program writes in its report and its files are analyse_values' values; every
// file of the recorded run is the program's, and its results are analyse_values' bits.
TEST_P(AgainstTheProgram, ValuesAndRecordedFilesAreTheProgramsOwn) {
  const Case& c = GetParam();
  const Data data = read_data(example_path(c.example.name), c.example.rows, c.example.cols);
  const ValuesResult r = analysis::analyse_values(request_for(c, data));
  const RunAnswers answers = answers_for(c);
  ProgramRun program(c, answers);
  ASSERT_EQ(program.result.status, 0) << program.result.output;
  ASSERT_EQ(r.stopped, "");
  EXPECT_EQ(r.stage, "");
  EXPECT_EQ(r.roots, answers.components);
  ASSERT_EQ(r.scores.size(), static_cast<std::size_t>(r.rows * r.roots));
  expect_report_holds(program.dir.read(answers.report_file), r);
  EXPECT_EQ(program.dir.read(answers.scores_file), scores_file_text(r));
  if (c.size_free != SizeFree::none) {
    EXPECT_EQ(program.dir.read(answers.size_free_file), value_lines(r.size_free));
  } else {
    EXPECT_TRUE(r.size_free.empty());
  }

  // The same folder as the program's: the data file is read again only for the notes on it.
  TempDir recorded;
  std::filesystem::copy_file(example_path(c.example.name), recorded / answers.data_file);
  std::vector<std::string> stages;
  analysis::Progress progress{[&](std::string_view stage, int, int total) {
    if (total == 0) stages.emplace_back(stage);
  }};
  ValuesResult from_record;
  in_folder(recorded.path(), [&] {
    from_record =
        analysis::run_recorded(method_of(c.method), answers, data.values.data(), progress);
  });
  for (const std::string& file : {answers.report_file, answers.correlation_file,
                                  answers.scores_file, answers.size_free_file}) {
    if (file.empty()) continue;
    ASSERT_TRUE(program.dir.exists(file)) << file;
    ASSERT_TRUE(recorded.exists(file)) << file;
    EXPECT_EQ(recorded.read(file), program.dir.read(file)) << file;
  }
  EXPECT_EQ(recorded.read(answers.data_file), program.dir.read(answers.data_file));
  expect_same_result(from_record, r);
  const std::vector<std::string> all = {"reading", "correlation", "size component", "iteration",
                                        "results", "scores",      "size-free data"};
  EXPECT_EQ(stages, all);
}

INSTANTIATE_TEST_SUITE_P(Examples, AgainstTheProgram, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return case_name(test.param); });

// A data matrix that stops the analysis: the stop and its stage, and the recorded report as the
// program leaves it at the failure.
struct StopCase {
  const char* name;
  std::vector<float> values;  // 4 x 3
  const char* stopped;
  const char* stage;
};

class Stops : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stops, StopAndReportAsTheProgramsAtTheFailure) {
  const StopCase& s = GetParam();
  TempDir program_dir;
  std::string data_text;
  for (std::size_t n = 0; n < s.values.size(); ++n)
    data_text += textio::free_format(s.values[n]) + (n % 3 == 2 ? "\r\n" : "");
  program_dir.write("data.dat", data_text);
  const Data data = read_data(program_dir / "data.dat", 4, 3);

  ValuesRequest request;
  request.rows = 4;
  request.cols = 3;
  request.components = 3;
  request.values = data.values.data();
  const ValuesResult r = analysis::analyse_values(request);
  EXPECT_EQ(r.stopped, s.stopped);
  EXPECT_EQ(r.stage, s.stage);

  RunAnswers answers;
  answers.report_file = "run.rep";
  answers.data_file = "data.dat";
  answers.rows = 4;
  answers.cols = 3;
  answers.components = 3;
  const auto run = testing_support::run_program(
      "shapepc", analysis::answer_lines(analysis::shapepc_method(), answers), program_dir.path());
  EXPECT_EQ(run.status, 255);
  TempDir recorded;
  ValuesResult recorded_result;
  in_folder(recorded.path(), [&] {
    recorded_result =
        analysis::run_recorded(analysis::shapepc_method(), answers, data.values.data(), {});
  });
  EXPECT_EQ(recorded_result.stopped, s.stopped);
  EXPECT_EQ(recorded_result.stage, s.stage);
  EXPECT_EQ(recorded.read("run.rep"), program_dir.read("run.rep"));
}

INSTANTIATE_TEST_SUITE_P(
    Data, Stops,
    ::testing::Values(
        // Deviation 0 and every log 0: each z-score is 0 / 0.
        StopCase{"VariableOfOnes", {1, 3, 4, 1, 5, 6, 1, 7, 9, 1, 4, 3}, "Overflow", "correlation"},
        // The square of a raw value beyond the float range, in the sums of the statistics.
        StopCase{"SquareBeyondTheRange",
                 {2, 3, 4, 1e20f, 5, 6, 2, 7, 9, 3, 4, 3},
                 "Overflow",
                 "correlation"}),
    [](const auto& test) { return std::string(test.param.name); });

// Values not above 0.000001 (0.000001 itself too) are counted and analysed as 0.000001.
TEST(ValuesAnalysis, SmallValuesAreRaisedAndCounted) {
  const Data data = read_data(example_path("crabs"), 200, 5);
  std::vector<float> lowered = data.values;
  lowered[3] = 0;
  lowered[7] = -1;
  lowered[11] = 0.000001f;
  std::vector<float> raised = data.values;
  raised[3] = raised[7] = raised[11] = 0.000001f;
  ValuesRequest request = request_for({kCrabs, SizeRemoval::projection, 0, SizeFree::none}, data);
  request.values = lowered.data();
  const ValuesResult low = analysis::analyse_values(request);
  request.values = raised.data();
  const ValuesResult high = analysis::analyse_values(request);
  EXPECT_EQ(low.values_raised, 3);
  EXPECT_EQ(high.values_raised, 3);
  expect_same_bits(low.eigenvalues, high.eigenvalues, "eigenvalues");
  expect_same_bits(low.scores, high.scores, "scores");
}

TEST(ValuesAnalysis, RequestsOutsideTheRulesAreRefused) {
  const float values[6] = {1, 2, 3, 4, 5, 6};
  struct Bad {
    int rows, cols, components;
    const float* values;
    bool size_free;
  };
  for (const Bad& bad :
       {Bad{3, 2, 2, nullptr, false}, Bad{0, 2, 1, values, false}, Bad{3, 0, 1, values, false},
        Bad{3, 2, 0, values, false}, Bad{3, 2, 3, values, false}, Bad{3, 2, 1, values, true}}) {
    ValuesRequest request;
    request.rows = bad.rows;
    request.cols = bad.cols;
    request.components = bad.components;
    request.values = bad.values;
    request.size_free = bad.size_free;
    EXPECT_THROW(analysis::analyse_values(request), std::invalid_argument)
        << bad.rows << " x " << bad.cols << ", K " << bad.components;
  }
}

// The rows `picked` of a matrix held row after row.
std::vector<float> picked_values(const Data& data, const std::vector<int>& picked) {
  std::vector<float> values;
  for (int row : picked) {
    const auto start = data.values.begin() + static_cast<std::ptrdiff_t>(row) * data.cols;
    values.insert(values.end(), start, start + data.cols);
  }
  return values;
}

// Logs taken once and gathered for a selection of rows (repeats and values raised among them)
// give the run on the selected values, bit for bit: with each method, the scaled size-free data
// (which read the back-transformed values' statistics), and a stop that only the repeats cause.
TEST(ValuesAnalysis, GatheredLogsGiveTheRunOnThePickedValues) {
  Data crabs = read_data(example_path("crabs"), 200, 5);
  crabs.values[3] = 0;
  crabs.values[7] = -1;
  crabs.values[11] = 0.000001f;
  std::vector<int> some_twice(200);
  for (int i = 0; i < 200; ++i) some_twice[static_cast<std::size_t>(i)] = (i * 37 + 11) % 200 / 2;
  // e^v squared fits a float once (2.25e38) but not twice: the statistics' sums overflow.
  const Data large{4, 3, {2, 3, 4, 1.5e19f, 5, 6, 2, 7, 9, 3, 4, 3}};
  struct GatherCase {
    const char* name;
    const Data& data;
    std::vector<int> picked;
    SizeRemoval method;
    SizeFree size_free;
    const char* stopped;
  };
  const GatherCase cases[] = {
      {"shapepc", crabs, some_twice, SizeRemoval::projection, SizeFree::scaled, ""},
      {"gencomp", crabs, some_twice, SizeRemoval::deflation, SizeFree::scaled, ""},
      {"raw", crabs, some_twice, SizeRemoval::projection, SizeFree::raw, ""},
      {"all once", large, {0, 1, 2, 3}, SizeRemoval::projection, SizeFree::none, ""},
      {"repeated", large, {1, 1, 0, 2}, SizeRemoval::projection, SizeFree::none, "Overflow"},
  };
  for (const GatherCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rows = static_cast<int>(c.picked.size());
    const std::vector<float> values = picked_values(c.data, c.picked);
    ValuesRequest request =
        request_for({{c.name, rows, c.data.cols}, c.method, 0, c.size_free}, c.data);
    request.rows = rows;
    request.values = values.data();
    const ValuesResult direct = analysis::analyse_values(request);
    const analysis::TakenLogs taken =
        analysis::take_logs_once(c.data.values.data(), c.data.rows, c.data.cols);
    request.values = nullptr;
    request.taken = &taken;
    request.picked = c.picked.data();
    const ValuesResult gathered = analysis::analyse_values(request);
    EXPECT_EQ(direct.stopped, c.stopped);
    expect_same_result(gathered, direct);
  }
}

// Many analyses at once, each of different data, give what they give one after another.
TEST(ValuesAnalysis, ManyAtOnceGiveWhatOneAfterAnotherGive) {
  std::vector<Data> sets;
  std::vector<ValuesRequest> requests;
  const Data crabs = read_data(example_path("crabs"), 200, 5);
  const Data apes = read_data(example_path("apes"), 167, 28);
  for (int n = 0; n < 24; ++n) {
    Data d = n % 2 == 0 ? crabs : apes;
    // Each set its own: every value of one observation scaled.
    for (int j = 0; j < d.cols; ++j)
      d.values[static_cast<std::size_t>((n * 7) % d.rows * d.cols + j)] *=
          1.0f + 0.01f * static_cast<float>(n);
    sets.push_back(std::move(d));
  }
  for (int n = 0; n < 24; ++n) {
    ValuesRequest r;
    r.size_removal = n % 4 < 2 ? SizeRemoval::projection : SizeRemoval::deflation;
    r.rows = sets[n].rows;
    r.cols = sets[n].cols;
    r.components = n % 3 == 0 ? r.cols : std::min(r.cols, 3 + n % 5);
    r.values = sets[n].values.data();
    r.scores = true;
    r.size_free = r.components == r.cols;
    r.scaled = n % 2 == 1;
    requests.push_back(r);
  }
  std::vector<ValuesResult> serial;
  numeric::set_thread_count(1);
  for (const ValuesRequest& r : requests) serial.push_back(analysis::analyse_values(r));
  numeric::set_thread_count(8);
  std::vector<ValuesResult> parallel(requests.size());
  numeric::parallel_for(0, static_cast<std::int64_t>(requests.size()), [&](std::int64_t n) {
    parallel[static_cast<std::size_t>(n)] =
        analysis::analyse_values(requests[static_cast<std::size_t>(n)]);
  });
  numeric::set_thread_count(0);
  for (std::size_t n = 0; n < requests.size(); ++n) {
    SCOPED_TRACE("set " + std::to_string(n));
    expect_same_result(parallel[n], serial[n]);
  }
}

// The answer file's lines from the dialogue's rules: the pauses of the results and the scores
// (one after each of components 4 to K - 1) and of the size-free data (after variables 4 to C).
TEST(AnswerLines, FollowTheQuestionsAndPausesOfARun) {
  RunAnswers a;
  a.report_file = "r.rep";
  a.data_file = "../d.dat";
  a.rows = 30;
  a.cols = 6;
  a.components = 6;
  a.scores_file = "s.txt";
  a.size_free = SizeFree::scaled;
  a.size_free_file = "f.txt";
  EXPECT_EQ(analysis::answer_lines(analysis::shapepc_method(), a),
            "C\nF\nr.rep\n../d.dat\n30\n6\nN\nN\n6\nY\ns.txt\n"
            "C\nC\nC\nC\n"
            "Y\nY\nY\nf.txt\nC\nC\nC\n");
  a.components = 5;
  a.correlation_file = "c.txt";
  a.scores_file.clear();
  EXPECT_EQ(analysis::answer_lines(analysis::gencomp_method(), a),
            "C\nF\nr.rep\n../d.dat\n30\n6\nN\nY\nc.txt\n5\nN\nC\nC\n");
  a.components = 6;
  a.size_free = SizeFree::raw;
  a.size_free_file.clear();
  EXPECT_EQ(analysis::answer_lines(analysis::gencomp_method(), a),
            "C\nF\nr.rep\n../d.dat\n30\n6\nN\nY\nc.txt\n6\nN\nC\nC\nC\nC\n"
            "Y\nN\nN\nC\nC\nC\n");
}

}  // namespace
