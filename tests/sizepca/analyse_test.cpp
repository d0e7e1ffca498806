// sizepca analyse on the example tables: every file of its folder is what the console program
// writes from NAME.answers and what export and plot write from those files; the answers are
// those of the dialogue's rules; a data file with and without sidecars; tables that fail, an
// analysis that stops, and a signal during a large run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "tests/sizepca/analysis_run.hpp"
#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::run_program;
using testing_support::RunResult;
using testing_support::TempDir;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names of the files in `folder`, hidden ones included.
std::set<std::string> files_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

int count_of(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The roots of the report's lines "ROOTS k TO L FOUND DIRECTLY: ...": L - k + 1 each.
int roots_found_directly(const std::string& report) {
  int roots = 0;
  for (const std::string& line : lines_of(report)) {
    if (line.find("FOUND DIRECTLY") == std::string::npos) continue;
    std::istringstream words(line);
    std::string roots_word, to;
    int first = 0, last = 0;
    words >> roots_word >> first >> to >> last;
    roots += last - first + 1;
  }
  return roots;
}

// One analysis of an example table, as a user runs it from the folder that holds the table.
struct Case {
  std::string label;
  std::string table;    // in examples/
  std::string program;  // "shapepc" or "gencomp"
  int rows;
  int columns;
  int components;
  std::string sizefree;  // "", "raw" or "scaled"
  std::vector<std::string> options;
  bool refines;     // some root is refined in double precision
  std::string out;  // -o, or the default folder NAME-METHOD

  std::string name() const { return fs::path(table).stem().string(); }
  std::string folder() const { return out.empty() ? name() + "-" + program : out; }
};

// Test names and messages show a case by its label.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.label;
}

const std::vector<Case> kCases = {
    {.label = "crabs",
     .table = "crabs.csv",
     .program = "shapepc",
     .rows = 200,
     .columns = 5,
     .components = 5,
     .sizefree = "",
     .options = {"--group", "sp,sex", "--columns", "4-8"},
     .refines = false,
     .out = ""},
    {.label = "iris",
     .table = "iris.csv",
     .program = "gencomp",
     .rows = 150,
     .columns = 4,
     .components = 4,
     .sizefree = "raw",
     .options = {"--method", "gencomp", "--sizefree", "raw", "--group", "Species"},
     .refines = false,
     .out = ""},
    {.label = "apes",
     .table = "apes.csv",
     .program = "shapepc",
     .rows = 167,
     .columns = 28,
     .components = 28,
     .sizefree = "scaled",
     .options = {"-K", "28", "--sizefree", "scaled", "--group", "species,sex"},
     .refines = true,
     .out = ""},
    {.label = "apes10",
     .table = "apes.csv",
     .program = "gencomp",
     .rows = 167,
     .columns = 28,
     .components = 10,
     .sizefree = "",
     .options = {"--method", "gencomp", "-K", "10", "--group", "species,sex", "--no-plot"},
     .refines = true,
     .out = "apes10"},
};

// The answers a user types to run `c` with the dialogue's rules: no help, the report to a file,
// the data file and its counts, the correlation matrix not printed and saved, K, the scores
// saved; "C" at every pause: the results and the scores pause after each component j from 4
// on but the K-th, the size-free data after each variable from 4 on, the last included.
std::string answers_by_the_rules(const Case& c, const std::string& data_file) {
  const std::string name = c.name();
  std::vector<std::string> answers = {"C",
                                      "F",
                                      name + ".rep",
                                      data_file,
                                      std::to_string(c.rows),
                                      std::to_string(c.columns),
                                      "N",
                                      "Y",
                                      name + "-correlations.txt",
                                      std::to_string(c.components),
                                      "Y",
                                      name + "-scores.txt"};
  for (int stage = 0; stage < 2; ++stage) {
    for (int j = 4; j < c.components; ++j) answers.push_back("C");
  }
  if (c.components == c.columns) {
    if (c.sizefree.empty()) {
      answers.push_back("N");
    } else {
      answers.insert(answers.end(),
                     {"Y", "Y", c.sizefree == "scaled" ? "Y" : "N", name + "-sizefree.txt"});
      for (int j = 4; j <= c.columns; ++j) answers.push_back("C");
    }
  }
  return testing_support::answers_text(answers);
}

