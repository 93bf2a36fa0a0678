// folio: packs text files into self-contained reader files, opens them for a look, and lists,
// checks and extracts them again.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/commands.h"
#include "cli/help_width.h"
#include "cli/view.h"
#include "pack/message_lines.h"
#include "pack/reader_arch.h"

namespace {

// Each setting's option: its name, the kind of value and what it sets.
const char* const BuildSettings[][3] = {
    {"title", "TEXT", "the catalogue's title (at most 60 columns); with one text input, the document's (at most 40); format 2 cuts a longer one, format 1 refuses it"},
    {"text-colours", "COLOURS", "colours of the document lines, as \"FOREGROUND on BACKGROUND\" (default \"light grey on blue\")"},
    {"status-colours", "COLOURS", "colours of the status line, prompts and help (default \"black on cyan\")"},
    {"title-colours", "COLOURS", "colours of the catalogue's title bar and hint (default \"white on blue\")"},
    {"fill-colours", "COLOURS", "colours of the catalogue's backdrop (default \"light grey on black\")"},
    {"fill-char", "CHAR", "the backdrop's character: one character (in format 1 one that code page 437 has), or a code page 437 byte value such as 176 or 0xB0 (default 0xB0, a light shade)"},
    {"encoding", "NAME", "encoding of the text inputs: utf-8 (default), cp437 or latin1"},
    {"width", "N", "wrap lines longer than this, 1 to 81 (default 80)"},
    {"tab", "N", "tab stops every this many columns, 1 to 80 (default 8)"},
};

// Broken by hand into lines under 80 columns, because FitHelpToColumns wraps descriptions but
// leaves footers as they are.
const char* const ColourFooter =
    "Colours: black, blue, green, cyan, red, magenta, brown, light grey, dark grey,\n"
    "light blue, light green, light cyan, light red, light magenta, yellow, white\n"
    "(\"gray\" also), or 0 to 15. A background is one of the first eight.\n"
    "An input ending in .toml is a manifest; one ending in .md or .markdown is\n"
    "Markdown, laid out for the screen.";

// The options of build, which view shares but for the output.
struct BuildOptions {
  BuildArguments Arguments;
  // Plain flags cannot tell "not given" from "no", so GivenBuildArguments turns them into the
  // optional fields of BuildArguments after the parse.
  bool Print = false, NoPrint = false, Markdown = false;
};

// The options keep references into o and write to it during the parse, so o must outlive the
// command's parsing and must not be moved or copied in between.
void AddBuildOptions(CLI::App* command, BuildOptions& o) {
  // Indexing Settings creates an empty entry for each name, given or not. The references stay good
  // while further entries are added because a std::map does not move its elements.
  for (const auto& setting : BuildSettings)
    command->add_option(std::string("--") + setting[0], o.Arguments.Settings[setting[0]], setting[2])
        ->type_name(setting[1]);
  CLI::Option* printOption = command->add_flag("--print", o.Print, "allow printing and saving (the default)");
  // Giving both flags is a parse error, so Print and NoPrint are never both true when
  // GivenBuildArguments reads them.
  command->add_flag("--no-print", o.NoPrint, "forbid printing and saving")->excludes(printOption);
  // The format goes into Settings like the table's options, but stands apart from them because its
  // values are checked during the parse.
  command
      ->add_option("--format", o.Arguments.Settings["format"],
                   "the file's format: 2 (the default) holds UTF-8 text of any script, documents of any length, "
                   "compressed; 1 is code page 437 for older folio readers, long documents split and other scripts "
                   "in Latin letters")
      ->check(CLI::IsMember({"1", "2"}))
      ->type_name("1|2");
  command->add_flag("--markdown", o.Markdown,
                    "read every input as Markdown (inputs ending in .md or .markdown are read so anyway)");
  command
      ->add_option("--stub", o.Arguments.StubPath,
                   "another reader program to put in front (a folio-reader build for x86_64 or aarch64)")
      ->type_name("FILE");
  command->add_option("INPUT", o.Arguments.Inputs, "text files, one document each, or one manifest (.toml)")
      ->required()
      ->type_name("FILE");
  command->footer(ColourFooter);
}

// Keeps only the settings given on the command line.
BuildArguments& GivenBuildArguments(CLI::App* command, BuildOptions& o) {
  BuildArguments& build = o.Arguments;
  // RunBuild hands each remaining entry to SetChoice, so an option that was not given must leave
  // the map. What counts is whether the option appeared, not whether its value is empty: with only
  // --width 72 given, "width" stays and "title", "tab" and the others go. erase returns the next
  // iterator, which keeps the loop valid.
  for (auto it = build.Settings.begin(); it != build.Settings.end();)
    it = command->count("--" + it->first) ? std::next(it) : build.Settings.erase(it);
  // With neither flag given, Print stays unset, which is different from false.
  if (o.Print) build.Print = true;
  if (o.NoPrint) build.Print = false;
  if (o.Markdown) build.Markdown = true;
  return build;
}

}  // namespace

