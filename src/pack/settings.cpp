// Parsing and layering the author's settings.
#include "pack/settings.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "pack/cp437_convert.h"
#include "pack/text_columns.h"
#include "pack/unicode_rules.h"
#include "text/glyphs.h"

namespace {

// The index is the colour's number. The names have to be in the form that Normalised produces,
// lower case with single spaces, since ParseColour compares them exactly.
const char* const ColourNames[16] = {"black",     "blue",        "green",      "cyan",
                                     "red",       "magenta",     "brown",      "light grey",
                                     "dark grey", "light blue",  "light green", "light cyan",
                                     "light red", "light magenta", "yellow",   "white"};

// Lower case, and runs of spaces, hyphens and underscores as one space.
std::string Normalised(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    const bool gap = c == ' ' || c == '\t' || c == '-' || c == '_';
    // A gap at the start adds nothing because out is still empty, and one at the end is removed
    // after the loop: " Light_-Grey " becomes "light grey".
    if (gap) {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(static_cast<char>(std::tolower(c)));
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Decimal, or hexadecimal after 0x, from 0 to 99999: "0xB0" gives 176, and "010" is ten, not
// octal. value may have been written even when the result is false.
bool ParseNumber(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  // strtoll itself would skip leading spaces and take a sign, so the first character has to be a
  // digit.
  if (!hex && !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  value = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
  // The whole text has to be used up, which refuses "12a". A number too large for strtoll comes
  // back as its largest value and fails the upper limit.
  return *end == '\0' && value >= 0 && value < 100000;
}

// Expects a name that has been through Normalised. A number is tried first, and one above 15 fails
// at once without a look at the names.
bool ParseColour(const std::string& name, int& colour) {
  long long n;
  if (ParseNumber(name, n)) {
    if (n > 15) return false;
    colour = static_cast<int>(n);
    return true;
  }
  std::string british = name;
  // The American spelling is turned into the table's, so "light gray" finds "light grey".
  const size_t gray = british.find("gray");
  if (gray != std::string::npos) british.replace(gray, 4, "grey");
  for (int i = 0; i < 16; ++i)
    if (british == ColourNames[i]) {
      colour = i;
      return true;
    }
  return false;
}

// The one character of a UTF-8 text, if it is one.
bool SingleCharacter(const std::string& text, char32_t& c) {
  const std::vector<char32_t> chars = DecodeInput(text, InputEncoding::Utf8);
  // A malformed text can also decode to a single element, InvalidUtf8, which is not a character to
  // use.
  if (chars.size() != 1 || chars[0] == InvalidUtf8) return false;
  c = chars[0];
  return true;
}

}  // namespace

const char* ColourName(int colour) { return colour >= 0 && colour < 16 ? ColourNames[colour] : "?"; }

// A value of 16 or more is shown as its number, since ColourName would give just "?".
std::string ColourPairText(uint8_t fg, uint8_t bg) {
  const std::string f = fg < 16 ? ColourName(fg) : std::to_string(fg);
  const std::string b = bg < 16 ? ColourName(bg) : std::to_string(bg);
  return f + " on " + b;
}

bool ParseColourPair(const std::string& text, ColourPair& pair, std::string& error) {
  const std::string n = Normalised(text);
  // Normalising first means that "Yellow-on-Blue" works too. In "yellow on blue" the separator is
  // at 6, so the background is read from 10.
  const size_t on = n.find(" on ");
  if (on == std::string::npos) {
    error = "\"" + text + "\" is not a colour pair: write it as FOREGROUND on BACKGROUND, such as \"yellow on blue\"";
    return false;
  }
  const std::string fgName = n.substr(0, on), bgName = n.substr(on + 4);
  int fg, bg;
  if (!ParseColour(fgName, fg)) {
    error = "\"" + text + "\": \"" + fgName + "\" is not a colour (black, blue, green, cyan, red, magenta, brown, "
            "light grey, dark grey, light blue, light green, light cyan, light red, light magenta, yellow, white, "
            "or 0 to 15)";
    return false;
  }
  if (!ParseColour(bgName, bg)) {
    error = "\"" + text + "\": \"" + bgName + "\" is not a colour";
    return false;
  }
  // ParseColour takes all sixteen colours, so the narrower range of a background is checked here:
  // "white on 8" is refused, "white on 7" is not.
  if (bg > 7) {
    error = "\"" + text + "\": a background must be one of the first eight colours, black to light grey (0 to 7)";
    return false;
  }
  // Written only once both colours have passed, so a failed call leaves pair as it was.
  pair.Fg = static_cast<uint8_t>(fg);
  pair.Bg = static_cast<uint8_t>(bg);
  return true;
}

bool SetWidth(SettingChoices& choices, long long width, std::string& error) {
  // The range is checked on the long long, before the cast to int, and choices is left alone on an
  // error. The other numeric setters work the same way.
  if (width < 1 || width > 81) {
    error = "the wrap width " + std::to_string(width) + " is not between 1 and 81";
    return false;
  }
  choices.Width = static_cast<int>(width);
  return true;
}

bool SetTabSize(SettingChoices& choices, long long tab, std::string& error) {
  if (tab < 1 || tab > 80) {
    error = "the tab size " + std::to_string(tab) + " is not between 1 and 80";
    return false;
  }
  choices.TabSize = static_cast<int>(tab);
  return true;
}

bool SetFillCharCode(SettingChoices& choices, long long code, std::string& error) {
  if (code < 0 || code > 255) {
    error = "the fill character code " + std::to_string(code) + " is not between 0 and 255";
    return false;
  }
  choices.FillChar = static_cast<uint8_t>(code);
  // Both forms are set together, so the choice holds for either format: 176 gives the byte 0xB0
  // and the code point U+2591.
  choices.FillCodePoint = Cp437ToUnicode[code];
  return true;
}

bool SetFormat(SettingChoices& choices, long long format, std::string& error) {
  if (format != Format1 && format != Format2) {
    error = std::to_string(format) + " is not a format folio writes: 2 (UTF-8, compressed; the default) or 1 (code "
            "page 437, for older readers)";
    return false;
  }
  choices.Format = static_cast<int>(format);
  return true;
}

int ResolveFormat(const SettingChoices& choices) { return choices.Format.value_or(DefaultFormat); }

// Values are parsed into locals or checked before they are stored, so a refused value leaves the
// earlier choice in place. error is written only on failure.
bool SetChoice(SettingChoices& choices, const std::string& name, const std::string& value, std::string& error) {
  if (name == "title") {
    choices.Title = value;
    return true;
  }
  if (name == "print" || name == "markdown") {
    // The reference picks the field once, and the parsing below is shared by both settings.
    std::optional<bool>& slot = name == "print" ? choices.Print : choices.Markdown;
    const std::string v = Normalised(value);
    if (v == "true" || v == "on" || v == "yes") {
      slot = true;
    } else if (v == "false" || v == "off" || v == "no") {
      slot = false;
    } else {
      error = "\"" + value + "\" is not on or off";
      return false;
    }
    return true;
  }
  if (name == "text-colours" || name == "status-colours" || name == "title-colours" || name == "fill-colours") {
    ColourPair pair;
    if (!ParseColourPair(value, pair, error)) return false;
    std::optional<ColourPair>& slot = name == "text-colours"     ? choices.TextColours
                                      : name == "status-colours" ? choices.StatusColours
                                      : name == "title-colours"  ? choices.TitleColours
                                                                 : choices.FillColours;
    slot = pair;
    return true;
  }
  if (name == "fill-char") {
    // One character stands for itself; anything longer is read as a code page 437 byte value.
    // A character that the code page lacks does for format 2 only: the build says so for 1.
    char32_t c;
    // The single character is tried before the number, so "7" is the digit itself while "07" is
    // byte value 7 and "176" is byte value 176.
    if (SingleCharacter(value, c)) {
      // Characters that are two columns wide, or that take none, are refused here.
      if (IcuCharColumns(c) != 1) {
        error = "the fill character \"" + value + "\" does not take one column of the screen";
        return false;
      }
      std::string form;
      // Only an exact match may stand as the byte. Otherwise the byte is reset, or one from an
      // earlier fill-char in the same choices would remain beside the new code point.
      if (AppendCp437(c, form) == Cp437Match::Exact)
        choices.FillChar = static_cast<uint8_t>(form[0]);
      else
        choices.FillChar.reset();
      choices.FillCodePoint = c;
      return true;
    }
    long long code;
    if (!ParseNumber(value, code)) {
      error = "\"" + value + "\" is neither one character nor a byte value such as 176 or 0xB0";
      return false;
    }
    return SetFillCharCode(choices, code, error);
  }
  if (name == "encoding") {
    InputEncoding e;
    if (!ParseEncodingName(value, e)) {
      error = "\"" + value + "\" is not an encoding this packer reads (utf-8, cp437, latin1)";
      return false;
    }
    choices.Encoding = e;
    return true;
  }
  if (name == "format") {
    long long n;
    // The length test refuses other spellings of a number, such as "02" or "0x2"; a single digit
    // such as "3" gets through and is turned down by SetFormat.
    if (value.size() != 1 || !ParseNumber(value, n)) {
      error = "\"" + value + "\" is not a format folio writes: 2 (UTF-8, compressed; the default) or 1 (code page "
              "437, for older readers)";
      return false;
    }
    return SetFormat(choices, n, error);
  }
  if (name == "width" || name == "tab") {
    long long n;
    if (!ParseNumber(value, n)) {
      error = "\"" + value + "\" is not a whole number";
      return false;
    }
    // ParseNumber only sees to the form of the number; the limits of each setting are in its
    // setter.
    return name == "width" ? SetWidth(choices, n, error) : SetTabSize(choices, n, error);
  }
  error = "there is no setting \"" + name + "\"";
  return false;
}

// Changes base in place, so several layers are applied from the lowest up. A setting that top
// leaves unset keeps base's value, and a new field in SettingChoices needs its line here or the
// upper layer is ignored for it.
void Overlay(SettingChoices& base, const SettingChoices& top) {
  if (top.Title) base.Title = top.Title;
  if (top.Print) base.Print = top.Print;
  if (top.Markdown) base.Markdown = top.Markdown;
  if (top.TextColours) base.TextColours = top.TextColours;
  if (top.StatusColours) base.StatusColours = top.StatusColours;
  if (top.TitleColours) base.TitleColours = top.TitleColours;
  if (top.FillColours) base.FillColours = top.FillColours;
  // The byte and the code point move as a pair, even when top has no byte: copying the byte only
  // when it is set would leave base's old byte with top's new character. FillCodePoint is the one
  // to test because it is set in both cases.
  if (top.FillCodePoint) {
    base.FillChar = top.FillChar;
    base.FillCodePoint = top.FillCodePoint;
  }
  if (top.Format) base.Format = top.Format;
  if (top.Encoding) base.Encoding = top.Encoding;
  if (top.Width) base.Width = top.Width;
  if (top.TabSize) base.TabSize = top.TabSize;
}

DocumentSettings ResolveDocument(const SettingChoices& choices) {
  DocumentSettings s;
  // The defaults are the initial values in DocumentSettings; each is passed back in as the value
  // to use when nothing was chosen.
  s.Print = choices.Print.value_or(s.Print);
  s.TextColours = choices.TextColours.value_or(s.TextColours);
  s.StatusColours = choices.StatusColours.value_or(s.StatusColours);
  s.Encoding = choices.Encoding.value_or(s.Encoding);
  s.Width = choices.Width.value_or(s.Width);
  s.TabSize = choices.TabSize.value_or(s.TabSize);
  // Stays optional, because unset means that the input's name decides and no fixed default could
  // say that.
  s.Markdown = choices.Markdown;
  // The default comes from ResolveFormat here and not from the struct's initial value, which is 1.
  s.Format = ResolveFormat(choices);
  return s;
}

CatalogueLook ResolveCatalogue(const SettingChoices& choices) {
  CatalogueLook look;
  look.TitleColours = choices.TitleColours.value_or(look.TitleColours);
  look.FillColours = choices.FillColours.value_or(look.FillColours);
  // The byte and the code point fall back separately: a chosen character without a code page 437
  // byte keeps its own code point, and FillChar stays at 0xB0.
  look.FillChar = choices.FillChar.value_or(look.FillChar);
  look.FillCodePoint = choices.FillCodePoint.value_or(look.FillCodePoint);
  return look;
}
