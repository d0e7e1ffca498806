// What `sizepca plot` leaves when it cannot finish: a page name in the way stops it before any
// figure is drawn, and SIGTERM, while gnuplot works or while the files are renamed, leaves either
// every old file or every new one, and no temporary file or folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "sizepca/plot/plot_data.hpp"
#include "sizepca/plot/plot_page.hpp"
#include "sizepca/table/files/pending_outputs.hpp"
#include "sizepca/table/report/report.hpp"
#include "sizepca/table/report/value_file.hpp"
#include "tests/sizepca/plot/plot_run.hpp"
#include "textio/runtime.hpp"

namespace plot_testing {
namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::set<std::string> kRunFiles = {"crabs.dat", "crabs.specimens.csv", "crabs.variables.csv",
                                         "run.rep", "run-scores.txt"};

// A crabs run of 3 components, its page drawn once, and every file of that page then
// overwritten with "old", so that a later plot's files tell themselves apart; and a folder for
// the plot's temporary folders.
struct PlottedRun {
  PlottedRun() {
    fs::create_directory(run.folder / "tmp");
    run_files = run.files_in();
    const auto first = run.plot({"-o", "crabs.html"});
    EXPECT_EQ(first.status, 0) << first.errors;
    for (const std::string& name : run.files_in()) {
      if (run_files.count(name) == 0) {
        page_files.insert(name);
        run.folder.write(name, "old");
      }
    }
    EXPECT_GE(page_files.size(), 4u);  // a figure or more, three files each, and the page
  }
  // The page's files that now hold `content`.
  std::set<std::string> holding(const std::string& content) const {
    std::set<std::string> names;
    for (const std::string& name : page_files) {
      if (run.read(name) == content) names.insert(name);
    }
    return names;
  }
  std::set<std::string> all_files() const {
    std::set<std::string> names = run_files;
    names.insert(page_files.begin(), page_files.end());
    return names;
  }

  CrabsRun run{"shapepc", 3};
  std::set<std::string> run_files;  // the analysis's files and tmp
  std::set<std::string> page_files;
};

TEST(PlotOutputs, APageNameThatIsADirectoryWritesNothing) {
  const CrabsRun run("shapepc", 3);
  fs::create_directory(run.folder / "p.html");
  const std::set<std::string> before = run.files_in();
  const auto result = run.plot({"-o", "p.html"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "sizepca: p.html: is a directory; choose another output name\n");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(run.files_in(), before);
  EXPECT_TRUE(run.files_in("p.html").empty());
}

// A page written to a device or a FIFO is the page alone: no figure file is named after it, so
// nothing lands beside /dev/null.
TEST(PlotOutputs, APageToAFifoIsThePageAloneWithNoFigureFiles) {
  const CrabsRun run("shapepc", 3);
  const fs::path fifo = run.folder / "page.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::set<std::string> before = run.files_in();
  std::string page;
  std::thread reader([&] { page = read_whole(fifo); });
  const auto result = run.plot({"-o", "page.fifo"});
  reader.join();
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors,
            "sizepca: page.fifo is not a regular file: the figure files beside it are not "
            "written\n");
  EXPECT_EQ(result.output, "page.fifo: the page alone\n");
  EXPECT_EQ(run.files_in(), before);
  EXPECT_NE(page.find("<svg"), std::string::npos);
  EXPECT_NE(page.find("</html>"), std::string::npos);
}

// The end of a child process: the signal that ended it, or 0 for a normal exit.
int ending_signal(pid_t child) {
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// The plot run in a child process that SIGTERM reaches after the first rename, one in the
// middle, and the last (the page's).
TEST(PlotOutputs, SigtermDuringTheRenamesLeavesEveryNewFile) {
  for (const int at : {0, 1, 2}) {
    const PlottedRun plotted;
    const std::size_t renames = plotted.page_files.size();
    const std::size_t k = at == 0 ? 1 : at == 1 ? renames / 2 : renames;
    SCOPED_TRACE(testing::Message() << "SIGTERM after rename " << k << " of " << renames);
    const fs::path folder = plotted.run.folder.path();
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("TMPDIR", (folder / "tmp").c_str(), 1);
      if (::chdir(folder.c_str()) != 0) _exit(1);
      const sizepca::Report report = sizepca::read_report("run.rep");
      const auto scores =
          sizepca::read_value_file("run-scores.txt", static_cast<std::size_t>(report.rows),
                                   static_cast<std::size_t>(report.columns), "scores");
      plot::PlotOptions options;
      options.pairs = {{1, 2}, {2, 3}};
      static std::size_t signal_at = 0;
      signal_at = k;
      textio::runtime::temporaries.after_each_rename = [](std::size_t renamed) {
        if (renamed == signal_at) ::kill(::getpid(), SIGTERM);
      };
      plot::write_plot_page(plot::plot_data(report, "run.rep", scores, {},
                                            sizepca::default_variable_names(
                                                static_cast<std::size_t>(report.columns))),
                            options, "crabs.html", {"run.rep", "run-scores.txt"});
      _exit(0);
    }
    EXPECT_EQ(ending_signal(child), SIGTERM);
    EXPECT_EQ(plotted.holding("old"), std::set<std::string>{});
    EXPECT_EQ(plotted.run.files_in(), plotted.all_files());
    EXPECT_TRUE(plotted.run.files_in("tmp").empty());
  }
}

// A gnuplot that, on the third figure's script, sends SIGTERM to the plot and then goes on
// writing files in its work folder, as a gnuplot busy with a large figure would; the others it
// draws as gnuplot does.
TEST(PlotOutputs, SigtermWhileGnuplotWorksLeavesTheOldFilesAndNoFolder) {
  const PlottedRun plotted;
  const CrabsRun& run = plotted.run;
  fs::create_directory(run.folder / "bin");
  run.folder.write("bin/gnuplot",
                   "#!/bin/sh\n"
                   "case \"$1\" in\n"
                   "  *-scores-2-3.gp)\n"
                   "    kill -TERM $PPID\n"
                   "    i=0; while [ $i -lt 5000 ]; do : > late-$i.svg; i=$((i+1)); done\n"
                   "    exit 0;;\n"
                   "esac\n"
                   "exec " SIZEPCA_GNUPLOT " \"$@\"\n");
  fs::permissions(run.folder / "bin/gnuplot", fs::perms::owner_all);
  const PathForRuns path((run.folder / "bin").string() + ":" + std::getenv("PATH"));
  const auto result = testing_support::run_program(
      "sizepca", "", run.folder.path(), {{"TMPDIR", (run.folder / "tmp").string()}},
      {"plot", "--report", "run.rep", "--scores", "run-scores.txt", "-o", "crabs.html"});
  EXPECT_EQ(result.status, -1);  // ended by the signal
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(plotted.holding("old"), plotted.page_files);
  std::set<std::string> expected = plotted.all_files();
  expected.insert("bin");
  EXPECT_EQ(run.files_in(), expected);
  EXPECT_TRUE(run.files_in("tmp").empty());
}

}  // namespace
}  // namespace plot_testing
