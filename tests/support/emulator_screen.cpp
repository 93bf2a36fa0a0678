// The emulator seam's common part: the opening of each kind, the libvterm emulator, and how
// cells are compared as a person sees them.
#include "tests/support/emulator_screen.h"

#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/emulator_kinds.h"

namespace {

// The terminal's colour numbers count red, green, yellow, blue; the PC's blue, green, cyan,
// red.
int PcFromTerminal(int index) { return (index & 0x0A) | ((index & 1) << 2) | ((index & 4) >> 2); }

class LibvtermScreen : public EmulatorScreen {
 public:
  LibvtermScreen(int cols, int rows, bool utf8) {
    ColCount = cols;
    RowCount = rows;
    Vt = vterm_new(rows, cols);
    vterm_set_utf8(Vt, utf8 ? 1 : 0);
    Vs = vterm_obtain_screen(Vt);
    vterm_screen_enable_altscreen(Vs, 1);
    vterm_screen_reset(Vs, 1);
  }
  ~LibvtermScreen() override { vterm_free(Vt); }
  void Feed(const std::string& bytes) override { vterm_input_write(Vt, bytes.data(), bytes.size()); }
  bool Resize(int cols, int rows, std::string&) override {
    ColCount = cols;
    RowCount = rows;
    vterm_set_size(Vt, rows, cols);
    return true;
  }
  bool ReadCells(std::vector<EmulatorCell>& cells, std::string&) override {
    vterm_screen_flush_damage(Vs);
    cells.clear();
    for (int r = 0; r < RowCount; ++r)
      for (int c = 0; c < ColCount; ++c) {
        VTermScreenCell cell = {};
        vterm_screen_get_cell(Vs, VTermPos{r, c}, &cell);
        auto colour = [](const VTermColor& k) {
          if (VTERM_COLOR_IS_DEFAULT_FG(&k) || VTERM_COLOR_IS_DEFAULT_BG(&k)) return -1;
          return VTERM_COLOR_IS_INDEXED(&k) && k.indexed.idx < 16 ? PcFromTerminal(k.indexed.idx) : -2;
        };
        // The second half of a wide character (-1 here) reads as a blank in the character's
        // colours, as every emulator of the oracle can tell it.
        if (cell.chars[0] == static_cast<uint32_t>(-1) && c > 0) {
          EmulatorCell head = cells.back();
          head.Char = U' ';
          cells.push_back(head);
          continue;
        }
        cells.push_back(EmulatorCell{cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
                                     colour(cell.fg), colour(cell.bg), cell.attrs.bold != 0,
                                     cell.attrs.reverse != 0});
      }
    return true;
  }

 private:
  VTerm* Vt;
  VTermScreen* Vs;
};

constexpr int DefaultFg = 16, DefaultBg = 17, BoldDefaultFg = 18;

}  // namespace

const char* EmulatorName(EmulatorKind kind) {
  switch (kind) {
    case EmulatorKind::Libvterm: return "libvterm";
    case EmulatorKind::Tmux: return "tmux";
    case EmulatorKind::Pyte: return "pyte";
    case EmulatorKind::Vte: return "VTE";
  }
  return "?";
}

std::unique_ptr<EmulatorScreen> OpenEmulator(EmulatorKind kind, int cols, int rows, bool utf8, std::string& whyNot) {
  switch (kind) {
    case EmulatorKind::Libvterm: return std::make_unique<LibvtermScreen>(cols, rows, utf8);
    case EmulatorKind::Tmux: return OpenTmux(cols, rows, utf8, whyNot);
    case EmulatorKind::Pyte: return OpenHelperEmulator("pyte", cols, rows, utf8, whyNot);
    case EmulatorKind::Vte: return OpenHelperEmulator("vte", cols, rows, utf8, whyNot);
  }
  whyNot = "no such emulator";
  return nullptr;
}

SeenCell SeenAs(const EmulatorCell& cell) {
  int fg = cell.Fg == -1 ? (cell.Bold ? BoldDefaultFg : DefaultFg) : cell.Fg;
  if (cell.Bold && fg >= 0 && fg < 8) fg += 8;
  int bg = cell.Bg == -1 ? DefaultBg : cell.Bg;
  if (cell.Reverse) std::swap(fg, bg);
  return SeenCell{cell.Char, fg, bg};
}

bool LookAlike(const EmulatorCell& a, const EmulatorCell& b) {
  if (!a.AttributesKnown || !b.AttributesKnown) {
    // Colours as set, before bold and reverse video: bright or not is bold's business there.
    auto hue = [](int colour) { return colour >= 0 ? colour & 7 : colour; };
    return a.Char == b.Char && hue(a.Fg) == hue(b.Fg) && a.Bg == b.Bg;
  }
  const SeenCell x = SeenAs(a), y = SeenAs(b);
  if (x.Char != y.Char) return false;
  // A blank shows only its background, and a bold blank looks like a plain one.
  auto plain = [](int colour) { return colour == BoldDefaultFg ? DefaultFg : colour; };
  if (x.Char == U' ') return plain(x.Bg) == plain(y.Bg);
  return x.Fg == y.Fg && x.Bg == y.Bg;
}

std::string DescribeCell(const EmulatorCell& cell) {
  char text[96];
  std::snprintf(text, sizeof text, "U+%04X %d on %d%s%s%s", static_cast<unsigned>(cell.Char), cell.Fg, cell.Bg,
                cell.Bold ? " bold" : "", cell.Reverse ? " reverse" : "",
                cell.AttributesKnown ? "" : " (bold and reverse unknown)");
  return text;
}

bool EmulatorsRequired() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}
