// The compare command: do groups of specimens share their shape components?
#pragma once

// The command line's types, declared here so that only the files that build a command line
// include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace sizepca {

// Adds "compare" with its options to `app`; parsing it runs the command.
void register_compare(CLI::App& app);

}  // namespace sizepca
