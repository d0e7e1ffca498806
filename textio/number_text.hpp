// Numbers and texts as the user types them, and numbers as they stand in a field of a data file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace textio {

enum class NumberStatus { ok, invalid, overflow };

struct TypedNumber {
  NumberStatus status = NumberStatus::invalid;
  float value = 0;
};

// A number answer: blanks, tabs and line feeds are ignored anywhere; an optional sign, digits
// with at most one point, an optional E or D exponent, an optional trailing "!" or "#"; "&H" and
// "&O" integers; empty reads as 0. Anything else is invalid; beyond the float range is overflow.
TypedNumber parse_typed_number(std::string_view answer);

// A text answer: leading blanks and tabs skipped, up to the end or the first comma, the blanks
// before that end dropped (a tab there stays part of the answer); a leading double quote takes the
// text up to the next one. Anything but blanks after the answer makes it invalid (nullopt).
std::optional<std::string> parse_text_answer(std::string_view answer);

// A field of a data file: the number it begins with (characters after it are ignored), 0 when it
// holds none; `overflow` when it lies beyond the float range.
TypedNumber parse_field_number(std::string_view field);

}  // namespace textio
