// The outputs of one command, put in place together or not at all.
#include "sizepca/table/files/pending_outputs.hpp"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <future>

#include "sizepca/table/files/beside.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "textio/runtime.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// The name a file is finally renamed to, with every link in its folders followed, so that two
// spellings of one destination compare equal.
fs::path final_name(const fs::path& place) {
  std::error_code error;
  fs::path name = fs::weakly_canonical(place, error);
  return error ? fs::absolute(place, error).lexically_normal() : name;
}

}  // namespace

PendingOutputs::PendingOutputs(std::vector<fs::path> inputs) : inputs_(std::move(inputs)) {}

PendingOutputs::~PendingOutputs() = default;

AtomicFile& PendingOutputs::add(const fs::path& target) {
  return prepare(target, false);
}

AtomicFile& PendingOutputs::add_last(const fs::path& target) {
  return prepare(target, true);
}

AtomicFile& PendingOutputs::prepare(const fs::path& target, bool last) {
  for (const fs::path& input : inputs_) refuse_output_over_input(target, {&input});
  AtomicFile& file = files_.emplace_back(target);
  if (!file.is_device()) {
    const fs::path name = final_name(file.place());
    for (std::size_t f = 0; f + 1 < files_.size(); ++f) {
      if (!files_[f].is_device() && final_name(files_[f].place()) == name) {
        const std::string first = files_[f].target().string();
        files_.pop_back();
        fail(concat({target.string(), ": is already an output of this command (", first,
                     "); choose another output name"}));
      }
    }
  }
  const std::size_t index = files_.size() - 1;
  if (last) {
    order_.push_back(index);
  } else {
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(firsts_++), index);
  }
  return file;
}

void PendingOutputs::commit() {
  // The regular files are finished at once, each on a thread of its own, so that their syncs
  // to disk overlap (each may wait for the disk's journal); a device is finished here. A failure
  // is the first file's in the order added, as when they are finished one after another.
  std::vector<std::future<void>> finishing(files_.size());
  std::vector<std::exception_ptr> failures(files_.size());
  for (std::size_t f = 0; f < files_.size(); ++f) {
    AtomicFile& file = files_[f];
    if (!file.is_device() && files_.size() > 1)
      finishing[f] = run_beside([&file] { file.finish(); });
  }
  for (std::size_t f = 0; f < files_.size(); ++f) {
    try {
      if (finishing[f].valid()) {
        finishing[f].get();
      } else {
        files_[f].finish();
      }
    } catch (...) {
      failures[f] = std::current_exception();
    }
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  const SignalsHeld held;
  std::size_t renamed = 0;
  for (const std::size_t index : order_) {
    files_[index].put_in_place();
    if (const auto hook = textio::runtime::temporaries.after_each_rename) hook(++renamed);
  }
}

TemporaryFolder::TemporaryFolder(std::string_view stem, std::string_view purpose) {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  std::string pattern = ((error ? fs::path("/tmp") : base) / concat({stem, ".XXXXXX"})).string();
  // Made and registered with signals held, so that no signal leaves it behind unregistered.
  const SignalsHeld held;
  if (::mkdtemp(pattern.data()) == nullptr) {
    fail_system(concat({"cannot create a folder for ", purpose}), errno);
  }
  name_ = pattern;
  path_ = pattern;
  slot_ = on_signal::remove_folder(name_.c_str());
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  on_signal::forget_folder(slot_);
}

}  // namespace sizepca
