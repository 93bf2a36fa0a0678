// Reading the terminal's description once into a record, and the built-in xterm description.
#include "terminal/terminal_caps.h"

#include <term.h>

#include <cstdlib>
#include <cstring>

namespace {

// Where terminal descriptions live on the systems a reader may land on; the terminal
// library's own list comes first.
constexpr const char* TerminfoDirs = "/etc/terminfo:/lib/terminfo:/usr/share/terminfo:/usr/lib/terminfo";

bool Present(const char* cap) { return cap != nullptr && cap != reinterpret_cast<const char*>(-1); }

std::string Str(const char* name) { return StripPadding(tigetstr(name)); }

}  // namespace

std::string StripPadding(const char* cap) {
  std::string out;
  if (!Present(cap)) return out;
  for (const char* p = cap; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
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
  const char* before = std::getenv("TERMINFO_DIRS");
  const std::string saved = before != nullptr ? before : "";
  // An empty entry stands for the library's own directories.
  const std::string dirs = saved + ":" + TerminfoDirs;
  setenv("TERMINFO_DIRS", dirs.c_str(), 1);
  int status = 0;
  const bool loaded = setupterm(term, 1, &status) == 0 && status == 1;
  if (before != nullptr)
    setenv("TERMINFO_DIRS", saved.c_str(), 1);
  else
    unsetenv("TERMINFO_DIRS");
  return loaded;
}

TerminalCaps ReadTerminalCaps(const char* termName) {
  TerminalCaps c;
  c.Cup = Str("cup");
  c.Home = Str("home");
  c.Cr = Str("cr");
  c.Cud1 = Str("cud1");
  c.Cuu1 = Str("cuu1");
  c.Cuf1 = Str("cuf1");
  c.Cub1 = Str("cub1");
  c.Cud = Str("cud");
  c.Cuu = Str("cuu");
  c.Cuf = Str("cuf");
  c.Cub = Str("cub");
  c.Hpa = Str("hpa");
  c.Vpa = Str("vpa");
  c.Csr = Str("csr");
  c.Ind = Str("ind");
  c.Ri = Str("ri");
  c.Clear = Str("clear");
  c.El = Str("el");
  c.Ech = Str("ech");
  c.Il1 = Str("il1");
  c.Dl1 = Str("dl1");
  c.Il = Str("il");
  c.Dl = Str("dl");
  c.Ich1 = Str("ich1");
  c.Ich = Str("ich");
  c.Smir = Str("smir");
  c.Rmir = Str("rmir");
  c.Sgr0 = Str("sgr0");
  c.Bold = Str("bold");
  c.Rev = Str("rev");
  c.Setaf = Str("setaf");
  c.Setab = Str("setab");
  c.Acsc = Str("acsc");
  c.Smacs = Str("smacs");
  c.Rmacs = Str("rmacs");
  c.Enacs = Str("enacs");
  c.Rmam = Str("rmam");
  c.Smam = Str("smam");
  c.Smcup = Str("smcup");
  c.Rmcup = Str("rmcup");
  c.Smkx = Str("smkx");
  c.Rmkx = Str("rmkx");
  c.Civis = Str("civis");
  c.Cnorm = Str("cnorm");
  for (int i = 0; i < KeyCapCount; ++i) c.Keys[i] = Str(KeyCaps[i].Name);
  const int colours = tigetnum("colors");
  // Colours need both of the ANSI colour capabilities.
  c.Colours = colours > 0 && !c.Setaf.empty() && !c.Setab.empty() ? colours : 0;
  c.Bce = tigetflag("bce") > 0;
  c.Am = tigetflag("am") > 0;
  c.Xenl = tigetflag("xenl") > 0;
  // A terminal reports the mouse when its description names the report's key, or when it
  // is an xterm, whose older descriptions do not.
  const std::string kmous = Str("kmous");
  c.Mouse = !kmous.empty() || (termName != nullptr && std::strstr(termName, "xterm") != nullptr);
  const std::string xm = Str("XM");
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
    if (std::strncmp(termName, p, std::strlen(p)) == 0) return true;
  const char* const names[] = {"alacritty", "kitty", "foot", "konsole"};
  for (const char* n : names)
    if (std::strncmp(termName, n, std::strlen(n)) == 0 &&
        (termName[std::strlen(n)] == '\0' || termName[std::strlen(n)] == '-'))
      return true;
  return false;
}

TerminalCaps BuiltInXtermCaps() {
  TerminalCaps c;
  c.Cup = "\033[%i%p1%d;%p2%dH";
  c.Home = "\033[H";
  c.Cr = "\r";
  c.Cud1 = "\n";
  c.Cuu1 = "\033[A";
  c.Cuf1 = "\033[C";
  c.Cub1 = "\b";
  c.Cud = "\033[%p1%dB";
  c.Cuu = "\033[%p1%dA";
  c.Cuf = "\033[%p1%dC";
  c.Cub = "\033[%p1%dD";
  c.Hpa = "\033[%i%p1%dG";
  c.Vpa = "\033[%i%p1%dd";
  c.Csr = "\033[%i%p1%d;%p2%dr";
  c.Ind = "\n";
  c.Ri = "\033M";
  c.Clear = "\033[H\033[2J";
  c.El = "\033[K";
  c.Ech = "\033[%p1%dX";
  c.Il1 = "\033[L";
  c.Dl1 = "\033[M";
  c.Il = "\033[%p1%dL";
  c.Dl = "\033[%p1%dM";
  c.Ich = "\033[%p1%d@";
  c.Smir = "\033[4h";
  c.Rmir = "\033[4l";
  c.Sgr0 = "\033(B\033[m";
  c.Bold = "\033[1m";
  c.Rev = "\033[7m";
  c.Setaf = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  c.Setab = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  c.Acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  c.Smacs = "\033(0";
  c.Rmacs = "\033(B";
  c.Rmam = "\033[?7l";
  c.Smam = "\033[?7h";
  c.Smcup = "\033[?1049h";
  c.Rmcup = "\033[?1049l";
  c.Smkx = "\033[?1h\033=";
  c.Rmkx = "\033[?1l\033>";
  c.Civis = "\033[?25l";
  c.Cnorm = "\033[?25h";
  c.MouseOn = "\033[?1006;1000h";
  c.MouseOff = "\033[?1006;1000l";
  // No repeat sequence: many terminals that call themselves xterm repeat nothing, or only
  // ASCII, and the writer uses none.
  const char* const keys[KeyCapCount] = {
      "\033OA",   "\033OB",   "\033OC",   "\033OD",   "\033OH",   "\033OF",   "\033[5~",
      "\033[6~",  "\033[2~",  "\033[3~",  "\033OP",   "\033OQ",   "\033OR",   "\033OS",
      "\033[15~", "\033[17~", "\033[18~", "\033[19~", "\033[20~", "\033[21~", "",
      "",         "",         "",         "",         "",         "\033OM",   "\177",
  };
  for (int i = 0; i < KeyCapCount; ++i) c.Keys[i] = keys[i];
  c.Colours = 256;
  c.Bce = true;
  c.Am = true;
  c.Xenl = true;
  c.Mouse = true;
  return c;
}

std::string CapWith(const std::string& cap, int a) {
  if (cap.empty()) return "";
  const char* s = tiparm(cap.c_str(), a);
  return s != nullptr ? s : "";
}

std::string CapWith(const std::string& cap, int a, int b) {
  if (cap.empty()) return "";
  const char* s = tiparm(cap.c_str(), a, b);
  return s != nullptr ? s : "";
}
