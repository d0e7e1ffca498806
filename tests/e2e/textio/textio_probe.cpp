// A small program over the console-and-file layer, driven by its answers: each "COMMAND" answer
// names one operation, whose operands are asked for in turn. It lets the end-to-end tests show
// the layer's prompts, files and ways of ending as a program of the suite has them.
#include <string>

#include "textio/console.hpp"
#include "textio/files.hpp"
#include "textio/output_channel.hpp"
#include "textio/program.hpp"

namespace {

int file_number() {
  return static_cast<int>(textio::ask_number("FILE NUMBER"));
}

void probe() {
  textio::OutputChannel& screen = textio::console();
  textio::clear_screen();
  for (;;) {
    const std::string command = textio::ask_text("COMMAND");
    if (command == "END") return;
    if (command == "YN") {
      const std::string answer = textio::ask_text("TYPE Y OR N...");
      screen.line("ANSWER=" + answer);
    } else if (command == "EMPTY") {
      const std::string answer = textio::ask_text("");
      screen.line("ANSWER=" + answer);
    } else if (command == "NUMBER") {
      const float value = textio::ask_number("NUMBER");
      screen.text("VALUE=");
      screen.number(value);
      screen.end_line();
    } else if (command == "OPENIN") {
      const int number = file_number();
      textio::open_input(number, textio::ask_file_name("INPUT FILE"));
    } else if (command == "READ") {
      const float value = textio::read_number(file_number());
      screen.text("READ=");
      screen.number(value);
      screen.end_line();
    } else if (command == "OPENOUT") {
      const int number = file_number();
      textio::open_output(number, textio::ask_file_name("OUTPUT FILE"));
    } else if (command == "WRITE") {
      const int number = file_number();
      textio::output_file(number).line(textio::ask_text("LINE"));
    } else if (command == "MANY") {
      // Enough values through a template to pass through the output buffer several times.
      const int number = file_number();
      textio::OutputChannel& file = textio::output_file(number);
      for (int i = 1; i <= 20000; ++i) {
        file.number(static_cast<float>(i), "####.######");
        file.end_line();
      }
    } else if (command == "FLUSH") {
      textio::flush_file(file_number());
    } else if (command == "CLOSE") {
      textio::close_file(file_number());
    } else {
      screen.line("UNKNOWN COMMAND");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return textio::run_program({"PROBE", "textio_probe", "Exercises the console-and-file layer."},
                             argc, argv, probe);
}
