// Keeps folio's help texts within the 80 columns of a terminal.
#include "cli/help_width.h"

namespace {

// Characters, not bytes: a UTF-8 character's continuation bytes take no column.
size_t Columns(const std::string& text) {
  size_t columns = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++columns;
  return columns;
}

void FitCommand(CLI::App& command, size_t width) {
  command.description(WrappedHelp(command.get_description(), width));
  for (CLI::Option* option : command.get_options())
    option->description(WrappedHelp(option->get_description(), width));
  for (CLI::App* subcommand : command.get_subcommands({})) FitCommand(*subcommand, width);
}

}  // namespace

std::string WrappedHelp(const std::string& text, size_t width) {
  std::string out, line;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && Columns(line) + 1 + Columns(word) > width) {
      out += line + "\n";
      line.clear();
    }
    line += line.empty() ? word : " " + word;
    start = end + 1;
  }
  return out + line;
}

void FitHelpToColumns(CLI::App& app) {
  // Descriptions start in the formatter's second column; its first holds the names.
  const size_t column = app.get_formatter()->get_column_width();
  const size_t width = HelpColumns > column + 20 ? HelpColumns - column : 20;
  // The program's own description heads its help at the left margin, so it is left whole.
  for (CLI::Option* option : app.get_options())
    option->description(WrappedHelp(option->get_description(), width));
  for (CLI::App* subcommand : app.get_subcommands({})) FitCommand(*subcommand, width);
}
