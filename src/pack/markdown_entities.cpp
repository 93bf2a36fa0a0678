// Character references: numbers in decimal and hexadecimal, and a table of the named
// references that manuals use; a name outside it stays in the text as written.
#include "pack/markdown_entities.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Resolves one complete reference, from "&" to ";", to its character, with 0 for one it does not
// know. Numbers are converted and held to the Unicode range; names are found by binary search in a
// constant table. The search needs the table in strcmp order, capitals before small letters, so a
// name added out of place can be missed or hide others. Case counts: "Auml" and "auml" are
// different characters.
struct NamedEntity {
  const char* Name;
  char32_t Character;
};

// Sorted by name (strcmp order).
const NamedEntity NamedEntities[] = {
    {"AElig", 0x00C6},  {"Aring", 0x00C5},  {"Auml", 0x00C4},   {"Ccedil", 0x00C7}, {"Eacute", 0x00C9},
    {"Ntilde", 0x00D1}, {"Ouml", 0x00D6},   {"Uuml", 0x00DC},   {"aacute", 0x00E1}, {"acirc", 0x00E2},
    {"aelig", 0x00E6},  {"agrave", 0x00E0}, {"alpha", 0x03B1},  {"amp", 0x0026},    {"apos", 0x0027},
    {"aring", 0x00E5},  {"auml", 0x00E4},   {"beta", 0x03B2},   {"bull", 0x2022},   {"ccedil", 0x00E7},
    {"cent", 0x00A2},   {"copy", 0x00A9},   {"darr", 0x2193},   {"deg", 0x00B0},    {"divide", 0x00F7},
    {"eacute", 0x00E9}, {"ecirc", 0x00EA},  {"egrave", 0x00E8}, {"euml", 0x00EB},   {"euro", 0x20AC},
    {"frac12", 0x00BD}, {"frac14", 0x00BC}, {"frac34", 0x00BE}, {"ge", 0x2265},     {"gt", 0x003E},
    {"hellip", 0x2026}, {"iacute", 0x00ED}, {"icirc", 0x00EE},  {"iexcl", 0x00A1},  {"infin", 0x221E},
    {"iquest", 0x00BF}, {"iuml", 0x00EF},   {"laquo", 0x00AB},  {"larr", 0x2190},   {"ldquo", 0x201C},
    {"le", 0x2264},     {"lsquo", 0x2018},  {"lt", 0x003C},     {"mdash", 0x2014},  {"micro", 0x00B5},
    {"middot", 0x00B7}, {"minus", 0x2212},  {"nbsp", 0x00A0},   {"ndash", 0x2013},  {"ne", 0x2260},
    {"not", 0x00AC},    {"ntilde", 0x00F1}, {"oacute", 0x00F3}, {"ocirc", 0x00F4},  {"ograve", 0x00F2},
    {"ouml", 0x00F6},   {"para", 0x00B6},   {"pi", 0x03C0},     {"plusmn", 0x00B1}, {"pound", 0x00A3},
    {"quot", 0x0022},   {"raquo", 0x00BB},  {"rarr", 0x2192},   {"rdquo", 0x201D},  {"reg", 0x00AE},
    {"rsquo", 0x2019},  {"sect", 0x00A7},   {"shy", 0x00AD},    {"sup2", 0x00B2},   {"szlig", 0x00DF},
    {"times", 0x00D7},  {"trade", 0x2122},  {"uacute", 0x00FA}, {"uarr", 0x2191},   {"ucirc", 0x00FB},
    {"ugrave", 0x00F9}, {"uuml", 0x00FC},   {"yen", 0x00A5},
};

}  // namespace

char32_t EntityCharacter(const std::string& reference) {
  // At least one character must stand between the marks, so body[0] below exists; "&;" is refused.
  if (reference.size() < 3 || reference.front() != '&' || reference.back() != ';') return 0;
  const std::string body = reference.substr(1, reference.size() - 2);
  if (body[0] == '#') {
    // "&#x41;" is read as 41 in base 16 and "&#65;" as 65 in base 10, both the letter A.
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string digits = body.substr(hex ? 2 : 1);
    // Eight digits, even FFFFFFFF, fit in 32 bits, so strtoul cannot overflow. "&#x;" ends here,
    // with no digits left.
    if (digits.empty() || digits.size() > 8) return 0;
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    // A character left over, as in "&#12a;", makes the whole reference unknown.
    if (*end != '\0' || value > 0x10FFFF) return 0;
    // Zero and the surrogates are no characters, so they give the replacement character. Returning
    // 0 would instead mean that the reference is unknown.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
    return static_cast<char32_t>(value);
  }
  const NamedEntity* end = NamedEntities + sizeof NamedEntities / sizeof NamedEntities[0];
  const NamedEntity* found = std::lower_bound(NamedEntities, end, body.c_str(),
                                              [](const NamedEntity& e, const char* name) { return std::strcmp(e.Name, name) < 0; });
  // lower_bound gives the first name not below the one sought, which may be another: "am" lands on
  // "amp". A name after "yen" gives end, which must be ruled out before found is read.
  return found != end && body == found->Name ? found->Character : 0;
}
