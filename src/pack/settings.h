// The settings an author gives a reader file: colours, printing, fill, encoding and layout,
// as the command line and the manifest name them, and the defaults behind them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pack/input_decode.h"

struct ColourPair {
  uint8_t Fg = 7, Bg = 0;
};

// What one layer of settings sets: the manifest's top level, the command line, or one
// document of the manifest. Unset settings fall through to the layer below.
struct SettingChoices {
  std::optional<std::string> Title;  // UTF-8, as given
  std::optional<bool> Print;
  std::optional<bool> Markdown;  // unset: by the input's name (IsMarkdownName)
  std::optional<ColourPair> TextColours, StatusColours, TitleColours, FillColours;
  // The backdrop's character: its code page 437 byte, when it has one, for format 1, and the
  // code point for format 2. FillCodePoint is set whenever either is.
  std::optional<uint8_t> FillChar;
  std::optional<char32_t> FillCodePoint;
  std::optional<InputEncoding> Encoding;
  std::optional<int> Width, TabSize;
  std::optional<int> Format;  // the container format, 1 or 2; the whole file's only
};

// One document's settings once every layer is applied.
struct DocumentSettings {
  bool Print = true;
  ColourPair TextColours{7, 1};    // light grey on blue
  ColourPair StatusColours{0, 3};  // black on cyan
  InputEncoding Encoding = InputEncoding::Utf8;
  int Width = 80;
  int TabSize = 8;
  std::optional<bool> Markdown;
  // The text form to lay the document out in; ResolveDocument gives the chosen format (2
  // unless the settings say 1).
  int Format = 1;
};

// The catalogue menu's look.
struct CatalogueLook {
  ColourPair TitleColours{15, 1};  // white on blue
  ColourPair FillColours{7, 0};    // light grey on black
  uint8_t FillChar = 0xB0;         // light shade
  char32_t FillCodePoint = 0x2591;  // the same in Unicode, for format 2
};

// The settings' names, as command-line options without their dashes and as manifest keys.
constexpr const char* DocumentSettingNames[] = {"title",    "print", "text-colours", "status-colours",
                                                "encoding", "width", "tab",          "markdown"};
constexpr const char* CatalogueSettingNames[] = {"title-colours", "fill-colours", "fill-char"};

// Sets the named setting from its text; for "print" and "markdown",
// "true"/"false"/"on"/"off"/"yes"/"no".
// The error names the value and what is wrong with it.
bool SetChoice(SettingChoices& choices, const std::string& name, const std::string& value, std::string& error);
bool SetWidth(SettingChoices& choices, long long width, std::string& error);
bool SetTabSize(SettingChoices& choices, long long tab, std::string& error);
bool SetFillCharCode(SettingChoices& choices, long long code, std::string& error);
// 1 or 2.
bool SetFormat(SettingChoices& choices, long long format, std::string& error);
// The format the settings choose: theirs, else DefaultFormat.
int ResolveFormat(const SettingChoices& choices);

// The layer on top wins wherever it sets something.
void Overlay(SettingChoices& base, const SettingChoices& top);
DocumentSettings ResolveDocument(const SettingChoices& choices);
CatalogueLook ResolveCatalogue(const SettingChoices& choices);

// "FOREGROUND on BACKGROUND": colour names or numbers, a background of at most 7.
bool ParseColourPair(const std::string& text, ColourPair& pair, std::string& error);
const char* ColourName(int colour);  // "light grey"; "?" above 15
std::string ColourPairText(uint8_t fg, uint8_t bg);
