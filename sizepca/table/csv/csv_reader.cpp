// Reading a CSV file record by record (or cell by cell) with libcsv: RFC 4180 quoting (quoted
// delimiters, quotes and line breaks), a byte-order mark, LF, CR LF or CR line ends, blanks around
// cells.
#include "sizepca/table/csv/csv_reader.hpp"

#include <csv.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/input_file.hpp"

namespace sizepca {

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kChunk = 1 << 20;

int is_blank(unsigned char c) {
  return c == ' ';
}

std::size_t quotes_in(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '"'));
}
}  // namespace

// The parser, the record being gathered and the line being fed, shared with libcsv's callbacks.
struct CsvParserState {
  csv_parser parser{};
  CsvRecord record;
  std::size_t line = 1;
  bool at_start = true;
  bool after_cr = false;  // the last feed ended with a CR, whose LF may start the next
  std::string_view name;
  const CsvRecordHandler* handler = nullptr;
  CsvCellHandler* cells = nullptr;  // instead of `handler`
  std::exception_ptr pending;

  // libcsv is between records: every quote fed to it since the last line end outside quotes is
  // closed, so that a line without quotes holds whole unquoted cells.
  bool between_records = true;
  std::size_t open_quotes = 0;  // the quotes fed since it last was
  char delimiter;
  bool tab_is_blank;

  CsvParserState(std::string_view file_name, char cell_delimiter, const CsvRecordHandler* on_record,
                 CsvCellHandler* on_cells)
      : name(file_name),
        handler(on_record),
        cells(on_cells),
        delimiter(cell_delimiter),
        tab_is_blank(cell_delimiter != '\t') {
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) fail("out of memory");
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    // A tab that separates cells is no blank to be trimmed (libcsv trims blanks and tabs).
    if (delimiter == '\t') csv_set_space_func(&parser, is_blank);
  }
  CsvParserState(const CsvParserState&) = delete;
  CsvParserState& operator=(const CsvParserState&) = delete;
  ~CsvParserState() { csv_free(&parser); }

  static void on_cell(void* bytes, std::size_t length, void* data) {
    auto& state = *static_cast<CsvParserState*>(data);
    if (state.pending) return;
    if (state.cells != nullptr) {
      try {
        state.cells->cell(std::string_view(static_cast<const char*>(bytes), length), state.line);
      } catch (...) {
        state.pending = std::current_exception();
      }
      return;
    }
    CsvRecord& record = state.record;
    if (record.cells_.empty()) record.first_line_ = state.line;
    record.cells_.push_back({record.text_.size(), length, state.line});
    if (length != 0) record.text_.append(static_cast<const char*>(bytes), length);
  }

  // An exception may not unwind through libcsv: it is kept, the rest of the chunk is skipped,
  // and it is thrown again once libcsv has returned.
  static void on_record_end(int, void* data) {
    auto& state = *static_cast<CsvParserState*>(data);
    if (!state.pending) {
      try {
        if (state.cells != nullptr) {
          state.cells->record_end();
        } else {
          (*state.handler)(state.record);
        }
      } catch (...) {
        state.pending = std::current_exception();
      }
    }
    state.record.cells_.clear();
    state.record.text_.clear();
  }

  void parse(const char* bytes, std::size_t length) {
    // In text that libcsv accepts (strictly quoted), an odd count of quotes since a record's
    // start leaves a quoted cell open, and an even count with a line end at the end closes the
    // record; text it refuses stops the reading here.
    open_quotes += quotes_in({bytes, length});
    between_records = open_quotes % 2 == 0 && length > 0 && is_term(bytes[length - 1]);
    if (between_records) open_quotes = 0;
    const std::size_t done = csv_parse(&parser, bytes, length, on_cell, on_record_end, this);
    if (pending) std::rethrow_exception(pending);
    if (done != length) {
      const int error = csv_error(&parser);
      if (error == CSV_EPARSE) {
        fail(std::string(name) + ":" + std::to_string(line) + ": badly quoted cell");
      }
      fail(std::string(name) + ": " + csv_strerror(error));
    }
  }

  static bool is_term(char c) { return c == '\n' || c == '\r'; }
  bool is_space(char c) const { return c == ' ' || (c == '\t' && tab_is_blank); }

  // A whole line without quotes, its line end left out, read as libcsv reads it from between
  // records: the cells between delimiters, blanks around each dropped; a line of blanks alone is
  // no record. The same callbacks take the cells, at a fraction of libcsv's cost a byte.
  void plain_line(const char* at, const char* end) {
    while (at < end && is_space(*at)) ++at;
    if (at == end) return;
    for (;;) {
      const auto* found =
          static_cast<const char*>(std::memchr(at, delimiter, static_cast<std::size_t>(end - at)));
      const char* cell_end = found != nullptr ? found : end;
      const char* last = cell_end;
      while (last > at && is_space(last[-1])) --last;
      on_cell(const_cast<char*>(at), static_cast<std::size_t>(last - at), this);
      if (found == nullptr) break;
      at = found + 1;
      while (at < end && is_space(*at)) ++at;
    }
    on_record_end(0, this);
    if (pending) std::rethrow_exception(pending);
  }

  // Feeds line by line, so that every cell knows the line it ends on. A line ends at LF, CR LF
  // or a CR alone; a CR LF split between two feeds is still one line end.
  void feed(std::string_view bytes) {
    if (at_start) {
      at_start = false;
      if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    }
    if (after_cr && !bytes.empty() && bytes.front() == '\n') {
      parse(bytes.data(), 1);
      bytes.remove_prefix(1);
    }
    after_cr = false;
    // The next LF and the next CR, each found by memchr and looked for again only once passed.
    // The next LF, CR and quote, each found by memchr and looked for again only once passed.
    std::size_t lf = bytes.find('\n');
    std::size_t cr = bytes.find('\r');
    std::size_t quote = bytes.find('"');
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t end = std::min(lf, cr);
      if (end == std::string_view::npos) {
        parse(bytes.data() + at, bytes.size() - at);
        return;
      }
      std::size_t next = end + 1;
      if (bytes[end] == '\r') {
        if (next < bytes.size() && bytes[next] == '\n') {
          ++next;
        } else if (next == bytes.size()) {
          after_cr = true;
        }
      }
      if (between_records && quote > end) {
        plain_line(bytes.data() + at, bytes.data() + end);
      } else {
        parse(bytes.data() + at, next - at);
      }
      ++line;
      at = next;
      if (lf < at) lf = bytes.find('\n', at);
      if (cr < at) cr = bytes.find('\r', at);
      if (quote < at) quote = bytes.find('"', at);
    }
  }

  void finish() {
    const int finished = csv_fini(&parser, on_cell, on_record_end, this);
    if (pending) std::rethrow_exception(pending);
    if (finished != 0 || csv_error(&parser) == CSV_EPARSE) {
      fail(std::string(name) + ": a quoted cell is not closed by the end of the file");
    }
  }
};

