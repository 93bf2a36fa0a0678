// Reading the terminal's description once into a record, and the built-in xterm description:
// both from one table of the capabilities by name.
#include "terminal/terminal_caps.h"

#include <string.h>

#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_find.h"
#include "terminal/terminfo_params.h"

namespace {

// Each string capability that the writer and the key decoder read: its terminfo name, where
// it goes, and its value in the built-in xterm description.
struct StringCap {
  const char* Name;
  Text TerminalCaps::*Field;
  const char* BuiltIn;
};
const StringCap StringCaps[] = {
    {"cup", &TerminalCaps::Cup, "\033[%i%p1%d;%p2%dH"},
    {"home", &TerminalCaps::Home, "\033[H"},
    {"cr", &TerminalCaps::Cr, "\r"},
    {"cud1", &TerminalCaps::Cud1, "\n"},
    {"cuu1", &TerminalCaps::Cuu1, "\033[A"},
    {"cuf1", &TerminalCaps::Cuf1, "\033[C"},
    {"cub1", &TerminalCaps::Cub1, "\b"},
    {"cud", &TerminalCaps::Cud, "\033[%p1%dB"},
    {"cuu", &TerminalCaps::Cuu, "\033[%p1%dA"},
    {"cuf", &TerminalCaps::Cuf, "\033[%p1%dC"},
    {"cub", &TerminalCaps::Cub, "\033[%p1%dD"},
    {"hpa", &TerminalCaps::Hpa, "\033[%i%p1%dG"},
    {"vpa", &TerminalCaps::Vpa, "\033[%i%p1%dd"},
    {"csr", &TerminalCaps::Csr, "\033[%i%p1%d;%p2%dr"},
    {"ind", &TerminalCaps::Ind, "\n"},
    {"ri", &TerminalCaps::Ri, "\033M"},
    {"clear", &TerminalCaps::Clear, "\033[H\033[2J"},
    {"el", &TerminalCaps::El, "\033[K"},
    {"ech", &TerminalCaps::Ech, "\033[%p1%dX"},
    {"il1", &TerminalCaps::Il1, "\033[L"},
    {"dl1", &TerminalCaps::Dl1, "\033[M"},
    {"il", &TerminalCaps::Il, "\033[%p1%dL"},
    {"dl", &TerminalCaps::Dl, "\033[%p1%dM"},
    {"ich1", &TerminalCaps::Ich1, ""},
    {"ich", &TerminalCaps::Ich, "\033[%p1%d@"},
    {"smir", &TerminalCaps::Smir, "\033[4h"},
    {"rmir", &TerminalCaps::Rmir, "\033[4l"},
    {"sgr0", &TerminalCaps::Sgr0, "\033(B\033[m"},
    {"bold", &TerminalCaps::Bold, "\033[1m"},
    {"rev", &TerminalCaps::Rev, "\033[7m"},
    {"setaf", &TerminalCaps::Setaf, "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m"},
    {"setab", &TerminalCaps::Setab, "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m"},
    {"acsc", &TerminalCaps::Acsc, "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
    {"smacs", &TerminalCaps::Smacs, "\033(0"},
    {"rmacs", &TerminalCaps::Rmacs, "\033(B"},
    {"enacs", &TerminalCaps::Enacs, ""},
    {"rmam", &TerminalCaps::Rmam, "\033[?7l"},
    {"smam", &TerminalCaps::Smam, "\033[?7h"},
    {"smcup", &TerminalCaps::Smcup, "\033[?1049h"},
    {"rmcup", &TerminalCaps::Rmcup, "\033[?1049l"},
    {"smkx", &TerminalCaps::Smkx, "\033[?1h\033="},
    {"rmkx", &TerminalCaps::Rmkx, "\033[?1l\033>"},
    {"civis", &TerminalCaps::Civis, "\033[?25l"},
    {"cnorm", &TerminalCaps::Cnorm, "\033[?25h"},
};

struct FlagCap {
  const char* Name;
  bool TerminalCaps::*Field;
  bool BuiltIn;
};
const FlagCap FlagCaps[] = {
    {"bce", &TerminalCaps::Bce, true},
    {"am", &TerminalCaps::Am, true},
    {"xenl", &TerminalCaps::Xenl, true},
};

// What xterm's keys send, for the key capabilities of KeyCaps (terminal/terminal_keys.h);
// the keys not listed it does not have.
struct BuiltInKey {
  const char* Name;
  const char* Sends;
};
const BuiltInKey BuiltInKeys[] = {
    {"kcuu1", "\033OA"},  {"kcud1", "\033OB"},  {"kcuf1", "\033OC"},  {"kcub1", "\033OD"},
    {"khome", "\033OH"},  {"kend", "\033OF"},   {"kpp", "\033[5~"},   {"knp", "\033[6~"},
    {"kich1", "\033[2~"}, {"kdch1", "\033[3~"}, {"kf1", "\033OP"},    {"kf2", "\033OQ"},
    {"kf3", "\033OR"},    {"kf4", "\033OS"},    {"kf5", "\033[15~"},  {"kf6", "\033[17~"},
    {"kf7", "\033[18~"},  {"kf8", "\033[19~"},  {"kf9", "\033[20~"},  {"kf10", "\033[21~"},
    {"kent", "\033OM"},   {"kbs", "\177"},
};

// The description that LoadTerminalDescription found.
TerminfoEntry Loaded;

Text Str(const char* name) {
  Text value;
  return TerminfoString(Loaded, name, value) ? StripPadding(value.c_str()) : Text();
}

}  // namespace

Text StripPadding(const char* cap) {
  Text out;
  if (cap == nullptr) return out;
  for (const char* p = cap; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool LoadTerminalDescription(const char* term) {
  // A hardcopy terminal or a generic name (a line, not a terminal) is no screen to drive.
  return FindTerminfoEntry(term, TerminfoSearchPath(), Loaded) && !TerminfoFlag(Loaded, "hc") &&
         !TerminfoFlag(Loaded, "gn");
}

TerminalCaps ReadTerminalCaps(const char* termName) {
  TerminalCaps c;
  for (const StringCap& s : StringCaps) c.*s.Field = Str(s.Name);
  for (const FlagCap& f : FlagCaps) c.*f.Field = TerminfoFlag(Loaded, f.Name);
  for (int i = 0; i < KeyCapCount; ++i) c.Keys[i] = Str(KeyCaps[i].Name);
  const int colours = TerminfoNumber(Loaded, "colors");
  // Colours need both of the ANSI colour capabilities.
  c.Colours = colours > 0 && !c.Setaf.empty() && !c.Setab.empty() ? colours : 0;
  // A terminal reports the mouse when its description names the report's key, or when it
  // is an xterm, whose older descriptions do not.
  const Text kmous = Str("kmous");
  c.Mouse = !kmous.empty() || (termName != nullptr && strstr(termName, "xterm") != nullptr);
  const Text xm = Str("XM");
  if (!xm.empty()) {
    c.MouseOn = CapWith(xm, 1);
    c.MouseOff = CapWith(xm, 0);
  } else {
    c.MouseOn = "\033[?1000h";
    c.MouseOff = "\033[?1000l";
  }
  return c;
}

bool TermIsXtermLike(const char* termName) {
  if (termName == nullptr) return false;
  const char* const prefixes[] = {"xterm", "screen", "tmux", "rxvt", "vte", "gnome"};
  for (const char* p : prefixes)
    if (strncmp(termName, p, strlen(p)) == 0) return true;
  const char* const names[] = {"alacritty", "kitty", "foot", "konsole"};
  for (const char* n : names)
    if (strncmp(termName, n, strlen(n)) == 0 &&
        (termName[strlen(n)] == '\0' || termName[strlen(n)] == '-'))
      return true;
  return false;
}

TerminalCaps BuiltInXtermCaps() {
  TerminalCaps c;
  for (const StringCap& s : StringCaps) c.*s.Field = s.BuiltIn;
  for (const FlagCap& f : FlagCaps) c.*f.Field = f.BuiltIn;
  for (int i = 0; i < KeyCapCount; ++i)
    for (const BuiltInKey& k : BuiltInKeys)
      if (strcmp(k.Name, KeyCaps[i].Name) == 0) c.Keys[i] = k.Sends;
  c.MouseOn = "\033[?1006;1000h";
  c.MouseOff = "\033[?1006;1000l";
  c.Colours = 256;
  c.Mouse = true;
  return c;
}

namespace {

// The writer weighs several moves for every change and takes the cheapest, so the same few
// sequences are expanded again and again: the last expansions are kept, by capability text
// and parameters.
struct Expansion {
  Text Cap;
  int Params[2];
  int Count;
  Text Result;
};
Expansion Expansions[64];

Text Expanded(const Text& cap, const int* params, int count) {
  if (cap.empty()) return "";
  unsigned slot = static_cast<unsigned>(cap.size()) * 31u + static_cast<unsigned char>(cap.back());
  for (int i = 0; i < count; ++i) slot = slot * 131u + static_cast<unsigned>(params[i]);
  Expansion& e = Expansions[slot % 64];
  if (e.Count == count && e.Params[0] == params[0] && (count < 2 || e.Params[1] == params[1]) && e.Cap == cap)
    return e.Result;
  e.Cap = cap;
  e.Params[0] = params[0];
  e.Params[1] = count > 1 ? params[1] : 0;
  e.Count = count;
  e.Result = ExpandTerminfo(cap, params, count);
  return e.Result;
}

}  // namespace

Text CapWith(const Text& cap, int a) { return Expanded(cap, &a, 1); }

Text CapWith(const Text& cap, int a, int b) {
  const int params[2] = {a, b};
  return Expanded(cap, params, 2);
}
