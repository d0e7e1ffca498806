// Size-free data: the standardized logs rebuilt from components 2 to C, back-transformed.
#include <string>

#include "analysis/channels.hpp"
#include "analysis/computations.hpp"
#include "analysis/dialogue.hpp"
#include "analysis/kernels.hpp"
#include "analysis/stages.hpp"
#include "textio/arith.hpp"

namespace analysis {

namespace {

using textio::store;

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
void print_values(Run& run, int rows, int cols) {
  for (int j = 1; j <= cols; ++j) {
    for (auto* channel : {&screen(), &report()}) {
      channel->text("VARIABLE: ");
      channel->number(static_cast<float>(j));
      channel->end_line();
    }
    both("-------- ");
    screen().line();
    spacer(5);
    for (int i = 1; i <= rows; ++i) {
      const float value = run.data.at(i, j);
      for (auto* channel : {&screen(), &report()}) {
        channel->text("  ");
        channel->number(value);
      }
    }
    screen().end_line();
    screen().line();
    report().line("    ");
    spacer(4);
    if (j >= 4) {
      run.continue_answer = continue_or_quit();
      if (run.continue_answer == "Q") break;
    }
  }
}

}  // namespace

// Y(i, j) = sum over l = 2..C of S(i, l) V(j, l), each sum in ascending l; the columns of V are
// laid out as rows so that all j of an observation advance together.
void rebuild_without_size(Run& run) {
  const int rows = textio::loop_count(run.R);
  const int cols = textio::loop_count(run.C);
  Matrix& y = run.data;
  Matrix& by_component = run.scratch;  // row l holds column l of V
  for (int j = 1; j <= cols; ++j) {
    for (int l = 1; l <= cols; ++l) by_component.at(l, j) = run.vectors.at(j, l);
  }
  for (int i = 1; i <= rows; ++i) {
    float* yi = y.row(i);
    for (int j = 1; j <= cols; ++j) yi[j] = 0;
    const float* si = run.work.row(i);
    for (int l = 2; l <= cols; ++l) add_scaled(yi, by_component.row(l), si[l], 1, cols);
    for (int j = 1; j <= cols; ++j) store(yi[j]);  // an overflowed sum is "Overflow"
    textio::check_break();
  }
}

void back_transform(Run& run, bool scaled) {
  const int rows = textio::loop_count(run.R);
  const int cols = textio::loop_count(run.C);
  for (int i = 1; i <= rows; ++i) {
    float* yi = run.data.row(i);
    for (int j = 1; j <= cols; ++j) {
      const double grown = textio::exponential(yi[j]) - 1;
      yi[j] = scaled ? store(grown * run.raw_sd.at(j) + run.raw_mean.at(j)) : store(grown);
    }
  }
}

void remove_size(Run& run) {
  auto& out = screen();
  out.line();
  if (run.K < run.C) return;

  out.line("DO YOU WANT TO CALCULATE THE SIZE-FREE DATA?");
  out.line();
  out.line("PLEASE NOTE: THIS IS AN EXPERIMENTAL OPTION ONLY; AND");
  out.line("------ ---- ");
  out.line("THIS OPTION IS NOT ADVISED IF AN EIGENVALUE");
  out.line("APPROXIMATES ZERO (I.E., 1. e-8; check values above).");
  if (textio::ask_text("TYPE Y OR N...") == "N") return;
  out.line("DO YOU WANT TO SAVE THE SIZE-FREE RAW DATA?");
  const std::string save_answer = textio::ask_text("TYPE Y OR N...");
  out.line("DO YOU WANT THE SIZE-FREE DATA SCALED TO THE ORIGINAL MEAN");
  // Only "Y" scales; any other answer is "N" for the values and every text alike.
  const bool scaled = textio::ask_text(run.method.scaling_prompt) == "Y";
  const bool saving = save_answer != "N";
  std::string file_name;
  if (saving) {
    file_name =
        textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE SIZE-FREE DATA SAVED...");
    textio::open_output(kSizeFreeFile, file_name);
  }

  const int rows = textio::loop_count(run.R);
  const int cols = textio::loop_count(run.C);
  rebuild_without_size(run);
  back_transform(run, scaled);
  print_heading(scaled);
  print_values(run, rows, cols);
  if (!saving) return;

  auto& file = textio::output_file(kSizeFreeFile);
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) {
      file.number(run.data.at(i, j));
      file.end_line();
    }
  }
  file.flush();  // a failing write shows before the confirmation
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

}  // namespace analysis
