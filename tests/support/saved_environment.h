// Environment settings that a test changes, put back as they were when it ends.
#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The settings that decide which printer a reader uses and which print service it asks.
inline constexpr std::initializer_list<const char*> PrinterSettings = {"FOLIO_PRINTER", "CUPS_SERVER",
                                                                         "CUPS_SERVERROOT", "HOME", "LPDEST",
                                                                         "PRINTER"};

// Keeps the values (or their absence) of the names from its making, and restores them when
// it goes.
class SavedEnvironment {
 public:
  explicit SavedEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (const char* value = getenv(name)) Saved.emplace_back(name, value);
      else Saved.emplace_back(name, std::nullopt);
  }
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;
  ~SavedEnvironment() {
    for (const auto& [name, value] : Saved)
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved;
};
