// The questions of an analysis run at the console, and its data from the data file.
#include "analysis/dialogue.hpp"

#include "analysis/data_notes.hpp"

#include "textio/console.hpp"
#include "textio/files.hpp"

namespace analysis {

namespace {

textio::OutputChannel& screen() {
  return textio::console();
}

}  // namespace

std::string continue_or_quit() {
  screen().line();
  std::string answer = textio::ask_text("TYPE C TO CONTINUE, Q TO QUIT...");
  screen().line();
  screen().line();
  return answer;
}

void ConsoleDialogue::route_output() {
  auto& out = screen();
  out.line();
  out.line();
  out.line("OUTPUT ROUTING SUBROUTINE");
  out.line();
  out.line();
  out.line("DO YOU WANT TO ROUTE OUTPUT TO A FILE OR THE PRINTER?");
  out.line("[NOTE A PRINTER MUST BE ATTACHED AND TURNED ON!]");
  const std::string answer = textio::ask_text("TYPE F OR P...");
  out.line();
  // Only "P" picks the printer; every other answer leads to the file question. Both open the same
  // file number, so the stages write the report the same way to either.
  if (answer == "P") {
    textio::open_output(kReportFile, "LPT1:");
    out.line();
    out.line("OUTPUT ROUTED TO THE LINE PRINTER.");
  } else {
    const std::string name = textio::ask_file_name("SPECIFY THE OUTPUT FILE NAME...");
    textio::open_output(kReportFile, name);
    out.line();
    out.text("OUTPUT TO BE SAVED IN FILE: ");
    out.text(name);
    out.end_line();
  }
}

std::string ConsoleDialogue::open_data_file() {
  std::string name = textio::ask_file_name("SPECIFY THE NAME OF THE DATA FILE...");
  textio::open_input(kDataFile, name);
  screen().line("WHAT ARE THE R BY C DIMENSIONS OF THE DATA FILE?");
  return name;
}

float ConsoleDialogue::ask_rows() {
  // The number is returned as typed, as a float; the integer dimensions are derived from it later,
  // and the typed value itself is kept as a divisor.
  return textio::ask_number("THE NUMBER OF ROWS IS...");
}

float ConsoleDialogue::ask_cols() {
  const float cols = textio::ask_number("THE NUMBER OF COLUMNS IS...");
  screen().line();
  return cols;
}

void ConsoleDialogue::start_reading(std::uint64_t count) {
  // The total is announced before the first row is read, so it must be the count for the whole
  // file, rows times columns.
  textio::expect_numbers(kDataFile, count);
}

std::size_t ConsoleDialogue::read_row(float* values, std::size_t count) {
  return textio::read_numbers(kDataFile, values, count);
}

std::size_t ConsoleDialogue::read_rows(float* first, std::size_t stride, std::size_t count,
                                       std::size_t rows) {
  return textio::read_number_rows(kDataFile, first, stride, count, rows);
}

void ConsoleDialogue::raise_read_failure() {
  // The number read is thrown away: the call is made for the failure that `read_number` raises at
  // the point where the reading stands. Should a number be there after all, this returns normally.
  textio::read_number(kDataFile);
}

void ConsoleDialogue::close_data_file() {
  textio::close_file(kDataFile);
}

void ConsoleDialogue::note_data_file(const Channels& out, std::string_view name,
                                     const Dimensions& dims) {
  show_data_notes(out, name, dims);
}

CorrelationOutput ConsoleDialogue::ask_correlation_output() {
  auto& out = screen();
  out.line("DO YOU WANT TO PRINT THE CORRELATION MATRIX?");
  CorrelationOutput chosen;
  // Anything but "N" counts as yes, here and in the question on saving, so an empty answer prints
  // the matrix.
  chosen.printing = textio::ask_text("TYPE Y OR N...") != "N";
  out.line("DO YOU WANT TO SAVE THIS MATRIX?");
  if (textio::ask_text("TYPE Y OR N...") != "N") {
    chosen.file_name = textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE MATRIX SAVED...");
    // The file is opened as soon as it is named, well before the matrix is formed. `file_name` is
    // set only along with an open file, and the caller relies on that when it fetches the channel
    // to write to.
    textio::open_output(kCorrelationFile, *chosen.file_name);
  }
  return chosen;
}

float ConsoleDialogue::ask_component_count(float cols) {
  auto& out = screen();
  out.line();
  out.line("HOW MANY COMPONENTS DO YOU WANT TO EXTRACT?");
  // Only the upper limit is checked here. With 6 columns, 7 is asked again, while 6, 2.5 or 0 is
  // returned as typed.
  for (;;) {
    out.text("THE USUAL NUMBER (AND THE MAXIMUM) IS ");
    out.number(cols);
    const float k = textio::ask_number(" ...");
    // More components than variables cannot be extracted: ask again rather than fail later.
    if (k <= cols) return k;
    out.text("THE MAXIMUM IS ");
    out.number(cols);
    out.end_line();
    out.line("HOW MANY COMPONENTS DO YOU WANT TO EXTRACT?");
  }
}

std::optional<std::string> ConsoleDialogue::ask_scores_file() {
  screen().line("DO YOU WANT TO SAVE THE COMPONENT SCORES IN A FILE?");
  const std::string answer = textio::ask_text("TYPE Y OR N...");
  // The close stands before the test of the answer so that it happens on either path. File number
  // 2 is used again for the size-free data, which could not be opened under it while the
  // correlation file still held it.
  textio::close_file(kCorrelationFile);
  if (answer == "N") return std::nullopt;
  std::string name = textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE SCORES SAVED...");
  textio::open_output(kScoresFile, name);
  return name;
}

bool ConsoleDialogue::keep_going() {
  // Any answer other than "Q" continues, an empty one included.
  return continue_or_quit() != "Q";
}

std::optional<SizeFreeChoice> ConsoleDialogue::ask_size_free(std::string_view scaling_prompt) {
  auto& out = screen();
  out.line("DO YOU WANT TO CALCULATE THE SIZE-FREE DATA?");
  out.line();
  out.line("PLEASE NOTE: THIS IS AN EXPERIMENTAL OPTION ONLY; AND");
  out.line("------ ---- ");
  out.line("THIS OPTION IS NOT ADVISED IF AN EIGENVALUE");
  out.line("APPROXIMATES ZERO (I.E., 1. e-8; check values above).");
  // As elsewhere, only "N" declines, and the questions on saving and scaling are then skipped.
  if (textio::ask_text("TYPE Y OR N...") == "N") return std::nullopt;
  out.line("DO YOU WANT TO SAVE THE SIZE-FREE RAW DATA?");
  // The answer is held back until the scaling question has been asked, so the file name is the
  // last thing requested.
  const bool saving = textio::ask_text("TYPE Y OR N...") != "N";
  out.line("DO YOU WANT THE SIZE-FREE DATA SCALED TO THE ORIGINAL MEAN");
  // Only "Y" scales; any other answer is "N" for the values and every text alike.
  SizeFreeChoice choice{textio::ask_text(scaling_prompt) == "Y", std::nullopt};
  if (saving) {
    choice.file_name =
        textio::ask_file_name("SPECIFY THE FILE WHERE YOU WANT THE SIZE-FREE DATA SAVED...");
    // This reuses the number of the correlation file, so `ask_scores_file` must have run first to
    // close that one.
    textio::open_output(kSizeFreeFile, *choice.file_name);
  }
  return choice;
}

}  // namespace analysis