// Declares the whole command line first, then parses it, then runs the one command chosen; that
// command's result is the exit status.
int main(int argc, char** argv) {
  CLI::App app{"folio packs text files into self-contained document readers.", "folio"};
  app.set_version_flag("--version", std::string("folio ") + FOLIO_VERSION);
  // Exactly one command must be given, which is what lets the last return below take extract for
  // granted.
  app.require_subcommand(1);
  app.footer("Exit status: 0 done, 1 failed, 2 a wrong command line; folio view ends with\n"
             "the reader's own. The manuals folio(1) and folio-reader(1) tell the whole of it.");

  // One set for each command, so that the options of build and view write to separate fields. Both
  // live until main returns, as the bound references need.
  BuildOptions build, view;
  CLI::App* buildCommand = app.add_subcommand("build", "Pack text files or a manifest into a reader file.");
  buildCommand->add_option("-o,--output", build.Arguments.Output, "the reader file to write")->required()->type_name("FILE");
  AddBuildOptions(buildCommand, build);
  // Only build has it: view runs the reader here.
  buildCommand
      ->add_option("--arch", build.Arguments.Arch,
                   std::string("the machine the reader is for: x86_64 or aarch64 (default: the manifest's arch, else ") +
                       ArchName(ThisMachine()) + ", this machine)")
      ->check(CLI::IsMember({"x86_64", "aarch64", "amd64", "arm64"}))
      ->type_name("MACHINE");
  CLI::App* viewCommand =
      app.add_subcommand("view", "Pack as build does, and open the reader here.");
  // View gets neither --output nor --arch, so those two fields reach RunView empty.
  AddBuildOptions(viewCommand, view);

  std::string listFile, checkFile;
  CLI::App* listCommand = app.add_subcommand("list", "Show a reader file's documents and their settings.");
  // The empty type name keeps the help from printing a type label after FILE.
  listCommand->add_option("FILE", listFile, "the reader file")->required()->type_name("");
  CLI::App* checkCommand =
      app.add_subcommand("check", "Say what is wrong with a reader file, if anything.");
  checkCommand->add_option("FILE", checkFile, "the reader file")->required()->type_name("");

  ExtractArguments extract;
  CLI::App* extractCommand = app.add_subcommand("extract", "Write a reader file's documents out as text files.");
  extractCommand->add_option("FILE", extract.File, "the reader file")->required()->type_name("");
  extractCommand->add_option("-o,--output", extract.Directory, "the directory to write into, or - for standard output (default .)")
      ->type_name("DIR");
  // RunExtract compares only with "utf-8" and writes code page 437 for anything else, so this
  // check is what turns a misspelt name into an error.
  extractCommand->add_option("--encoding", extract.Encoding,
                             "utf-8 (default) or cp437; in cp437 what the code page lacks is written as \"?\"")
      ->check(CLI::IsMember({"utf-8", "cp437"}))
      ->type_name("NAME");
  // The range starts at 1 because 0 in ExtractArguments means all documents; a typed 0 is refused
  // here. A number within the range but above the file's own count is left to RunExtract to
  // refuse.
  extractCommand->add_option("--document", extract.Document, "only this document, counted from 1")
      ->check(CLI::Range(size_t(1), size_t(250)))
      ->type_name("N");

  // Must follow the last option and subcommand, since it rewrites only the descriptions already
  // there, and precede the parse, which is where --help is answered.
  FitHelpToColumns(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version also arrive as exceptions, with exit code 0; app.exit prints their text
    // and returns that 0.
    if (e.get_exit_code() == 0) return app.exit(e);
    std::string help = "folio --help";
    // Points to the help of the command that was reached before the error: "folio build" without
    // an input names "folio build --help", while an unknown command leaves "folio --help".
    for (const CLI::App* command : {buildCommand, viewCommand, listCommand, checkCommand, extractCommand})
      if (command->parsed()) help = "folio " + command->get_name() + " --help";
    // The message can quote arguments as they were typed, so it passes through FolioLine before it
    // reaches the terminal.
    std::cerr << FolioLine(e.what()) << " (" << help << " says more)\n";
    // The library has a code of its own for each kind of error; all of them become 2, as the
    // footer promises.
    return ExitUsage;
  }

  // A command tests true once the parse has met it. GivenBuildArguments has to run after the
  // parse, because it relies on the option counts.
  if (*buildCommand) return RunBuild(GivenBuildArguments(buildCommand, build));
  if (*viewCommand) return RunView(GivenBuildArguments(viewCommand, view));
  if (*listCommand) return RunList(listFile);
  if (*checkCommand) return RunCheck(checkFile);
  return RunExtract(extract);
}
