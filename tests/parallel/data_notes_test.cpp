// SHAPEPC reading a data file on several threads: the notes on values not above 0.000001 come
// in the order of the file and stop at the first failure, which ends the run as a plain read
// would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "textio/number_format.hpp"

namespace {

struct Cell {
  int row;
  int col;
};

std::string note(const Cell& cell) {
  return "NOTE: DATA VALUE FOR ROW " + textio::free_format(static_cast<float>(cell.row)) +
         " COLUMN " + textio::free_format(static_cast<float>(cell.col)) + " IS < 0.000001\n" +
         "      VALUE SET TO 0.000001 BY DEFAULT!\n";
}

struct Case {
  const char* name;
  const char* failing_field;  // written at row 2500, column 3; empty for none
  const char* message;
};

class DataNotes : public ::testing::TestWithParam<int> {};

TEST_P(DataNotes, InFileOrderUpToTheFailure) {
  constexpr int kRows = 3000;
  constexpr int kCols = 20;
  const std::vector<Cell> small = {{1, 1}, {17, 20}, {900, 4}, {1800, 19}, {2499, 20}, {2600, 2}};
  const Case cases[] = {{"overflow", "  1.5E+39", "Overflow"},
                        {"too few numbers", "", "Input past end of file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data;
    for (int i = 1; i <= kRows; ++i) {
      for (int j = 1; j <= kCols; ++j) {
        const bool fails_here = i == 2500 && j == 3;
        if (fails_here && *c.failing_field == '\0') break;
        bool is_small = false;
        for (const Cell& cell : small) is_small |= cell.row == i && cell.col == j;
        data += fails_here ? c.failing_field : is_small ? "  0.000001" : "  12.5";
      }
      if (i == 2500 && *c.failing_field == '\0') break;
      data += " \r\n";
    }
    testing_support::TempDir dir;
    dir.write("data.dat", data);
    const testing_support::RunResult result =
        testing_support::run_program("shapepc", "C\nF\nreport.txt\ndata.dat\n3000\n20\n",
                                     dir.path(), {{"SIZEPCA_THREADS", std::to_string(GetParam())}});
    std::string expected = "THE NUMBER OF COLUMNS IS...? \n\n";
    for (const Cell& cell : small) {
      if (cell.row < 2500 || (cell.row == 2500 && cell.col < 3)) expected += note(cell);
    }
    expected += "\n" + std::string(c.message) + " in module SHAPEPC  at address ";
    const std::size_t at = result.output.find("THE NUMBER OF COLUMNS IS...? ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(result.output.substr(at, expected.size()), expected);
    EXPECT_EQ(result.output.size(), at + expected.size() + 10);  // the address and its line end
    EXPECT_EQ(result.status, 255);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, DataNotes, ::testing::Values(1, 2, 7));

}  // namespace