// The files the console program writes for `c`.
std::vector<std::string> program_files(const Case& c) {
  std::vector<std::string> files = {c.name() + ".rep", c.name() + "-correlations.txt",
                                    c.name() + "-scores.txt"};
  if (!c.sizefree.empty()) files.push_back(c.name() + "-sizefree.txt");
  return files;
}

bool plots(const Case& c) {
  return std::find(c.options.begin(), c.options.end(), "--no-plot") == c.options.end();
}

// A case analysed in a folder holding its table.
struct Run {
  TempDir dir;
  RunResult result;
};

// Each case analysed once, when a test of the process first asks for it.
const Run& run_of(const Case& c) {
  static std::map<std::string, std::unique_ptr<Run>> runs;
  std::unique_ptr<Run>& run = runs[c.label];
  if (!run) {
    run = std::make_unique<Run>();
    run->dir.write(c.table, sizepca_testing::example_text(c.table));
    std::vector<std::string> arguments = {"analyse"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    if (!c.out.empty()) arguments.insert(arguments.end(), {"-o", c.out});
    arguments.push_back(c.table);
    run->result = run_program("sizepca", "", run->dir.path(), {}, arguments);
  }
  return *run;
}

fs::path folder(const Case& c) {
  return run_of(c).dir / c.folder();
}

const RunResult& result(const Case& c) {
  return run_of(c).result;
}

RunResult sizepca(const fs::path& where, const std::vector<std::string>& arguments) {
  return run_program("sizepca", "", where, {}, arguments);
}

class Analyse : public testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(Tables, Analyse, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) {
                           return param.param.label;
                         });

TEST_P(Analyse, EveryCaseSucceeds) {
  const Case& c = GetParam();
  { EXPECT_EQ(result(c).status, 0) << c.label << "\n" << result(c).errors; }
}

TEST_P(Analyse, TheAnswersAreThoseOfTheDialoguesRules) {
  const Case& c = GetParam();
  {
    EXPECT_EQ(read_file(folder(c) / (c.name() + ".answers")),
              answers_by_the_rules(c, c.name() + ".dat"))
        << c.label;
  }
}

// The console program, run in a copy of the folder on the data file and NAME.answers, writes
// the same bytes in every file; so does it on the answers built here from the rules.
TEST_P(Analyse, TheConsoleProgramWritesTheSameFilesFromTheAnswers) {
  const Case& c = GetParam();
  {
    for (const bool own_answers : {false, true}) {
      TempDir copy;
      fs::copy_file(folder(c) / (c.name() + ".dat"), copy / (c.name() + ".dat"));
      const std::string answers = own_answers ? answers_by_the_rules(c, c.name() + ".dat")
                                              : read_file(folder(c) / (c.name() + ".answers"));
      const RunResult run = run_program(c.program, answers, copy.path());
      ASSERT_EQ(run.status, 0) << c.label << "\n" << run.output;
      for (const std::string& file : program_files(c)) {
        EXPECT_TRUE(copy.read(file) == read_file(folder(c) / file))
            << c.label << ": " << file << (own_answers ? " (answers built here)" : "");
      }
    }
  }
}

// The data file and its sidecars are those `sizepca import` writes with the same options.
TEST_P(Analyse, TheDataFileAndSidecarsAreTheImports) {
  const Case& c = GetParam();
  {
    TempDir imported;
    imported.write(c.table, sizepca_testing::example_text(c.table));
    std::vector<std::string> arguments = {"import"};
    for (std::size_t i = 0; i < c.options.size(); ++i) {
      const std::string& option = c.options[i];
      if (option == "--method" || option == "-K" || option == "--sizefree") {
        ++i;
      } else if (option != "--no-plot") {
        arguments.push_back(option);
      }
    }
    arguments.push_back(c.table);
    ASSERT_EQ(sizepca(imported.path(), arguments).status, 0) << c.label;
    for (const std::string suffix : {".dat", ".specimens.csv", ".variables.csv"}) {
      EXPECT_TRUE(imported.read(c.name() + suffix) == read_file(folder(c) / (c.name() + suffix)))
          << c.label << ": " << suffix;
    }
  }
}

