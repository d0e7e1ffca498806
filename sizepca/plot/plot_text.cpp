// Text that goes into gnuplot scripts, gnuplot data files and the HTML page, made safe for each,
// and the wording shared by the figures and the page.
#include "sizepca/plot/plot_text.hpp"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace plot {
namespace {

bool is_control(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
}

}  // namespace

// Marks with no meaning inside a gnuplot string, kept for the scripts' readability.
bool stands_as_is(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ' ' || c == '-' || c == '_' ||
         c == '.' || c == ',' || c == ':' || c == '(' || c == ')' || c == '%' || c == '+' ||
         c == '/' || c == '=';
}

// gnuplot reads an octal escape's digits as far as they go, so a digit right after an escape is
// escaped too.
std::string gnuplot_quoted(std::string_view text) {
  std::string quoted = "\"";
  bool after_escape = false;
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (stands_as_is(c) && !(digit && after_escape)) {
      quoted += c;
      after_escape = false;
    } else if (is_control(c)) {
      quoted += ' ';
      after_escape = false;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      quoted += '\\';
      quoted += static_cast<char>('0' + (byte >> 6));
      quoted += static_cast<char>('0' + ((byte >> 3) & 7));
      quoted += static_cast<char>('0' + (byte & 7));
      after_escape = true;
    }
  }
  quoted += '"';
  return quoted;
}

std::string data_field(std::string_view text) {
  return gnuplot_quoted(text);
}

std::string comment_text(std::string_view text) {
  std::string line;
  for (char c : text) line += is_control(c) ? ' ' : c;
  return line;
}

std::string html_escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string number_text(float value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string number_text(double value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
  return std::string(text, result.ptr);
}

std::string component_role(Method method, int component) {
  if (component == 1) return "size";
  const char* kind = method == Method::shapepc ? "shape " : "general ";
  return kind + std::to_string(component - 1);
}

std::string percent_text(double percent) {
  char text[32];
  const bool small = percent != 0 && percent < 0.01 && percent > -0.01;
  std::snprintf(text, sizeof text, small ? "%.2g" : "%.2f", percent);
  return text;
}

std::string axis_title(const PlotData& data, int component) {
  const double percent = data.percents[static_cast<std::size_t>(component - 1)];
  return "PC" + std::to_string(component) + " (" + component_role(data.method, component) +
         "): " + percent_text(percent) + " % of variance";
}

}  // namespace plot
