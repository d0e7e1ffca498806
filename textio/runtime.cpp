// The process state above the floor, defined once.
#include "textio/runtime.hpp"

#include <unistd.h>

#include "textio/console.hpp"
#include "textio/number_reader.hpp"

namespace textio::runtime {

constinit Signals signals;
constinit Console console;
Files files;
constinit EarlyEnd early_end;
constinit Temporaries temporaries;

OpenFile::OpenFile() = default;
OpenFile::~OpenFile() = default;

}  // namespace textio::runtime

namespace textio {

// Made at its first use, and so closed (written out) at the program's end before the files.
OutputChannel& console() {
  static OutputChannel screen(OutputChannel::Device::console, STDOUT_FILENO, "");
  return screen;
}

}  // namespace textio