void read_csv_text(std::string_view text, std::string_view name, char delimiter,
                   const CsvRecordHandler& handler, std::size_t first_line) {
  auto state = std::make_unique<CsvParserState>(name, delimiter, &handler, nullptr);
  state->line = first_line;
  state->at_start = first_line == 1;
  state->feed(text);
  state->finish();
}

void read_csv_cells(std::string_view text, std::string_view name, char delimiter,
                    CsvCellHandler& handler, std::size_t first_line) {
  auto state = std::make_unique<CsvParserState>(name, delimiter, nullptr, &handler);
  state->line = first_line;
  state->at_start = first_line == 1;
  state->feed(text);
  state->finish();
}

void read_csv(const std::filesystem::path& file, char delimiter, const CsvRecordHandler& handler) {
  InputFile input(file);
  auto state = std::make_unique<CsvParserState>(input.name(), delimiter, &handler, nullptr);
  std::vector<char> buffer(kChunk);
  try {
    for (;;) {
      const std::size_t n = input.read(buffer.data(), buffer.size());
      if (n == 0) break;
      state->feed(std::string_view(buffer.data(), n));
    }
    input.check_unchanged();
    state->finish();
  } catch (const DataError&) {
    // A file cut short or rewritten meanwhile is named as such, not by what it did to the text.
    input.check_unchanged();
    throw;
  }
}

}  // namespace sizepca
