// Reading a matrix text file of the programs (scores, size-free data, correlations) with the
// programs' own reading rule.
#include "sizepca/table/report/value_file.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "numeric/parallel.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/mapped_file.hpp"
#include "textio/fatal.hpp"
#include "textio/number_reader.hpp"

namespace sizepca {

namespace {

// Below this a file is read as one piece.
constexpr std::size_t kMinPiece = 1 << 20;

// The numbers of one piece of the file, read to its end, and the first failure in it other
// than its end.
struct Piece {
  std::vector<float> values;
  std::optional<std::string> failure;  // the value after the last one read could not be read
};

Piece read_piece(std::string_view text, std::size_t wanted) {
  Piece piece;
  auto reader = textio::NumberReader::from_text(text);
  try {
    while (piece.values.size() < wanted) piece.values.push_back(reader.next());
  } catch (const numeric::FatalError& error) {
    if (error.message != numeric::msg::input_past_end) piece.failure = error.message;
  }
  return piece;
}

// Cuts after line feeds: the reading rule always ends a field and consumes a line feed there,
// so every piece starts where a field starts, and the pieces' numbers, one after another, are
// the file's numbers.
std::vector<std::string_view> cut_after_line_feeds(std::string_view text, std::size_t pieces) {
  std::vector<std::string_view> cuts;
  std::size_t start = 0;
  for (std::size_t k = 1; k < pieces && start < text.size(); ++k) {
    const std::size_t nominal = std::max(start, text.size() / pieces * k);
    const std::size_t feed = text.find('\n', nominal);
    if (feed == std::string_view::npos) break;
    cuts.push_back(text.substr(start, feed + 1 - start));
    start = feed + 1;
  }
  if (start < text.size()) cuts.push_back(text.substr(start));
  return cuts;
}

}  // namespace

std::vector<float> read_value_file(const std::filesystem::path& file, std::size_t rows,
                                   std::size_t columns, std::string_view what) {
  const std::string name = file.string();
  const std::size_t wanted = rows * columns;
  const MappedFile mapped(file);
  const std::string_view text = mapped.text();
  const std::size_t count = numeric::text_pieces(text.size(), kMinPiece);
  const std::vector<std::string_view> cuts = cut_after_line_feeds(text, count);
  std::vector<Piece> pieces(cuts.size());
  numeric::parallel_for(0, static_cast<std::int64_t>(cuts.size()), [&](std::int64_t piece) {
    const auto i = static_cast<std::size_t>(piece);
    pieces[i] = read_piece(cuts[i], wanted);
  });

  std::vector<float> values;
  values.reserve(wanted);
  for (const Piece& piece : pieces) {
    const std::size_t take = std::min(piece.values.size(), wanted - values.size());
    values.insert(values.end(), piece.values.begin(),
                  piece.values.begin() + static_cast<std::ptrdiff_t>(take));
    if (values.size() == wanted) return values;
    if (piece.failure) {
      const std::size_t at = values.size();
      fail(concat({name, ": value ", std::to_string(at + 1), " (row ",
                   std::to_string(at / columns + 1), ", column ", std::to_string(at % columns + 1),
                   "): ", *piece.failure}));
    }
  }
  fail(concat({name, ": ", std::to_string(values.size()), " values of ", what,
               ", the report needs ", std::to_string(rows), " x ", std::to_string(columns), " = ",
               std::to_string(wanted)}));
}

}  // namespace sizepca
