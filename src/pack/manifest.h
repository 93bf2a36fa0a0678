// The manifest: a TOML file that lists a catalogue's documents with their settings.
#pragma once

#include <string>
#include <vector>

#include "pack/reader_arch.h"
#include "pack/settings.h"

struct ManifestDocument {
  std::string Path;  // relative paths are taken from the manifest's directory
  SettingChoices Settings;
};

struct Manifest {
  SettingChoices Top;  // the top level: the catalogue's title and look, defaults for all documents
  ReaderArch Arch = ReaderArch::Unknown;  // the machine of the reader program; Unknown: not given
  std::vector<ManifestDocument> Documents;
};

// The text is the manifest's, path where it came from (for messages and relative paths).
// Unknown keys and values of the wrong type are refused; the error names the line.
bool ParseManifest(const std::string& text, const std::string& path, Manifest& manifest, std::string& error);

// Whether a command-line input names a manifest rather than a text file: its name ends in
// ".toml".
bool IsManifestName(const std::string& path);
