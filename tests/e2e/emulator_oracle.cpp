// The replay of a program's output into the other emulators and the comparison with libvterm.
#include "tests/e2e/emulator_oracle.h"

#include <gtest/gtest.h>

#include "tests/support/utf8.h"

// Keeps a set of emulators in step with the pseudo-terminal by feeding each of them the same bytes
// once. Open fills the set and leaves out those that cannot be had. Check then moves Fed and
// ResizesDone on, which all the emulators share, so one opened after a Check would miss the
// earlier output. With no emulator open, Check compares nothing and returns true.
void EmulatorOracle::Open(const PtyTerminal& p, bool utf8) {
  for (EmulatorKind kind : {EmulatorKind::Tmux, EmulatorKind::Pyte, EmulatorKind::Vte}) {
    std::string whyNot;
    auto e = OpenEmulator(kind, p.StartCols(), p.StartRows(), utf8, whyNot);
    if (e == nullptr) {
      if (EmulatorsRequired()) ADD_FAILURE() << EmulatorName(kind) << " cannot be had: " << whyNot;
      MissingText += std::string(EmulatorName(kind)) + ": " + whyNot + "; ";
      continue;
    }
    Emulators.emplace_back(kind, std::move(e));
  }
}

bool EmulatorOracle::Check(const PtyTerminal& p, const std::string& checkpoint) {
  const std::string& raw = p.Output();
  const auto& resizes = p.Resizes();
  // Up to each resize, the resize, then on to the end of the output.
  std::vector<std::pair<size_t, const PtyTerminal::ResizePoint*>> pieces;
  // With Fed at 100, a resize at byte 300 and 500 bytes of output, the pieces end at 300 and 500.
  // Moving ResizesDone on applies each resize once over all checks.
  for (; ResizesDone < resizes.size(); ++ResizesDone) pieces.emplace_back(resizes[ResizesDone].At, &resizes[ResizesDone]);
  pieces.emplace_back(raw.size(), nullptr);
  bool alike = true;
  for (const auto& [end, resize] : pieces) {
    // A resize at or before Fed gets an empty piece; the bare unsigned difference would wrap and
    // take all the rest.
    const std::string bytes = raw.substr(Fed, end > Fed ? end - Fed : 0);
    for (auto& [kind, e] : Emulators) {
      e->Feed(bytes);
      std::string error;
      if (resize != nullptr && !e->Resize(resize->Cols, resize->Rows, error)) {
        ADD_FAILURE() << EmulatorName(kind) << " at " << checkpoint << ": " << error;
        alike = false;
      }
    }
    Fed = end > Fed ? end : Fed;
  }
  std::vector<EmulatorCell> cells;
  for (auto& [kind, e] : Emulators) {
    std::string error;
    if (!e->ReadCells(cells, error)) {
      ADD_FAILURE() << EmulatorName(kind) << " at " << checkpoint << ": " << error;
      alike = false;
      continue;
    }
    // The sizes must agree before the cells are compared, since the index below is reckoned with
    // the terminal's columns.
    if (e->Cols() != p.Cols() || e->Rows() != p.Rows()) {
      ADD_FAILURE() << EmulatorName(kind) << " is " << e->Cols() << " x " << e->Rows() << ", the terminal "
                    << p.Cols() << " x " << p.Rows();
      alike = false;
      continue;
    }
    std::string text;
    int wrong = 0;
    for (int r = 1; r <= p.Rows(); ++r)
      for (int c = 1; c <= p.Cols(); ++c) {
        const ScreenCell v = p.Cell(c, r);
        const EmulatorCell want = {v.Char, v.Fg, v.Bg, v.Bold, v.Reverse};
        // The cells lie row by row from 0, while Cell counts from 1: at 80 columns, column 3 of
        // row 2 is index 82.
        const EmulatorCell& got = cells[static_cast<size_t>(r - 1) * p.Cols() + (c - 1)];
        if (LookAlike(got, want)) continue;
        // Only the first six differences are spelled out, but the count goes on for the total in
        // the message.
        if (++wrong <= 6)
          text += "  row " + std::to_string(r) + ", column " + std::to_string(c) + ": " + Utf8(got.Char) + " " +
                  DescribeCell(got) + ", libvterm " + Utf8(want.Char) + " " + DescribeCell(want) + "\n";
      }
    if (wrong == 0) continue;
    alike = false;
    std::string screen;
    for (int r = 0; r < p.Rows(); ++r) {
      for (int c = 0; c < p.Cols(); ++c) screen += Utf8(cells[static_cast<size_t>(r) * p.Cols() + c].Char);
      screen += "\n";
    }
    ADD_FAILURE() << EmulatorName(kind) << " differs from libvterm at " << checkpoint << " (" << wrong
                  << " cells):\n"
                  << text << EmulatorName(kind) << " shows:\n"
                  << screen << "libvterm shows:\n"
                  << p.ScreenText();
  }
  return alike;
}
