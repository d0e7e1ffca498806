// Size-free data: the standardized logs rebuilt from components 2 to C, back-transformed.
#include <optional>
#include <string>

#include "analysis/size_free.hpp"

#include "analysis/channels.hpp"
#include "analysis/dialogue.hpp"
#include "analysis/matrix_file.hpp"
#include "numeric/arith.hpp"
#include "numeric/kernels.hpp"
#include "numeric/parallel_each.hpp"

namespace analysis {

namespace {

using numeric::store;

void print_heading(bool scaled) {
  screen().line();
  spacer(5);
  spacer(5);
  screen().line();
  if (scaled) {
    both("THE SCALED SIZE-FREE DATA ARE: ");
    both("--- ------ ---- ---- ---- --- ");
    screen().line();
    spacer(4);
  } else {
    both("THE SIZE-FREE DATA ARE: ");
    both("--- ---- ---- ---- --- ");
    screen().line();
    spacer(5);
  }
  screen().line();
  spacer(5);
}

// Variable by variable, with a pause after each from the fourth on.
void print_values(const Run& run, int rows, int cols) {
  for (int j = 1; j <= cols; ++j) {
    for (auto* channel : {&screen(), &report()}) {
      channel->text("VARIABLE: ");
      channel->number(static_cast<float>(j));
      channel->end_line();
    }
    both("-------- ");
    screen().line();
    spacer(5);
    for (int i = 1; i <= rows; ++i) both_item(run.data.at(i, j));
    screen().end_line();
    screen().line();
    report().line("    ");
    spacer(4);
    if (j >= 4) {
      if (continue_or_quit() == "Q") break;
    }
  }
}

struct SizeFreeChoice {
  bool scaled;
  std::optional<std::string> file_name;  // open as the size-free file when saving
};

// The size-free questions; nothing when the first is answered "N".
std::optional<SizeFreeChoice> ask_size_free(std::string_view scaling_prompt) {
  auto& out = screen();
  out.line("DO YOU WANT TO CALCULATE THE SIZE-FREE DATA?");
  out.line();
  out.line("PLEASE NOTE: THIS IS AN EXPERIMENTAL OPTION ONLY; AND");
  out.line("------ ---- ");
  out.line("THIS OPTION IS NOT ADVISED IF AN EIGENVALUE");
  out.line("APPROXIMATES ZERO (I.E., 1. e-8; check values above).");
  if (textio::ask_text("TYPE Y OR N...") == "N") return std::nullopt;
  out.line("DO YOU WANT TO SAVE THE SIZE-FREE RAW DATA?");
  const bool saving = textio::ask_text("TYPE Y OR N...") != "N";
  out.line("DO YOU WANT THE SIZE-FREE DATA SCALED TO THE ORIGINAL MEAN");
  // Only "Y" scales; any other answer is "N" for the values and every text alike.
  SizeFreeChoice choice{textio::ask_text(scaling_prompt) == "Y", std::nullopt};
  if (saving) {
    choice.file_name =
        textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE SIZE-FREE DATA SAVED...");
    textio::open_output(kSizeFreeFile, *choice.file_name);
  }
  return choice;
}

void confirm_saved(std::string_view file_name, bool scaled) {
  auto& out = screen();
  out.line();
  spacer(6);
  out.text("THE SIZE-FREE DATA HAVE BEEN WRITTEN TO THE FILE:");
  out.text(file_name);
  out.end_line();
  report().text("THE SIZE-FREE DATA HAVE BEEN WRITTEN TO THE FILE: ");
  report().text(file_name);
  report().end_line();
  if (scaled) both(" WITH THE ORIGINAL MEAN AND RESIDUAL VARIANCE (SIZE REMOVED).");
}
}  // namespace

// Y(i, j) = sum over l = 2..C of S(i, l) V(j, l), each sum in ascending l; the columns of V are
// laid out as rows so that all j of an observation advance together.
void rebuild_without_size(Run& run) {
  const int rows = numeric::loop_count(run.R);
  const int cols = numeric::loop_count(run.C);
  Matrix& y = run.data;
  Matrix& by_component = run.scratch;  // row l holds column l of V
  for (int j = 1; j <= cols; ++j) {
    for (int l = 1; l <= cols; ++l) by_component.at(l, j) = run.vectors.at(j, l);
    numeric::check_break();
  }
  numeric::parallel_each(1, rows, [&](int i) {
    float* yi = y.row(i);
    for (int j = 1; j <= cols; ++j) yi[j] = 0;
    const float* si = run.work.row(i);
    for (int l = 2; l <= cols; ++l) numeric::add_scaled(yi, by_component.row(l), si[l], 1, cols);
    for (int j = 1; j <= cols; ++j) store(yi[j]);  // an overflowed sum is "Overflow"
  });
}

void back_transform(Run& run, bool scaled) {
  const int rows = numeric::loop_count(run.R);
  const int cols = numeric::loop_count(run.C);
  numeric::parallel_each(1, rows, [&](int i) {
    float* yi = run.data.row(i);
    for (int j = 1; j <= cols; ++j) {
      const double grown = numeric::exponential(yi[j]) - 1;
      yi[j] = scaled ? store(grown * run.raw_sd.at(j) + run.raw_mean.at(j)) : store(grown);
    }
  });
}

void remove_size(Run& run, std::string_view scaling_prompt) {
  screen().line();
  if (run.K < run.C) return;
  const std::optional<SizeFreeChoice> choice = ask_size_free(scaling_prompt);
  if (!choice) return;

  const int rows = numeric::loop_count(run.R);
  const int cols = numeric::loop_count(run.C);
  rebuild_without_size(run);
  back_transform(run, choice->scaled);
  print_heading(choice->scaled);
  print_values(run, rows, cols);
  if (!choice->file_name) return;

  write_matrix(kSizeFreeFile, run.data, rows, cols);
  textio::flush_file(kSizeFreeFile);  // a failing write shows before the confirmation
  confirm_saved(*choice->file_name, choice->scaled);
}

}  // namespace analysis