// Each table is what `sizepca export` writes from the run's files and sidecars.
TEST_P(Analyse, TheTablesAreWhatExportWrites) {
  const Case& c = GetParam();
  {
    const std::string n = c.name();
    const std::vector<std::string> report = {"--report", n + ".rep"};
    const std::vector<std::string> specimens = {"--specimens", n + ".specimens.csv"};
    const std::vector<std::string> variables = {"--variables", n + ".variables.csv"};
    struct Table {
      std::string what;
      std::vector<std::string> options;
    };
    std::vector<Table> tables = {
        {"scores", {"--scores", n + "-scores.txt", specimens[0], specimens[1]}},
        {"eigenvalues", {}},
        {"eigenvectors", variables},
        {"loadings", variables},
        {"correlations", {"--correlations", n + "-correlations.txt", variables[0], variables[1]}},
    };
    if (!c.sizefree.empty()) {
      tables.push_back({"sizefree",
                        {"--sizefree", n + "-sizefree.txt", specimens[0], specimens[1],
                         variables[0], variables[1]}});
    }
    for (const Table& table : tables) {
      std::vector<std::string> arguments = {"export", table.what};
      arguments.insert(arguments.end(), report.begin(), report.end());
      arguments.insert(arguments.end(), table.options.begin(), table.options.end());
      const RunResult exported = sizepca(folder(c), arguments);
      ASSERT_EQ(exported.status, 0) << c.label << " " << table.what << "\n" << exported.errors;
      EXPECT_TRUE(exported.output == read_file(folder(c) / (n + "-" + table.what + ".csv")))
          << c.label << ": " << table.what;
    }
  }
}

// `sizepca plot` run on the case's report, scores and sidecars in a folder of their own.
struct Plotted {
  TempDir dir;
  std::set<std::string> files;  // what plot wrote
};

std::unique_ptr<Plotted> plot_in_copy(const Case& c) {
  auto plotted = std::make_unique<Plotted>();
  const std::string n = c.name();
  for (const std::string suffix : {".rep", "-scores.txt", ".specimens.csv", ".variables.csv"}) {
    fs::copy_file(folder(c) / (n + suffix), plotted->dir / (n + suffix));
  }
  const std::set<std::string> inputs = files_in(plotted->dir.path());
  const RunResult run =
      sizepca(plotted->dir.path(),
              {"plot", "--report", n + ".rep", "--scores", n + "-scores.txt", "--specimens",
               n + ".specimens.csv", "--variables", n + ".variables.csv", "-o", n + ".html"});
  EXPECT_EQ(run.status, 0) << c.label << "\n" << run.errors;
  for (const std::string& file : files_in(plotted->dir.path())) {
    if (inputs.count(file) == 0) plotted->files.insert(file);
  }
  return plotted;
}

// The page and its figures are what `sizepca plot` draws from the run's files.
TEST_P(Analyse, ThePageIsWhatPlotDraws) {
  const Case& c = GetParam();
  if (!plots(c)) GTEST_SKIP() << "a run with --no-plot";
  const auto plotted = plot_in_copy(c);
  EXPECT_FALSE(plotted->files.empty());
  for (const std::string& file : plotted->files) {
    EXPECT_TRUE(plotted->dir.read(file) == read_file(folder(c) / file)) << c.label << ": " << file;
  }
}

