// Reading a measurement cell strictly: numbers in the float range, missing values, and text.
#include "sizepca/table/csv/cell_value.hpp"

#include <gtest/gtest.h>

namespace {

using sizepca::CellKind;

TEST(CellValue, ReadsStrictlyWhatACellHolds) {
  const struct {
    const char* cell;
    bool decimal_comma;
    CellKind kind;
    float value;
  } cases[] = {
      {"8.1", false, CellKind::number, static_cast<float>(8.1)},
      {" -2.5e-1 ", false, CellKind::number, -0.25f},
      {"+3", false, CellKind::number, 3},
      {".5", false, CellKind::number, 0.5f},
      {"5.", false, CellKind::number, 5},
      {"1E2", false, CellKind::number, 100},
      {"1e-50", false, CellKind::number, 0},
      {"1,5", true, CellKind::number, 1.5f},
      {"3.4028235e38", false, CellKind::number, 3.4028235e38f},
      {"3.5e38", false, CellKind::out_of_range, 0},
      {"-1e400", false, CellKind::out_of_range, 0},
      {"", false, CellKind::missing, 0},
      {"  ", false, CellKind::missing, 0},
      {"NA", false, CellKind::missing, 0},
      {"na", false, CellKind::missing, 0},
      {"NaN", false, CellKind::missing, 0},
      {".", false, CellKind::missing, 0},
      {"?", false, CellKind::missing, 0},
      {"1,5", false, CellKind::text, 0},
      {"1.5", true, CellKind::text, 0},
      {"+-5", false, CellKind::text, 0},
      {"1.2.3", false, CellKind::text, 0},
      {"1e", false, CellKind::text, 0},
      {"inf", false, CellKind::text, 0},
      {"0x10", false, CellKind::text, 0},
      {"12abc", false, CellKind::text, 0},
      {"1 2", false, CellKind::text, 0},
      {"1D2", false, CellKind::text, 0},
  };
  for (const auto& c : cases) {
    const sizepca::CellValue cell = sizepca::read_cell(c.cell, c.decimal_comma);
    EXPECT_EQ(cell.kind, c.kind) << '"' << c.cell << '"';
    EXPECT_EQ(cell.value, c.value) << '"' << c.cell << '"';
  }
}

}  // namespace
