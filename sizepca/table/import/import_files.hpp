// Writing what an import gives: the data file and its two sidecars, all or none.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "sizepca/table/files/pending_outputs.hpp"
#include "sizepca/table/import/table_import.hpp"

namespace sizepca {

// Writes the three files as one set of pending outputs: each is checked before any is written,
// and all are renamed into place together once complete. A data file that is a device or a FIFO
// is written alone, without sidecars; whether the sidecars were written.
bool write_imported_table(const ImportedTable& table, const std::filesystem::path& data_file);

// The three files prepared before the table is read, so that the data file takes its rows while
// the table is still being read (the sink for import_table). Only files that are regular or new
// are prepared so: a device or a FIFO is opened once the table is read, as is every file when
// the preparing or a write fails, so that the failure comes where it comes without this.
class ImportOutputs final : public DataRowsSink {
 public:
  explicit ImportOutputs(std::filesystem::path data_file);
  ImportOutputs(const ImportOutputs&) = delete;
  ImportOutputs& operator=(const ImportOutputs&) = delete;
  ~ImportOutputs() override;

  // Null when nothing was prepared.
  DataRowsSink* sink() { return outputs_ ? this : nullptr; }
  bool write(std::string_view text) override;

  // Writes what is left as write_imported_table() writes it, the data file's rows only when
  // they were not written ahead; whether the sidecars were written.
  bool commit(const ImportedTable& table);

 private:
  std::filesystem::path data_file_;
  std::unique_ptr<PendingOutputs> outputs_;
  AtomicFile* data_ = nullptr;
  AtomicFile* specimens_ = nullptr;
  AtomicFile* variables_ = nullptr;
};

}  // namespace sizepca
