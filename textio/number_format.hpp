// The two ways a number is written: the free number format (sign position, seven significant
// digits, one trailing blank) and numeric templates such as "##.####".
#pragma once

#include <string>
#include <string_view>

namespace textio {

// A numeric template: `before` digit positions, the point, `after` decimals.
struct NumericTemplate {
  int before = 0;
  int after = 0;

  // Parses a template literal such as "####.######" at compile time.
  consteval NumericTemplate(const char* pattern) {  // NOLINT: literals convert implicitly
    bool point = false;
    for (const char* p = pattern; *p != '\0'; ++p) {
      if (*p == '.') {
        point = true;
      } else if (*p == '#') {
        (point ? after : before) += 1;
      } else {
        throw "a template holds only '#' and one '.'";
      }
    }
  }
  constexpr int width() const { return before + 1 + after; }
};

// Appends `value` in the free number format, for example " 1 ", "-2.5 ", " .3333333 ",
// " 1.234568E+07 ".
void append_free_format(std::string& out, float value);
// The same characters written at `at`, which has room for kLongestFreeFormat of them; returns
// the end.
inline constexpr int kLongestFreeFormat = 14;  // "-1.234567E-38 "
char* write_free_format(char* at, float value);
std::string free_format(float value);

// Appends `value` through a template: the exact binary value rounded to the template's decimals,
// halves away from zero, with the "%" forms when the integer part does not fit.
void append_template(std::string& out, float value, NumericTemplate pattern);
std::string template_format(float value, NumericTemplate pattern);

}  // namespace textio
