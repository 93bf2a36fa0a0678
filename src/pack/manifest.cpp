// Reading the manifest through toml++.
#include "pack/manifest.h"

#include <filesystem>
#include <toml++/toml.h>

namespace {

// Turns the manifest's TOML text into a Manifest. ParseManifest walks the top-level keys and sends
// settings to TakeSetting and each [[document]] to TakeDocument, which uses TakeSetting again for
// its own keys. Every key is held against the known names, so a misspelt one is refused instead of
// ignored. The first error ends the work, its message led by the path and, where a node is at
// fault, its line.
std::string Where(const std::string& path, const toml::node& node) {
  return path + ":" + std::to_string(node.source().begin.line) + ": ";
}

// Compares contents, not pointers; names can be any range of C strings.
bool IsOneOf(const std::string& key, const auto& names) {
  for (const char* n : names)
    if (key == n) return true;
  return false;
}

// One setting from the manifest: strings through the same parser as the command line,
// numbers and booleans as TOML gives them.
bool TakeSetting(const std::string& key, const toml::node& value, SettingChoices& choices, const std::string& where,
                 std::string& error) {
  std::string problem;
  bool ok;
  // These two have no range to check, so they are stored directly and return early.
  if (key == "print" || key == "markdown") {
    if (!value.is_boolean()) {
      error = where + "\"" + key + "\" must be true or false";
      return false;
    }
    (key == "print" ? choices.Print : choices.Markdown) = value.as_boolean()->get();
    return true;
  }
  // Only these three take a number. For fill-char the type decides the meaning: 65 is a byte
  // value, while a string goes through SetChoice below.
  if ((key == "width" || key == "tab" || key == "fill-char") && value.is_integer()) {
    const long long n = value.as_integer()->get();
    ok = key == "width" ? SetWidth(choices, n, problem)
         : key == "tab" ? SetTabSize(choices, n, problem)
                        : SetFillCharCode(choices, n, problem);
  } else if (value.is_string()) {
    // A quoted number such as width = "80" is refused here, before SetChoice could take it as
    // command-line text.
    if (key == "width" || key == "tab") {
      error = where + "\"" + key + "\" must be a whole number";
      return false;
    }
    ok = SetChoice(choices, key, value.as_string()->get(), problem);
  } else {
    // Reached by numbers given for text settings, and by floats, dates, arrays and tables.
    error = where + "\"" + key + "\" must be " +
            (key == "width" || key == "tab" ? "a whole number" : key == "fill-char" ? "a character or a byte value" : "a text");
    return false;
  }
  if (!ok) error = where + key + ": " + problem;
  return ok;
}

bool TakeDocument(const toml::node& node, const std::string& path, const std::filesystem::path& base,
                  Manifest& manifest, std::string& error) {
  const toml::table* table = node.as_table();
  if (!table) {
    error = Where(path, node) + "each [[document]] must be a table";
    return false;
  }
  ManifestDocument doc;
  bool haveFile = false;
  for (auto&& [key, value] : *table) {
    const std::string k(key.str());
    const std::string where = Where(path, value);
    if (k == "file") {
      if (!value.is_string() || value.as_string()->get().empty()) {
        error = where + "\"file\" must name a text file";
        return false;
      }
      // A file name cannot hold a NUL: cut there, it would name another file.
      if (value.as_string()->get().find('\0') != std::string::npos) {
        error = where + "\"file\" holds a NUL character, which no file name can hold";
        return false;
      }
      const std::filesystem::path file(value.as_string()->get());
      // For docs/book.toml, "a.txt" becomes docs/a.txt; for a bare book.toml the base is empty and
      // the name stays as it is.
      doc.Path = (file.is_absolute() ? file : base / file).string();
      haveFile = true;
    } else if (IsOneOf(k, DocumentSettingNames)) {
      if (!TakeSetting(k, value, doc.Settings, where, error)) return false;
    } else if (IsOneOf(k, CatalogueSettingNames) || k == "arch" || k == "format") {
      // These keys would be refused anyway; the branch exists to tell the user where they belong.
      error = where + "\"" + k + "\" belongs to the whole catalogue, at the top of the manifest, not to one document";
      return false;
    } else {
      error = where + "a document has no setting \"" + k + "\"";
      return false;
    }
  }
  // Can be judged only after all keys are seen, as "file" may stand anywhere in the table.
  if (!haveFile) {
    error = Where(path, node) + "a [[document]] without \"file\"";
    return false;
  }
  // Added only once complete, so a refused document never enters the list.
  manifest.Documents.push_back(std::move(doc));
  return true;
}

}  // namespace

bool IsManifestName(const std::string& path) {
  // The case must match, and there must be something before the ending: ".toml" alone is not a
  // manifest.
  return path.size() > 5 && path.compare(path.size() - 5, 5, ".toml") == 0;
}

bool ParseManifest(const std::string& text, const std::string& path, Manifest& manifest, std::string& error) {
  toml::table root;
  try {
    // toml++ reports a syntax error by throwing; it is caught here so that callers deal only with
    // false and error.
    root = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    error = path + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    return false;
  }
  const std::filesystem::path base = std::filesystem::path(path).parent_path();
  // Cleared only after the parse, so a syntax error leaves the caller's manifest as it was. A
  // later error leaves it partly filled.
  manifest = Manifest();
  for (auto&& [key, value] : root) {
    const std::string k(key.str());
    const std::string where = Where(path, value);
    if (k == "document") {
      // A single [document] is a table, not an array, and is refused. Items that are not tables
      // are left to TakeDocument.
      const toml::array* list = value.as_array();
      if (!list) {
        error = where + "\"document\" must be a list of tables, written as [[document]]";
        return false;
      }
      for (const toml::node& item : *list)
        if (!TakeDocument(item, path, base, manifest, error)) return false;
    } else if (k == "arch") {
      // The type test must come first: as_string gives null for any other type.
      if (!value.is_string() || !ArchFromName(value.as_string()->get(), manifest.Arch)) {
        error = where + "\"arch\" must be \"x86_64\" or \"aarch64\"";
        return false;
      }
    } else if (k == "format") {
      // The whole file's: 1 or 2, as a number (a text of the digit does too).
      std::string problem;
      // The last branch is a comma expression: it sets the message and yields false.
      const bool ok = value.is_integer()  ? SetFormat(manifest.Top, value.as_integer()->get(), problem)
                      : value.is_string() ? SetChoice(manifest.Top, "format", value.as_string()->get(), problem)
                                          : (problem = "it must be 1 or 2", false);
      if (!ok) {
        error = where + "format: " + problem;
        return false;
      }
    } else if (IsOneOf(k, DocumentSettingNames) || IsOneOf(k, CatalogueSettingNames)) {
      // Document settings are allowed here as well, as defaults for all documents.
      if (!TakeSetting(k, value, manifest.Top, where, error)) return false;
    } else {
      error = where + "there is no setting \"" + k + "\"";
      return false;
    }
  }
  // Catches an empty list, document = [], as well as a missing one.
  if (manifest.Documents.empty()) {
    error = path + ": the manifest lists no documents (add a [[document]] table for each)";
    return false;
  }
  return true;
}
