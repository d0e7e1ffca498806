// The analyse command: a table to the report, the programs' files, the tables and the page, in
// one output folder, with the analysis run in-process.
#pragma once

// The command line's types, declared here so that only the files that build a command line
// include CLI11.
namespace CLI {
class App;
}  // namespace CLI

namespace sizepca {

// Adds "analyse" with its options to `app`; parsing it runs the command.
void register_analyse(CLI::App& app);

}  // namespace sizepca
