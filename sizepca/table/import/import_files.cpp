// Writing what an import gives: the data file and its two sidecars, all or none.
#include "sizepca/table/import/import_files.hpp"

#include <sys/stat.h>

#include "sizepca/table/files/error.hpp"
#include "sizepca/table/import/data_file.hpp"
#include "sizepca/table/import/sidecars.hpp"

namespace sizepca {

namespace {

// A name that is a regular file, or that names nothing yet.
bool regular_or_new(const std::filesystem::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

}  // namespace

bool write_imported_table(const ImportedTable& table, const std::filesystem::path& data_file) {
  // All three are checked before any is written. The data file, the one the user named, comes
  // first, so that a folder that cannot be written names it, and is renamed last.
  PendingOutputs outputs;
  AtomicFile& data = outputs.add_last(data_file);
  // The sidecars are named from a file's name and belong beside a file: a device (/dev/null,
  // /dev/stdout) or a FIFO gets none, so that nothing is written into /dev.
  const bool sidecars = !data.is_device();
  AtomicFile* specimens = sidecars ? &outputs.add(specimens_path(data_file)) : nullptr;
  AtomicFile* variables = sidecars ? &outputs.add(variables_path(data_file)) : nullptr;
  write_rows(
      table.rows, table.columns,
      [&](std::size_t i, std::string& text) {
        append_data_row(text, table.values.data() + i * table.columns, table.columns);
      },
      [&](std::string_view text) { data.write(text); });
  if (sidecars) {
    specimens->write(specimens_csv(table.specimens, table.group_columns));
    variables->write(variables_csv(table.variables));
  }
  outputs.commit();
  return sidecars;
}

ImportOutputs::ImportOutputs(std::filesystem::path data_file) : data_file_(std::move(data_file)) {
  const std::filesystem::path specimens = specimens_path(data_file_);
  const std::filesystem::path variables = variables_path(data_file_);
  if (!regular_or_new(data_file_) || !regular_or_new(specimens) || !regular_or_new(variables)) {
    return;
  }
  // In the order write_imported_table() takes them, so that the files are the same.
  try {
    auto outputs = std::make_unique<PendingOutputs>();
    data_ = &outputs->add_last(data_file_);
    specimens_ = &outputs->add(specimens);
    variables_ = &outputs->add(variables);
    if (data_->is_device() || specimens_->is_device() || variables_->is_device()) return;
    outputs_ = std::move(outputs);
  } catch (const DataError&) {
  }
}

ImportOutputs::~ImportOutputs() = default;

bool ImportOutputs::write(std::string_view text) {
  if (!outputs_) return false;
  try {
    data_->write(text);
    return true;
  } catch (const DataError&) {
    return false;
  }
}

bool ImportOutputs::commit(const ImportedTable& table) {
  if (!outputs_ || !table.data_written) {
    outputs_.reset();
    return write_imported_table(table, data_file_);
  }
  specimens_->write(specimens_csv(table.specimens, table.group_columns));
  variables_->write(variables_csv(table.variables));
  outputs_->commit();
  return true;
}

}  // namespace sizepca