// The options of plot go to the page.
TEST(AnalyseRun, ThePlotsOptionsAreTaken) {
  TempDir options;
  options.write("crabs.csv", sizepca_testing::example_text("crabs.csv"));
  const RunResult run =
      sizepca(options.path(), {"analyse", "--group", "sp,sex", "--columns", "4-8", "--pairs", "1:3",
                               "--format", "png", "--no-ellipses", "crabs.csv"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(options.exists("crabs-shapepc/crabs-scores-1-3.png"));
  EXPECT_FALSE(options.exists("crabs-shapepc/crabs-scores-2-3.png"));
}

// Exactly these names in the folder: nothing else, nothing hidden left behind.
TEST_P(Analyse, TheFolderHoldsExactlyItsFiles) {
  const Case& c = GetParam();
  {
    const std::string n = c.name();
    std::set<std::string> expected = {n + ".dat",
                                      n + ".specimens.csv",
                                      n + ".variables.csv",
                                      n + ".answers",
                                      n + "-scores.csv",
                                      n + "-eigenvalues.csv",
                                      n + "-eigenvectors.csv",
                                      n + "-loadings.csv",
                                      n + "-correlations.csv"};
    for (const std::string& file : program_files(c)) expected.insert(file);
    if (!c.sizefree.empty()) expected.insert(n + "-sizefree.csv");
    if (plots(c)) {
      const auto plotted = plot_in_copy(c);
      expected.insert(plotted->files.begin(), plotted->files.end());
    }
    EXPECT_EQ(files_in(folder(c)), expected) << c.label;
  }
}

// The summary: the counts, the eigenvalue table with each component's role, the notes of the
// run with their counts, and the page.
TEST_P(Analyse, TheSummaryGivesTheCountsTheEigenvaluesTheNotesAndThePage) {
  const Case& c = GetParam();
  {
    const std::string method = c.program == "shapepc" ? "SHAPEPC" : "GENCOMP";
    std::string expected = method + ": " + std::to_string(c.rows) + " specimens, " +
                           std::to_string(c.columns) + " variables, " +
                           std::to_string(c.components) + " components\n";
    expected += "component,role,eigenvalue,percent,cumulative\n";
    const auto eigenvalues = lines_of(read_file(folder(c) / (c.name() + "-eigenvalues.csv")));
    ASSERT_EQ(eigenvalues.size(), static_cast<std::size_t>(c.components) + 1) << c.label;
    for (int k = 1; k <= c.components; ++k) {
      const std::string& line = eigenvalues[static_cast<std::size_t>(k)];
      const std::string role =
          k == 1 ? "size"
                 : (c.program == "shapepc" ? "shape " : "general ") + std::to_string(k - 1);
      expected += std::to_string(k) + "," + role + line.substr(line.find(',')) + "\n";
    }
    const std::string report = read_file(folder(c) / (c.name() + ".rep"));
    const int refined = count_of(report, "REFINED IN DOUBLE PRECISION");
    EXPECT_EQ(refined > 0, c.refines) << c.label;
    if (refined > 0) {
      expected += "roots refined in double precision: " + std::to_string(refined) + "\n";
    }
    const int found_again = count_of(report, "FOUND AGAIN ORTHOGONAL TO THE EARLIER ROOTS");
    if (found_again > 0) {
      expected +=
          "roots found again orthogonal to the earlier roots: " + std::to_string(found_again) +
          "\n";
    }
    const int direct = roots_found_directly(report);
    if (direct > 0) expected += "roots found directly: " + std::to_string(direct) + "\n";
    const int not_positive = count_of(report, "=  1E-08  OR");
    if (not_positive > 0) {
      expected += "roots not positive, reported as 1E-08: " + std::to_string(not_positive) + "\n";
    }
    if (plots(c)) expected += "page: " + c.folder() + "/" + c.name() + ".html\n";
    EXPECT_EQ(result(c).output, expected) << c.label;
  }
}

// The files are the same bytes whatever the number of threads.
TEST(AnalyseRun, AnyThreadCountWritesTheSameFiles) {
  const Case& c = kCases[2];
  for (const char* threads : {"1", "3"}) {
    TempDir again;
    again.write("apes.csv", sizepca_testing::example_text("apes.csv"));
    const RunResult run = run_program("sizepca", "", again.path(), {{"SIZEPCA_THREADS", threads}},
                                      {"analyse", "-K", "28", "--sizefree", "scaled", "--group",
                                       "species,sex", "--no-plot", "apes.csv"});
    ASSERT_EQ(run.status, 0) << run.errors;
    for (const std::string& file : files_in(again / c.folder())) {
      EXPECT_TRUE(read_file(again / c.folder() / file) == read_file(folder(c) / file))
          << threads << " threads: " << file;
    }
  }
}

// A data file is taken as it is, named by its path from the output folder; its sidecars, when
// they lie beside it, give the counts and label the tables, which are then those of the table.
TEST(AnalyseRun, ADataFileIsTakenAsItIsWithOrWithoutSidecars) {
  const Case& crabs = kCases[0];
  TempDir work;
  fs::create_directory(work / "data");
  fs::copy_file(folder(crabs) / "crabs.dat", work / "data" / "crabs.dat");

  // Without sidecars: the counts from --dimensions, the tables without labels.
  RunResult run =
      sizepca(work.path(), {"analyse", "--dimensions", "200x5", "-o", "bare", "data/crabs.dat"});
  ASSERT_EQ(run.status, 0) << run.errors;
  Case bare = crabs;
  EXPECT_EQ(work.read("bare/crabs.answers"), answers_by_the_rules(bare, "../data/crabs.dat"));
  EXPECT_FALSE(work.exists("bare/crabs.dat"));
  EXPECT_FALSE(work.exists("bare/crabs.specimens.csv"));
  EXPECT_EQ(lines_of(work.read("bare/crabs-scores.csv"))[1].substr(0, 4), "1,,,");
  EXPECT_EQ(lines_of(work.read("bare/crabs-eigenvectors.csv"))[1].substr(0, 3), "V1,");
  {
    // The console program run beside it from the answers writes the same files.
    fs::create_directory(work / "replay");
    const RunResult replay =
        run_program("shapepc", work.read("bare/crabs.answers"), work / "replay");
    ASSERT_EQ(replay.status, 0) << replay.output;
    for (const std::string& file : program_files(crabs)) {
      EXPECT_TRUE(work.read("replay/" + file) == work.read("bare/" + file)) << file;
    }
  }

  // Without --dimensions and without sidecars: nothing to go by.
  run = sizepca(work.path(), {"analyse", "-o", "none", "data/crabs.dat"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("sizepca: data/crabs.dat: a data file holds no counts: give them "
                            "with --dimensions RxC"),
            std::string::npos)
      << run.errors;
  EXPECT_FALSE(work.exists("none"));

  // With its sidecars beside it, given by an absolute path: the counts and the labels from
  // them, the data file named as given; the tables are the table's.
  for (const char* sidecar : {"crabs.specimens.csv", "crabs.variables.csv"}) {
    fs::copy_file(folder(crabs) / sidecar, work / "data" / sidecar);
  }
  const std::string absolute = (work / "data" / "crabs.dat").string();
  run = sizepca(work.path(), {"analyse", "-o", "beside", absolute});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(work.read("beside/crabs.answers"), answers_by_the_rules(crabs, absolute));
  for (const char* table : {"crabs-scores.csv", "crabs-eigenvalues.csv", "crabs-eigenvectors.csv",
                            "crabs-loadings.csv", "crabs-correlations.csv"}) {
    EXPECT_TRUE(work.read(std::string("beside/") + table) == read_file(folder(crabs) / table))
        << table;
  }
  EXPECT_FALSE(work.exists("beside/crabs.dat"));
}

// The notes on what a data file held (here a line of names before the numbers) come into the
// report as the console program writes them, wherever the data file lies from the folder.
TEST(AnalyseRun, TheNotesOnADataFileAreThoseOfTheConsoleProgram) {
  const std::string named = "FL RW CL CW BD\r\n" + sizepca_testing::example_text("crabs.dat");
  for (const std::string place : {"outside", "inside"}) {
    TempDir work;
    fs::create_directory(work / "out");
    const std::string table = place == "outside" ? "named.dat" : "out/named.dat";
    work.write(table, named);
    const RunResult run =
        sizepca(work.path(), {"analyse", "--dimensions", "200x5", "--no-plot", "-o", "out", table});
    ASSERT_EQ(run.status, 0) << place << "\n" << run.errors;
    const std::string report = work.read("out/named.rep");
    EXPECT_NE(report.find("NOTE:  5  FIELDS OF THE DATA FILE HOLD NO NUMBER AND WERE READ AS 0"),
              std::string::npos)
        << place;
    const RunResult replay = run_program("shapepc", work.read("out/named.answers"), work / "out");
    ASSERT_EQ(replay.status, 0) << place;
    EXPECT_TRUE(work.read("out/named.rep") == report) << place;
    EXPECT_EQ(files_in(work / "out").count("named.dat"), place == "inside" ? 1u : 0u);
  }
}

TEST(AnalyseRun, AnOutputThatIsAnInputIsRefused) {
  TempDir work;
  work.write("crabs.csv", sizepca_testing::example_text("crabs.csv"));
  fs::create_directory(work / "out");
  fs::create_hard_link(work / "crabs.csv", work / "out" / "crabs-scores.csv");
  const RunResult run =
      sizepca(work.path(), {"analyse", "--columns", "4-8", "-o", "out", "crabs.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("sizepca: out/crabs-scores.csv: is an input of this command "
                            "(crabs.csv); choose another output name"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(work.read("crabs.csv"), sizepca_testing::example_text("crabs.csv"));
  EXPECT_EQ(files_in(work / "out"), std::set<std::string>{"crabs-scores.csv"});
}

// Options that are wrong for the table are usage errors (status 2), and nothing is written.
TEST(AnalyseUsage, OptionsThatDoNotFitTheTableAreUsageErrors) {
  struct Wrong {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Wrong> cases = {
      {{"-K", "6", "crabs.csv"},
       "sizepca: -K: the table has 5 variables: K is a whole number from 1 to 5"},
      {{"-K", "0", "crabs.csv"}, "sizepca: --components: "},
      {{"-K", "two", "crabs.csv"}, "sizepca: --components: "},
      {{"-K", "4", "--sizefree", "raw", "crabs.csv"},
       "sizepca: --sizefree: size-free data need all 5 components, and -K asks for 4"},
      {{"--sizefree", "both", "crabs.csv"}, "sizepca: --sizefree: "},
      {{"--method", "pca", "crabs.csv"}, "sizepca: --method: "},
      {{"--dimensions", "200x5", "crabs.csv"},
       "sizepca: --dimensions: gives the counts of a data "
       "file (.dat); a CSV table has its own"},
      {{"--dimensions", "200*5", "crabs.dat"}, "sizepca: --dimensions: the dimensions are RxC"},
      {{"--group", "sp", "--dimensions", "200x5", "crabs.dat"},
       "sizepca: --group: reads a CSV table; a data file (.dat) is taken as it is"},
  };
  TempDir work;
  work.write("crabs.csv", sizepca_testing::example_text("crabs.csv"));
  work.write("crabs.dat", sizepca_testing::example_text("crabs.dat"));
  for (const Wrong& wrong : cases) {
    std::vector<std::string> arguments = {"analyse", "--columns", "4-8"};
    if (wrong.arguments.back() == "crabs.dat") arguments = {"analyse"};
    arguments.insert(arguments.end(), wrong.arguments.begin(), wrong.arguments.end());
    const RunResult run = run_program("sizepca", "", work.path(), {}, arguments);
    EXPECT_EQ(run.status, 2) << wrong.message;
    EXPECT_NE(run.errors.find(wrong.message), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("Try 'sizepca analyse --help'"), std::string::npos) << run.errors;
  }
  EXPECT_EQ(files_in(work.path()), (std::set<std::string>{"crabs.csv", "crabs.dat"}));
}

// A bad cell fails as the import fails, with the same messages, and nothing is written.
TEST(AnalyseTable, ATextCellFailsAsTheImportFails) {
  TempDir work;
  work.write("bad.csv", "name,a,b,c\nx1,1.5,2.5,3\nx2,2.5,abc,4\nx3,3,4,5.5\n");
  const RunResult run = run_program("sizepca", "", work.path(), {}, {"analyse", "bad.csv"});
  EXPECT_EQ(run.status, 1);
  const RunResult import = run_program("sizepca", "", work.path(), {}, {"import", "bad.csv"});
  ASSERT_EQ(import.status, 1);
  const std::string first = "sizepca: bad.csv:3: column b: not a number \"abc\"\n";
  EXPECT_EQ(import.errors.substr(0, first.size()), first);
  EXPECT_NE(run.errors.find(import.errors), std::string::npos) << run.errors;
  EXPECT_EQ(files_in(work.path()), std::set<std::string>{"bad.csv"});
}

// An analysis that stops keeps the report as far as it got, the answers and the data file
// with its sidecars, so that the console program replays it; nothing else is left.
TEST(AnalyseTable, AStoppedAnalysisKeepsWhatReplaysIt) {
  TempDir work;
  // Column b is constant: its deviation is 0, and its standardized values 0 / 0.
  work.write("flat.csv", "a,b,c\n1,2,5\n2,2,7\n3,2,4\n4,2,9\n5,2,1\n");
  const RunResult run = run_program("sizepca", "", work.path(), {}, {"analyse", "flat.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("sizepca: the analysis stopped: Overflow (correlation stage)\n"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(files_in(work / "flat-shapepc"),
            (std::set<std::string>{"flat.rep", "flat.answers", "flat.dat", "flat.specimens.csv",
                                   "flat.variables.csv"}));
  TempDir copy;
  fs::copy_file(work / "flat-shapepc" / "flat.dat", copy / "flat.dat");
  const RunResult replay =
      run_program("shapepc", work.read("flat-shapepc/flat.answers"), copy.path());
  EXPECT_EQ(replay.status, 255);
  EXPECT_NE(replay.output.find("Overflow in module SHAPEPC"), std::string::npos);
  EXPECT_TRUE(copy.read("flat.rep") == work.read("flat-shapepc/flat.rep"));
}

// A table large enough that the run is still working when the signal comes.
std::string large_table(int rows, int columns) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::string text;
  for (int j = 1; j <= columns; ++j) {
    text += j > 1 ? ",v" : "v";
    text += std::to_string(j);
  }
  text += '\n';
  for (int i = 0; i < rows; ++i) {
    const double size = 1.0 + uniform(random);
    const double shape = uniform(random) - 0.5;
    for (int j = 0; j < columns; ++j) {
      const double value =
          std::exp(size + shape * std::sin(j) + 0.05 * uniform(random)) * (1.0 + j % 7);
      if (j > 0) text += ',';
      text += std::to_string(value);
    }
    text += '\n';
  }
  return text;
}

// Ctrl+C, SIGTERM or SIGHUP while the analysis works ends the command by that signal, with no
// output under its name and no working folder left.
TEST(AnalyseSignals, ASignalDuringTheRunLeavesNothing) {
  TempDir work;
  work.write("large.csv", large_table(6000, 250));
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    int errors[2];
    ASSERT_EQ(::pipe(errors), 0);
    const std::string executable = testing_support::program_path("sizepca").string();
    const std::string cwd = work.path().string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::dup2(errors[1], 2);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      if (::chdir(cwd.c_str()) != 0) ::_exit(127);
      ::execl(executable.c_str(), executable.c_str(), "analyse", "-K", "10", "--no-plot", "-o",
              "out", "large.csv", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(errors[1]);
    // The stage lines come on standard error as the stages start.
    std::string shown;
    char buffer[256];
    while (shown.find("correlation\n") == std::string::npos) {
      const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
      if (n <= 0) break;
      shown.append(buffer, static_cast<std::size_t>(n));
    }
    ASSERT_NE(shown.find("correlation\n"), std::string::npos) << shown;
    ::kill(child, signal_number);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(errors[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << signal_number << ": " << status;
    EXPECT_TRUE(!fs::exists(work / "out") || files_in(work / "out").empty()) << signal_number;
  }
}

}  // namespace
