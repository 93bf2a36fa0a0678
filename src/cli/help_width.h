// Keeps folio's help texts within the 80 columns of a terminal.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

// The help's widest line, in columns.
inline constexpr size_t HelpColumns = 80;

// std::string broken at spaces into lines of at most width characters (a word longer than that
// stands alone on its line).
std::string WrappedHelp(const std::string& text, size_t width);

// Wraps the description of every command and option of app, and of its subcommands, into the
// column that the help prints them in, so that no line of any help text passes HelpColumns.
void FitHelpToColumns(CLI::App& app);
