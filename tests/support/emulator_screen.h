// The tests' seam onto real terminal emulators: bytes in, every cell out, from libvterm (in
// this process), tmux (a server of its own per emulator), pyte and VTE (a helper process each).
// A screen counts as right only when all of them show it alike.
#pragma once

#include <memory>
#include <string>
#include <vector>

enum class EmulatorKind { Libvterm, Tmux, Pyte, Vte };
constexpr EmulatorKind AllEmulators[] = {EmulatorKind::Libvterm, EmulatorKind::Tmux, EmulatorKind::Pyte,
                                         EmulatorKind::Vte};
const char* EmulatorName(EmulatorKind kind);

// One cell as an emulator holds it. Colours are PC colour numbers 0 to 15; -1 the terminal's
// default colour, -2 any other.
struct EmulatorCell {
  char32_t Char;  // a blank cell, and the second half of a wide character, read as a space
  int Fg, Bg;
  bool Bold, Reverse;
  // False where the emulator tells the colours of the text but not bold or reverse video
  // (VTE): the cell is then compared by its character and its colours' hue.
  bool AttributesKnown = true;
};

class EmulatorScreen {
 public:
  virtual ~EmulatorScreen() = default;
  // Bytes as the terminal receives them; they may be held until the next ReadCells or Resize.
  virtual void Feed(const std::string& bytes) = 0;
  virtual bool Resize(int cols, int rows, std::string& error) = 0;
  // Every cell, row by row (Cols() x Rows()), once everything fed has been shown.
  virtual bool ReadCells(std::vector<EmulatorCell>& cells, std::string& error) = 0;
  int Cols() const { return ColCount; }
  int Rows() const { return RowCount; }

 protected:
  int ColCount = 0, RowCount = 0;
};

// An emulator of cols x rows that takes UTF-8 or (utf8 false) single bytes; null with the
// reason in whyNot where it cannot be had here (a tool missing, an API this version lacks).
std::unique_ptr<EmulatorScreen> OpenEmulator(EmulatorKind kind, int cols, int rows, bool utf8, std::string& whyNot);

// What a person sees in a cell: its character, and the colours it is drawn in after bold (as
// the bright form of colours 0 to 7) and reverse video. 16 is the default foreground, 17 the
// default background, 18 the default foreground in bold. A blank shows its background alone.
struct SeenCell {
  char32_t Char;
  int Fg, Bg;
};
SeenCell SeenAs(const EmulatorCell& cell);
bool LookAlike(const EmulatorCell& a, const EmulatorCell& b);
// "U+2591 7 on 1 bold" and the like, for messages.
std::string DescribeCell(const EmulatorCell& cell);

// Whether the tests must have every emulator (CI=true): a missing one then fails instead of
// being skipped.
bool EmulatorsRequired();
