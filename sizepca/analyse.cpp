// The analyse command: a table to the report, the programs' files, the tables and the page, in
// one output folder, with the analysis run in-process.
#include "sizepca/analyse.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "analysis/recorded_run.hpp"
#include "sizepca/analyse/progress.hpp"
#include "sizepca/analyse/run_folder.hpp"
#include "sizepca/analyse/run_names.hpp"
#include "sizepca/analyse/run_tables.hpp"
#include "sizepca/analyse/summary.hpp"
#include "sizepca/analyse/table_source.hpp"
#include "sizepca/bootstrap.hpp"
#include "sizepca/import.hpp"
#include "sizepca/plot_command.hpp"
#include "sizepca/table/files/atomic_file.hpp"
#include "sizepca/table/files/concat.hpp"
#include "sizepca/table/files/error.hpp"
#include "sizepca/table/files/whole_file.hpp"
#include "sizepca/table/import/import_files.hpp"
#include "sizepca/table/import/sidecars.hpp"
#include "textio/number_text.hpp"

namespace sizepca {

namespace fs = std::filesystem;

namespace {

// Takes one analysis from its command line to a finished output folder. register_analyse binds the
// options to a shared AnalyseArguments, and the command's callback hands it to run_analyse, which
// calls the other steps in order. The table is loaded first, because the component count and the
// answers depend on its size; names and destinations are checked before the RunFolder is created.
// Files are then made in its working folder while their names gather in `made`, and publish is
// called with that list once the results are complete. An analysis that stops early takes another
// way out: keep_for_replay publishes a shorter list and ends the run with an error.
struct AnalyseArguments {
  std::string table;
  std::string folder;
  std::string method = "shapepc";
  int components = 0;  // 0: all C
  // Empty when no size-free data are wanted, otherwise "raw" or "scaled"; the option's check
  // refuses other words.
  std::string sizefree;
  std::string dimensions;
  bool no_plot = false;
  int bootstrap = 0;  // replicates of the bootstrap; 0: none
  // Filled by register_analyse from add_table_options. It is dereferenced without a test, so it
  // must be set before the callback runs.
  std::shared_ptr<TableArguments> reading;
  PageChoices page;
  // Not owned: the CLI11 app holds the subcommand. It is kept to ask which options were really
  // typed, which the values alone cannot tell from defaults.
  CLI::App* command = nullptr;
};

bool is_gencomp(const AnalyseArguments& arguments) {
  return arguments.method == "gencomp";
}

// Any method but gencomp falls to shapepc, which is sound only because the option's check has
// already limited the text to these two words.
const analysis::Method& method_of(const AnalyseArguments& arguments) {
  return is_gencomp(arguments) ? analysis::gencomp_method() : analysis::shapepc_method();
}

// The options that read a CSV table mean nothing for a data file, and --dimensions nothing for
// a table: either is a usage error.
void check_table_kind(const AnalyseArguments& arguments, bool data_file) {
  check_table_arguments(*arguments.reading);
  if (!data_file) {
    if (!arguments.dimensions.empty()) {
      throw CLI::ValidationError("--dimensions",
                                 "gives the counts of a data file (.dat); a CSV table has its own");
    }
    return;
  }
  // These names must match options registered on the command: CLI11's count throws for a name it
  // does not know, so renaming a table option means changing it here too.
  for (const char* name : {"--delimiter", "--decimal-comma", "--header", "--no-header", "--label",
                           "--group", "--columns", "--drop-incomplete"}) {
    // Counts how often the option was typed, so one given with its default value is refused as
    // well.
    if (arguments.command->count(name) > 0) {
      throw CLI::ValidationError(name, "reads a CSV table; a data file (.dat) is taken as it is");
    }
  }
}

TableSource source_of(const AnalyseArguments& arguments) {
  TableSource source;
  source.table = arguments.table;
  source.is_data_file = is_data_file_name(source.table);
  check_table_kind(arguments, source.is_data_file);
  if (source.is_data_file) {
    // For example, 167x28 gives 167 rows and 28 columns. When no counts are parsed, the fields
    // keep the defaults of TableSource.
    if (const auto counts = parse_dimensions(arguments.dimensions)) {
      source.rows = counts->first;
      source.columns = counts->second;
    }
  } else {
    source.import = import_options(*arguments.reading);
  }
  return source;
}

// K and the size-free data against C, known once the table is read: usage errors.
int components_of(const AnalyseArguments& arguments, std::size_t columns) {
  // With 5 variables, no -K gives k = 5 and -K 3 gives 3, while -K 6 is refused. -K 3 together
  // with --sizefree is refused by the second test.
  const int c = static_cast<int>(columns);
  const int k = arguments.components == 0 ? c : arguments.components;
  // Only the upper bound is tested here: the option's range has refused anything typed below 1, so
  // 0 can only mean that -K was not given.
  if (k > c) {
    throw CLI::ValidationError(
        "-K", concat({"the table has ", std::to_string(c),
                      " variables: K is a whole number from 1 to ", std::to_string(c)}));
  }
  if (!arguments.sizefree.empty() && k < c) {
    throw CLI::ValidationError("--sizefree",
                               concat({"size-free data need all ", std::to_string(c),
                                       " components, and -K asks for ", std::to_string(k)}));
  }
  return k;
}

// How the report and NAME.answers name the data file: for an imported table its copy in the
// folder; a data file taken as it is by its path from the folder, or absolute as given.
std::string data_file_name(const TableSource& source, const RunNames& names,
                           const fs::path& folder) {
  if (!source.is_data_file) return names.data_file;
  if (source.table.is_absolute()) return source.table.string();
  std::error_code error;
  // Both paths are made absolute first, so that they share the current directory as their base. A
  // table data/a.dat with the folder out gives ../data/a.dat, which is right when read from inside
  // out.
  const fs::path relative = fs::relative(fs::absolute(source.table), fs::absolute(folder), error);
  // This overload reports trouble through `error` instead of throwing, and the path is empty when
  // none leads from one to the other. The absolute path then serves, as it holds from any folder.
  if (error || relative.empty()) return fs::absolute(source.table).string();
  return relative.string();
}

analysis::RunAnswers answers_of(const AnalyseArguments& arguments, const ImportedTable& table,
                                int components, std::string data_file, const RunNames& names) {
  analysis::RunAnswers answers;
  answers.report_file = names.report;
  answers.data_file = std::move(data_file);
  answers.rows = static_cast<int>(table.rows);
  answers.cols = static_cast<int>(table.columns);
  answers.correlation_file = names.correlations;
  answers.components = components;
  answers.scores_file = names.scores;
  // With no --sizefree neither comparison matches, so size_free keeps its default and
  // size_free_file is not set.
  if (arguments.sizefree == "raw") answers.size_free = analysis::RunAnswers::SizeFree::raw;
  if (arguments.sizefree == "scaled") answers.size_free = analysis::RunAnswers::SizeFree::scaled;
  if (!arguments.sizefree.empty()) answers.size_free_file = names.sizefree;
  return answers;
}

// The dialogue takes a typed name up to a comma, without blanks at its ends, and a leading
// double quote as quoting: a name it would read otherwise cannot go into NAME.answers.
void check_typed_name(const std::string& name) {
  // The name is passed through the dialogue's own parser and must come back unchanged. For
  // example, "a,b.dat" would be cut at the comma to "a", which differs, so the run fails here and
  // not at a later replay.
  const std::optional<std::string> typed = textio::parse_text_answer(name);
  if (typed && *typed == name) return;
  fail(concat({name,
               ": the programs' dialogue cannot take this name (a comma, a double quote or a blank "
               "at either end): rename the table or choose another folder"}));
}

void write_text_file(const fs::path& file, std::string_view text) {
  AtomicFile out(file);
  out.write(text);
  out.commit();
}

// Every name the run may write in the folder but the page's figures, which the page checks;
// the import's three files only for a table that is imported.
std::vector<std::string> output_names(const RunNames& names, bool imported) {
  // Holds names whether or not this run's options ask for them, such as the size-free, bootstrap
  // and page files. A new output has to be added here, or check_destinations will not test it.
  std::vector<std::string> outputs = {
      names.report,        names.correlations,      names.scores,          names.sizefree,
      names.answers,       names.scores_csv,        names.eigenvalues_csv, names.eigenvectors_csv,
      names.loadings_csv,  names.correlations_csv,  names.sizefree_csv,    names.page,
      names.bootstrap_csv, names.bootstrap_settings};
  if (imported) outputs.insert(outputs.end(), {names.data_file, names.specimens, names.variables});
  return outputs;
}

// No output may be one of the run's inputs, nor stand where a file cannot be renamed over.
void check_destinations(const RunNames& names, bool imported, const fs::path& folder,
                        const std::vector<fs::path>& inputs) {
  const std::vector<std::string> outputs = output_names(names, imported);
  for (const std::string& name : outputs) {
    // Each output is compared with each input, because the sidecars read with a table count as
    // inputs too and must not be replaced by results.
    for (const fs::path& input : inputs) refuse_output_over_input(folder / name, {&input});
  }
  refuse_odd_destinations(folder, outputs);
}

// A stopped analysis keeps what replays it: the report as far as it got, the answers, and the
// data file with its sidecars.
[[noreturn]] void keep_for_replay(const analysis::ValuesResult& result, const RunNames& names,
                                  RunFolder& folder, std::vector<std::string> kept,
                                  std::string_view program, const fs::path& shown_folder) {
  // On entry `kept` holds the three import files, or nothing for a data file taken as it is; the
  // report and the answers are added in both cases.
  kept.push_back(names.report);
  kept.push_back(names.answers);
  // Must come before fail, which does not return: the message tells the user to run files that
  // have to be in the folder by then.
  folder.publish(kept);
  fail(concat({"the analysis stopped: ", result.stopped, " (", result.stage, " stage)\n",
               (shown_folder / names.report).string(), " holds the report as far as it got; ",
               program, " < ", names.answers, " in ", shown_folder.string(), " runs it again"}));
}

// The analysis in the working folder, which the answers name their files from.
analysis::ValuesResult run_in(const RunFolder& folder, const analysis::Method& method,
                              const analysis::RunAnswers& answers, const ImportedTable& table,
                              ProgressLine& progress) {
  // The guard needs a name: an unnamed temporary would be destroyed at the end of this statement,
  // before the analysis opens its files. It is released when the function returns, so later steps
  // are outside its reach.
  const InFolder in_work(folder.work());
  analysis::Progress shown;
  shown.step = [&](std::string_view stage, int done, int total) {
    progress.step(stage, done, total);
  };
  // The values go in as a bare pointer, without a length. Their extent is given by answers.rows
  // and answers.cols, which answers_of took from this same table; the two must never come from
  // different tables.
  analysis::ValuesResult result =
      analysis::run_recorded(method, answers, table.values.data(), shown);
  // Ends the stage's line, so that whatever is printed next to the terminal starts on a line of
  // its own.
  progress.finish();
  return result;
}

// The tables and the page of a completed run, made in the working folder; their names are
// added to `made`. Returns the page's path as the user gave the folder, if there is one.
std::optional<std::string> write_results(
    const AnalyseArguments& arguments, const analysis::ValuesResult& result,
    const ImportedTable& table, const RunNames& names, const RunFolder& folder,
    const std::vector<fs::path>& inputs, const fs::path& shown_folder, const Report& report,
    std::vector<std::string>& made, std::string& bootstrap_summary) {
  for (std::string& name : write_run_tables(report, result, table, names, folder)) {
    made.push_back(std::move(name));
  }
  // The resampling of the specimens (--bootstrap N): its tables, and its intervals on the page.
  PageChoices page = arguments.page;
  // Works on the local copy of the page choices, because the intervals' file is known only now and
  // the arguments are const.
  if (arguments.bootstrap > 0) {
    const inference::BootstrapTexts texts = bootstrap_of_run(
        report, names.report, names.data_file, table.values, table.variables, arguments.bootstrap);
    write_text_file(folder.made(names.bootstrap_csv), texts.csv);
    write_text_file(folder.made(names.bootstrap_settings), texts.settings);
    made.insert(made.end(), {names.bootstrap_csv, names.bootstrap_settings});
    // The full path points into the working folder, since the file is not published until
    // run_analyse has everything; the bare name is passed beside it.
    page.bootstrap = folder.made(names.bootstrap_csv).string();
    page.bootstrap_name = names.bootstrap_csv;
    bootstrap_summary = texts.summary;
    if (!texts.warning.empty()) warn(texts.warning);
  }
  // Comes after the tables and the bootstrap, so --no-plot leaves those in place. The empty result
  // tells summary_text that there is no page.
  if (arguments.no_plot) return std::nullopt;
  for (const fs::path& file : draw_page(report, names.report, written_scores(result),
                                        SpecimensTable{table.group_columns, table.specimens},
                                        table.variables, page, folder.made(names.page), inputs)) {
    // Only the file name is noted, as `made` holds names within the folder and not paths.
    made.push_back(file.filename().string());
  }
  // Built from the user's folder, not the working one: the page is found there only after publish,
  // and the summary that shows this path is printed after that.
  return (shown_folder / names.page).string();
}

// Each check stands as early as its data allow: usage errors that need only the options come
// before the table is read, those that need its column count right after.
void run_analyse(const AnalyseArguments& arguments) {
  const TableSource source = source_of(arguments);
  const RunNames names = run_names(source.table);
  const std::string program = is_gencomp(arguments) ? "gencomp" : "shapepc";
  const fs::path shown_folder =
      arguments.folder.empty() ? default_folder(names, program) : fs::path(arguments.folder);

  ProgressLine progress;
  progress.step(concat({source.is_data_file ? "reading " : "importing ", source.table.string()}), 0,
                0);
  const LoadedTable loaded = load_table(source);
  // Refers into `loaded`, which must therefore live until the end of the run.
  const ImportedTable& table = loaded.table;
  // At a terminal the stage's text has no line end yet; without this call a warning would be
  // printed on the same line.
  progress.finish();
  warn_about_table(table);
  const int components = components_of(arguments, table.columns);

  std::vector<fs::path> inputs = {source.table};
  if (loaded.specimens_file) inputs.push_back(*loaded.specimens_file);
  if (loaded.variables_file) inputs.push_back(*loaded.variables_file);
  check_destinations(names, !source.is_data_file, shown_folder, inputs);
  // Fixes the inputs to the present current directory. They are used again when the page is drawn,
  // after the analysis has worked in another folder.
  for (fs::path& input : inputs) input = fs::absolute(input);
  const analysis::RunAnswers answers =
      answers_of(arguments, table, components, data_file_name(source, names, shown_folder), names);
  for (const std::string* typed : {&answers.report_file, &answers.data_file,
                                   &answers.correlation_file, &answers.scores_file}) {
    check_typed_name(*typed);
  }

  // The second argument is empty for an imported table, whose copy is written into the working
  // folder just below. A data file gets no such copy, so the name by which the answers refer to it
  // is passed instead.
  RunFolder folder(shown_folder, source.is_data_file ? answers.data_file : std::string());
  std::vector<std::string> made;
  if (!source.is_data_file) {
    write_imported_table(table, folder.made(names.data_file));
    // One call is given one path, yet three names are noted: the specimens and variables files
    // accompany the data file.
    made = {names.data_file, names.specimens, names.variables};
  }
  const analysis::Method& method = method_of(arguments);
  // Written before the analysis starts, so that a run that stops part way already has the answers
  // to publish.
  write_text_file(folder.made(names.answers), analysis::answer_lines(method, answers));

  const analysis::ValuesResult result = run_in(folder, method, answers, table, progress);
  // keep_for_replay never returns, so everything below can rely on a completed result.
  if (!result.stopped.empty()) keep_for_replay(result, names, folder, made, program, shown_folder);

  progress.step(concat({"writing ", shown_folder.string()}), 0, 0);
  // The report is read back from its written text, so what is derived from `report` rests on the
  // figures as printed there, not on the full values in `result`.
  const Report report = parse_report(read_whole_file(folder.made(names.report)), names.report);
  made.insert(made.end(), {names.answers, names.report, names.correlations, names.scores});
  // Added only when asked for, so that publish is not given the name of a file this run had no
  // order to make.
  if (!arguments.sizefree.empty()) made.push_back(names.sizefree);
  std::string bootstrap_summary;
  const std::optional<std::string> page =
      write_results(arguments, result, table, names, folder, inputs, shown_folder, report, made,
                    bootstrap_summary);
  // Comes after the last file is made: an exception in the tables, the bootstrap or the page skips
  // it. The summary follows, so it is not printed for results that failed to be published.
  folder.publish(made);
  progress.finish();
  const std::string summary = summary_text(report, result, page);
  // The summary goes to standard output while the stages go to standard error, so redirecting the
  // output captures the summary without progress text.
  std::fwrite(summary.data(), 1, summary.size(), stdout);
  if (!bootstrap_summary.empty()) {
    std::fputs("\n", stdout);
    std::fwrite(bootstrap_summary.data(), 1, bootstrap_summary.size(), stdout);
  }
}

std::string check_dimensions(const std::string& text) {
  // CLI11 takes an empty string from a check as acceptance and any other text as the error message
  // to show.
  if (parse_dimensions(text)) return {};
  return "the dimensions are RxC, two whole numbers from 1, for example 167x28";
}

}  // namespace

void register_analyse(CLI::App& app) {
  // Shared because the options are bound to its fields and parsing happens after this function has
  // returned. The callback's copy of the pointer keeps it alive for as long as the command exists.
  auto arguments = std::make_shared<AnalyseArguments>();
  CLI::App* command = app.add_subcommand(
      "analyse", "Analyse a table: report, results, tables and page in one folder");
  arguments->command = command;
  command
      ->add_option("TABLE", arguments->table,
                   "The table (CSV, read as import reads it), or a data file (.dat) as it is")
      ->required()
      ->type_name("");
  command->add_option("-o,--output", arguments->folder, "The folder (default: NAME-METHOD)")
      ->type_name("DIR");
  command->add_option("--method", arguments->method, "The method (default: shapepc)")
      ->check(CLI::IsMember({"shapepc", "gencomp"}))
      ->option_text("shapepc|gencomp");
  // The range starts at 1, which leaves 0 free to mean that the option was not given.
  command->add_option("-K,--components", arguments->components, "Components (default: all C)")
      ->check(CLI::Range(1, static_cast<int>(kMaxTableSize)))
      ->option_text("N");
  command->add_option("--sizefree", arguments->sizefree, "Save the size-free data (needs K = C)")
      ->check(CLI::IsMember({"raw", "scaled"}))
      ->option_text("raw|scaled");
  command
      ->add_option("--dimensions", arguments->dimensions,
                   "R x C of a data file (default: from its sidecars)")
      ->check(check_dimensions)
      ->option_text("RxC");
  command->add_flag("--no-plot", arguments->no_plot, "Leave out the page and its figures");
  // Here too 0 stays outside the accepted range and marks a run without a bootstrap; a single
  // replicate is refused as well.
  command
      ->add_option("--bootstrap", arguments->bootstrap,
                   "Also bootstrap intervals from N replicates (NAME-bootstrap.csv)")
      ->check(CLI::Range(2, 100000000))
      ->option_text("N");
  arguments->reading = add_table_options(*command);
  add_page_options(*command, arguments->page);
  command->footer(
      "Example:\n"
      "  sizepca analyse --group sp,sex --columns 4-8 examples/crabs.csv\n"
      "writes crabs-shapepc/ with crabs.rep, crabs.answers (shapepc < crabs.answers\n"
      "there runs the same analysis), the tables crabs-*.csv and the page crabs.html.");
  // CLI11 calls this while it parses, so a ValidationError thrown inside run_analyse leaves
  // through the parse call, in the same way as an error in the options themselves.
  command->callback([arguments] { run_analyse(*arguments); });
}

}  // namespace sizepca
