// Hostile bytes and hostile files, end to end. A document may hold any byte; whatever it holds
// shows as its code page 437 glyph and nothing else: no byte of it reaches the terminal as a
// control character. Checked twice: on the bytes the reader writes to the pseudo-terminal
// (nothing there that the terminal writer itself would not send: no OSC, DCS or C1 control, no query, no
// bell) and on the emulated screen (every cell the glyph of its byte in the document's
// colours, one column wide; the title unchanged; no answer of the terminal typed into the
// reader). And damaged reader files, made by the real packer, end in a pseudo-terminal as
// they do in the unit tests: the documented message, the documented exit code, the terminal
// given back.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/crafted_reader.h"
#include "tests/e2e/pty_harness.h"
#include "tests/e2e/screen_checks.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/cp437_reference.h"
#include "tests/support/temp_dir.h"
#include "tests/support/utf8.h"
#include "tests/support/vterm_compat.h"

namespace {

constexpr int TextFg = 7, TextBg = 1;  // TestDocument's colours

// --- What the reader may write to the terminal.

// Reads one UTF-8 character at i; false for a malformed one.
bool DecodeUtf8(const std::string& s, size_t& i, char32_t& c) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  int more = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  if (lead < 0x80) more = 0;
  if (more < 0 || i + static_cast<size_t>(more) >= s.size() + (more == 0 ? 1 : 0)) return false;
  c = more == 0 ? lead : lead & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return false;
    c = (c << 6) | (b(i + k) & 0x3F);
  }
  i += static_cast<size_t>(more) + 1;
  return true;
}

// The first thing in the reader's output that the terminal writer itself never sends but a document's
// byte passed through would: an OSC, DCS, APC, PM or SOS string, a C1 control, a query that
// makes the terminal answer, the bell, another C0 control but the few that move the cursor,
// a malformed character, in a locale without UTF-8 any byte over 0x7E. "" when there is none.
std::string ForbiddenInOutput(const std::string& raw, bool utf8) {
  auto where = [&](size_t i, const std::string& what) {
    const size_t from = i < 12 ? 0 : i - 12;
    std::string context;
    for (size_t k = from; k < raw.size() && k < i + 12; ++k) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(raw[k]));
      context += hex;
    }
    return what + " at byte " + std::to_string(i) + ": " + context;
  };
  size_t i = 0;
  while (i < raw.size()) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == 0x1B) {
      if (i + 1 >= raw.size()) return where(i, "a lone ESC at the end");
      const char next = raw[i + 1];
      if (next == '[') {
        size_t j = i + 2;
        std::string params, intermediates;
        while (j < raw.size() && raw[j] >= 0x30 && raw[j] <= 0x3F) params += raw[j++];
        while (j < raw.size() && raw[j] >= 0x20 && raw[j] <= 0x2F) intermediates += raw[j++];
        if (j >= raw.size() || raw[j] < 0x40 || raw[j] > 0x7E) return where(i, "an unfinished CSI");
        const char final = raw[j];
        // Device attributes, status and parameter reports, media copy, mode reports. (CSI ? n c
        // is no query but the Linux console's cursor shape, which its description uses.)
        const bool cursorShape = final == 'c' && !params.empty() && params[0] == '?';
        if ((final == 'c' && !cursorShape) || final == 'n' || final == 'x' || final == 'i' || !intermediates.empty())
          return where(i, std::string("a CSI query or report ") + params + intermediates + final);
        // Window reports (title, size, position): CSI 11, 13, 14, 18, 19, 20, 21 t.
        if (final == 't') {
          const int first = std::atoi(params.c_str());
          if (first == 11 || first == 13 || first == 14 || (first >= 18 && first <= 21))
            return where(i, "a window report request");
        }
        i = j + 1;
        continue;
      }
      if (next == ']' || next == 'P' || next == 'X' || next == '^' || next == '_')
        return where(i, std::string("an ESC ") + next + " string");
      if (next == '(' || next == ')') {  // a character set designation, as the writer sends for line drawing
        i += 3;
        continue;
      }
      // The short sequences the writer uses: save and restore the cursor, keypad modes, index,
      // reverse index, next line.
      if (std::string("78=>MDE").find(next) != std::string::npos) {
        i += 2;
        continue;
      }
      return where(i, std::string("ESC ") + next);
    }
    if (c < 0x20 || c == 0x7F) {
      // Cursor moves that the writer makes: return, line feed, backspace, tab; and the shifts to
      // and from the line-drawing set, which many terminal descriptions put into their
      // attribute reset. (A document's shift byte would turn the letters behind it into line
      // pieces on the screen, which the screen checks see.)
      const bool cursorMove = c == '\r' || c == '\n' || c == '\b' || c == '\t';
      const bool shift = c == 0x0E || c == 0x0F;
      if (!cursorMove && !shift) return where(i, "the control byte " + std::to_string(c));
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (!utf8) return where(i, "a byte over 0x7E in a locale without UTF-8");
      char32_t ch;
      if (!DecodeUtf8(raw, i, ch)) return where(i, "a malformed UTF-8 character");
      if (ch >= 0x80 && ch <= 0x9F) return where(i, "the C1 control U+" + std::to_string(ch));
      continue;
    }
    ++i;
  }
  return "";
}

// --- Documents of hostile bytes.

// Sixteen lines of 80 bytes: line h holds bytes 16h to 16h + 15, five times over. The byte 0xEA
// ends a line in a reader file and cannot be in one; 0xE9 stands in its place.
std::vector<std::string> AllByteLines() {
  std::vector<std::string> lines;
  for (int hi = 0; hi < 16; ++hi) {
    std::string line;
    for (int col = 0; col < 80; ++col) {
      const int byte = 16 * hi + col % 16;
      line.push_back(static_cast<char>(byte == EndOfLine ? 0xE9 : byte));
    }
    lines.push_back(line);
  }
  return lines;
}

// Lines that a terminal would obey if their bytes reached it as they are.
std::vector<std::string> AttackLines() {
  const char c0[] = "C0: NUL\x00 BEL\x07 BS\x08 HT\x09 LF\x0a VT\x0b FF\x0c CR\x0d ENQ\x05 DEL\x7f end";
  return {
      "unterminated OSC: \x1b]0;EVIL TITLE and the rest of the line",
      "OSC 2 title: \x1b]2;pwned\x07 after",
      "OSC 52 clipboard: \x1b]52;c;cm0gLXJmIH4K\x07 after",
      "OSC 52 with ST: \x1b]52;p;ZWNobyBoaQ==\x1b\\ after",
      "DA queries: \x1b[c \x1b[>c \x1b[=c and DECID \x1bZ",
      "status queries: \x1b[5n \x1b[6n \x1b[?6n \x1b[?15n",
      "C1 CSI: \x9b" "6n \x9b" "c C1 OSC: \x9d" "2;c1\x9c C1 DCS: \x90q\x9c",
      "DCS query: \x1bP+q544e\x1b\\ and XTVERSION \x1b[>0q",
      "window report: \x1b[21t \x1b[14t title stack \x1b[22;0t",
      "modes: \x1b[?1049l\x1b[?25h\x1b[?1000l\x1b[?1h\x1b=\x1b[2J\x1b[H",
      "shift out: \x0e lqqk \x0f and \x1b(0lqqk\x1b(B and \x1b)0",
      std::string(c0, sizeof c0 - 1),
      "SGR: \x1b[5;8;7m hidden? \x1b[0m reset \x1b" "c full reset",
      "split escape at the end of this line: \x1b",
      "]2;split title\x07 continues on this one, and this one ends with ESC [: \x1b[",
      "6n was split too",
  };
}

TestDocument DocumentOf(const std::vector<std::string>& lines) {
  TestDocument d;
  d.Lines = lines;
  d.TextFg = TextFg;
  d.TextBg = TextBg;
  return d;
}

// The glyph a cell shows for a byte: in a UTF-8 locale the code page's own.
void ExpectRowShowsBytes(const PtyProgram& p, int row, const std::string& line, bool colours = true) {
  for (int col = 1; col <= 80; ++col) {
    const uint8_t byte = col <= static_cast<int>(line.size()) ? static_cast<uint8_t>(line[col - 1]) : ' ';
    const ScreenCell cell = p.Cell(col, row);
    EXPECT_EQ(Utf8(cell.Char), Utf8(ReferenceGlyph(byte)))
        << "row " << row << ", column " << col << ", byte 0x" << std::hex << int(byte);
    EXPECT_EQ(cell.Width, 1) << "row " << row << ", column " << col;
    if (!colours) continue;
    EXPECT_EQ(cell.Fg, TextFg) << "row " << row << ", column " << col;
    EXPECT_EQ(cell.Bg, TextBg) << "row " << row << ", column " << col;
    EXPECT_FALSE(cell.Bold || cell.Reverse) << "row " << row << ", column " << col;
  }
}

void ExpectTerminalUntouched(const PtyProgram& p, bool utf8) {
  EXPECT_EQ(p.TitleChanges(), 0) << "title set to \"" << p.Title() << "\"";
  EXPECT_EQ(p.Replies(), "") << "the terminal answered a query";
  EXPECT_EQ(ForbiddenInOutput(p.Output(), utf8), "");
}

class HostileBytes : public ::testing::Test {
 protected:
  bool Start(const std::vector<std::string>& lines, const PtyOptions& options = PtyOptions()) {
    const std::string file = dir.Write("reader", CraftedSingle(FOLIO_READER_PROGRAM, DocumentOf(lines)));
    return p.Start(file, options) && p.WaitForRowText(25, "Top= 1/" + std::to_string(lines.size()));
  }
  void Quit() {
    p.Send("q");
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
    EXPECT_FALSE(p.AltScreen());
    EXPECT_TRUE(p.CursorVisible());
  }
  TempDir dir;
  PtyProgram p;
};

TEST_F(HostileBytes, EveryByteValueShowsAsItsGlyphInItsCell) {
  const std::vector<std::string> lines = AllByteLines();
  ASSERT_TRUE(Start(lines));
  for (int row = 1; row <= 16; ++row) ExpectRowShowsBytes(p, row, lines[row - 1]);
  for (int row = 17; row <= 24; ++row) EXPECT_EQ(p.RowText(row), std::string(80, ' '));
  EXPECT_FALSE(p.CursorVisible());
  ExpectTerminalUntouched(p, true);
  Quit();
  ExpectTerminalUntouched(p, true);
}

TEST_F(HostileBytes, TerminalAttackSequencesShowAsGlyphsAndDoNothing) {
  // The attacks, then plain lines, so that the document can scroll.
  std::vector<std::string> lines = AttackLines();
  const size_t attacks = lines.size();
  for (int n = 1; lines.size() < 40; ++n) lines.push_back("plain line " + std::to_string(n));
  ASSERT_TRUE(Start(lines));
  for (size_t n = 0; n < 24; ++n) ExpectRowShowsBytes(p, static_cast<int>(n) + 1, lines[n]);
  EXPECT_EQ(p.CursorRow(), 25) << "the cursor stays where the reader put it";
  ExpectTerminalUntouched(p, true);

  // Scrolled, searched and drawn again, the lines still show as glyphs.
  p.SendKey(TermKey::Down);
  ASSERT_TRUE(p.WaitUntil([&] { return Position(p) == "2/" + std::to_string(lines.size()); }, "one line down"));
  for (size_t n = 1; n <= 24; ++n) ExpectRowShowsBytes(p, static_cast<int>(n), lines[n]);
  EXPECT_GT(attacks, 12u);
  p.Send("f");
  ASSERT_TRUE(p.WaitForRowText(25, "Find : "));
  p.Send("clipboard");
  p.SendKey(TermKey::Enter);
  ASSERT_TRUE(p.WaitUntil([&] { return Position(p) == "3/" + std::to_string(lines.size()); }, "the hit on line 3"));
  ExpectTerminalUntouched(p, true);
  Quit();
  ExpectTerminalUntouched(p, true);
}

// Each kind of terminal gets its own sequences from its description; none of them lets a
// document's byte through.
class HostileOnEachTerminal : public HostileBytes, public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileOnEachTerminal, EveryByteAndEveryAttackShowsAsGlyphs) {
  std::vector<std::string> lines = AllByteLines();
  for (const std::string& attack : AttackLines()) lines.push_back(attack.substr(0, 80));
  lines.resize(24);
  PtyOptions o;
  o.Term = GetParam();
  ASSERT_TRUE(Start(lines, o));
  for (int row = 1; row <= 24; ++row) ExpectRowShowsBytes(p, row, lines[row - 1], false);
  ExpectTerminalUntouched(p, true);
  Quit();
  ExpectTerminalUntouched(p, true);
}

INSTANTIATE_TEST_SUITE_P(Terminals, HostileOnEachTerminal,
                         ::testing::Values("tmux-256color", "screen", "linux", "vt100"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST_F(HostileBytes, InALocaleWithoutUtf8OnlyPrintableAsciiAndLineDrawingReachTheTerminal) {
  std::vector<std::string> lines = AllByteLines();
  for (const std::string& attack : AttackLines()) lines.push_back(attack.substr(0, 80));
  lines.resize(24);
  PtyOptions c;
  c.Locale = "C";
  ASSERT_TRUE(Start(lines, c));
  for (int row = 1; row <= 24; ++row)
    for (int col = 1; col <= 80; ++col) {
      const char32_t shown = p.Cell(col, row).Char;
      const bool ascii = shown >= 0x20 && shown < 0x7F;
      const bool lineDrawing = shown >= 0x2500 && shown <= 0x257F;
      EXPECT_TRUE(ascii || lineDrawing) << "row " << row << ", column " << col << " shows U+" << std::hex
                                        << static_cast<unsigned>(shown);
    }
  ExpectTerminalUntouched(p, false);
  Quit();
  ExpectTerminalUntouched(p, false);
}

TEST_F(HostileBytes, TitlesAndTheMenuFillShowAsGlyphsToo) {
  TestCatalogue c;
  c.Title = "\x1b]2;menu title\x07\x9b" "6n";
  c.FillChar = 0x1B;  // the screen behind the menu filled with ESC bytes
  TestDocument a = DocumentOf({"first"}), b = DocumentOf({"second"});
  a.Title = "\x1b[6n\x1b]52;c;eA==\x07";
  b.Title = "\x05\x07\x0e\x9b" "c";
  const std::string file = dir.Write("reader", CraftedCatalogue(FOLIO_READER_PROGRAM, c, {a, b}));
  ASSERT_TRUE(p.Start(file));
  const std::string esc = Utf8(ReferenceGlyph(0x1B));
  const std::string title = esc + "]2;menu title" + Utf8(ReferenceGlyph(0x07)) + Utf8(ReferenceGlyph(0x9B)) + "6n";
  const std::string first = esc + "[6n" + esc + "]52;c;eA==" + Utf8(ReferenceGlyph(0x07));
  const std::string second = Utf8(ReferenceGlyph(0x05)) + Utf8(ReferenceGlyph(0x07)) + Utf8(ReferenceGlyph(0x0E)) +
                             Utf8(ReferenceGlyph(0x9B)) + "c";
  // The whole menu, its fill in every corner included.
  ASSERT_TRUE(p.WaitUntil(
      [&] {
        return p.RowText(2).find(title) != std::string::npos && p.ScreenContains(first) && p.ScreenContains(second) &&
               p.RowText(25).find("Esc to Quit") != std::string::npos && Utf8(p.Cell(1, 4).Char) == esc &&
               Utf8(p.Cell(80, 24).Char) == esc;
      },
      "the menu with its titles as glyphs"));
  ExpectTerminalUntouched(p, true);
  p.SendKey(TermKey::Esc);
  EXPECT_EQ(p.WaitExit(), 0);
  ExpectTerminalUntouched(p, true);
}

TEST_F(HostileBytes, InAPipeTheDocumentIsPlainUtf8WithNoControlCharacterButTheLineEnds) {
  std::vector<std::string> lines = AllByteLines();
  for (const std::string& attack : AttackLines()) lines.push_back(attack);
  const std::string file = dir.Write("reader", CraftedSingle(FOLIO_READER_PROGRAM, DocumentOf(lines)));
  FILE* pipe = popen(("'" + file + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0);
  std::string expected;
  for (const std::string& line : lines) {
    for (unsigned char c : line) expected += Utf8(ReferenceGlyph(c));
    expected += "\n";
  }
  EXPECT_EQ(out, expected);
  for (size_t i = 0; i < out.size();) {
    char32_t c;
    ASSERT_TRUE(DecodeUtf8(out, i, c)) << "at byte " << i;
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F))) << "U+" << std::hex << unsigned(c);
  }
}

// The checks above catch what they look for: on output of a program that does pass such
// bytes through, they fail.
TEST(HostileChecks, TheOutputCheckFindsWhatAPassedThroughByteWouldCause) {
  struct Case {
    const char* Name;
    std::string Raw;
    bool Forbidden;
  };
  const Case cases[] = {
      {"the writer's own drawing", "\x1b[?1049h\x1b[1;1H\x1b[0;37;44mLine 1\x1b(B\x1b[m\r\n\x1b=\x1b[?25l\xe2\x86\x90", false},
      {"OSC title", "text\x1b]2;pwned\x07", true},
      {"OSC clipboard", "\x1b]52;c;eA==\x1b\\", true},
      {"device attributes", "\x1b[c", true},
      {"cursor position report", "\x1b[6n", true},
      {"DCS", "\x1bP+q544e\x1b\\", true},
      {"C1 CSI as UTF-8", "\xc2\x9b" "6n", true},
      {"raw C1 byte", "\x9b" "6n", true},
      {"bell", "\x07", true},
      {"title report", "\x1b[21t", true},
      {"full reset", "\x1b" "c", true},
      {"a lone ESC", "\x1b", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ForbiddenInOutput(c.Raw, true) != "", c.Forbidden) << c.Name;
  EXPECT_NE(ForbiddenInOutput("\xe2\x86\x90", false), "") << "UTF-8 in a locale without it";
}

TEST(HostileChecks, TheEmulatedTerminalReportsATitleChangeAndItsAnswers) {
  PtyProgram p;
  PtyOptions o;
  o.Args = {"-c", "printf '\\033]2;pwned\\007\\033[c'; sleep 0.3"};
  ASSERT_TRUE(p.Start("/bin/sh", o));
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.TitleChanges(), 1);
  EXPECT_EQ(p.Title(), "pwned");
  EXPECT_NE(p.Replies(), "");
}

TEST(HostileChecks, TheEmulatedTerminalGathersATitleWrittenInTwoGoes) {
#if !FOLIO_VTERM_STRING_FRAGMENTS
  GTEST_SKIP() << "libvterm before 0.2 drops a title that arrives in two reads";
#endif
  PtyProgram p;
  PtyOptions o;
  o.Args = {"-c", "printf '\\033]2;pw'; sleep 0.3; printf 'ned\\007'; sleep 0.3"};
  ASSERT_TRUE(p.Start("/bin/sh", o));
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.TitleChanges(), 1);
  EXPECT_EQ(p.Title(), "pwned");
}

// --- Damaged files made by the packer, in a pseudo-terminal.

class DamagedEndToEnd : public ::testing::Test {
 protected:
  // A catalogue of two documents packed by folio.
  std::string Packed() {
    const std::string a = NumberedText(dir, 30, "a.txt"), b = NumberedText(dir, 40, "b.txt");
    return TempDir::Read(PackWithFolio(dir, {"--title", "Shelf", a, b}, "packed"));
  }
  // Runs the bytes as a reader; the exit code, with the terminal checked afterwards.
  int Run(PtyProgram& p, const std::string& bytes, const std::string& name = "reader") {
    const std::string file = dir.Write(name, bytes);
    if (!p.Start(file)) return -1;
    const int code = p.WaitExit();
    EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
    EXPECT_FALSE(p.AltScreen());
    EXPECT_TRUE(p.CursorVisible());
    EXPECT_EQ(p.MouseMode(), 0);
    return code;
  }
  // The reader program's length: where the container begins.
  static size_t ProgramLength() { return TempDir::Read(FOLIO_READER_PROGRAM).size(); }
  TempDir dir;
};

TEST_F(DamagedEndToEnd, AStrippedReaderSaysPlainlyThatItCarriesNoDocuments) {
  const std::string packed = Packed();
  ASSERT_GT(packed.size(), ProgramLength());
  const std::string file = dir.Write("reader", packed);
  const std::string command = "strip '" + file + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string stripped = TempDir::Read(file);
  ASSERT_LE(stripped.size(), ProgramLength()) << "strip left the documents in place";
  PtyProgram p;
  EXPECT_EQ(Run(p, stripped), 11);
  EXPECT_NE(p.Output().find("Error 11: the file carries no documents"), std::string::npos) << p.Output();
  EXPECT_FALSE(p.ScreenContains("WARNING")) << "a stripped reader is not reported as corrupted";
}

TEST_F(DamagedEndToEnd, EachDamageEndsWithItsMessageAndExitCode) {
  const std::string packed = Packed();
  const size_t dataStart = ProgramLength();
  ASSERT_GT(packed.size(), dataStart + 71);
  const auto resummed = [](std::string file) {
    file.erase(file.size() - SumSize);
    AppendSum(file);
    return file;
  };
  const auto cutAndSummed = [&](size_t n) { return resummed(packed.substr(0, n) + "SUMS"); };
  std::string directoryFar = packed;
  directoryFar.replace(dataStart + 1, 4, "\xF0\xFF\xFF\xFF", 4);
  std::string count255 = packed;
  count255[dataStart] = '\xFF';
  struct Case {
    const char* Name;
    std::string File;
    int Exit;
    const char* Message;  // on standard error, which the pseudo-terminal shows
  };
  const Case cases[] = {
      {"cut inside the header, sum made to fit", cutAndSummed(dataStart + 30), 100,
       "Error 100: the file ends before the data (reading the catalogue header of"},
      {"directory offset overflowing 32 bits", resummed(directoryFar), 100, "(reading the document directory of"},
      {"document count 255", resummed(count255), 11, "Error 11: the document count 255 is outside 1 to 250"},
      {"the program alone", packed.substr(0, dataStart), 11, "Error 11: the file carries no documents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PtyProgram p;
    EXPECT_EQ(Run(p, c.File), c.Exit);
    EXPECT_NE(p.Output().find(c.Message), std::string::npos) << p.Output();
  }
}

TEST_F(DamagedEndToEnd, TheReportNamesTheFileRunAndWritesOutItsControlCharacters) {
  const std::string programAlone = Packed().substr(0, ProgramLength());
  struct Case {
    const char* Name;
    const char* Report;  // the start of the line on standard error
  };
  const Case cases[] = {
      {"manual", "manual: Error 11: "},
      {"\x1b]2;X\x07", "\\e]2;X\\x07: Error 11: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Report);
    PtyProgram p;
    EXPECT_EQ(Run(p, programAlone, c.Name), 11);
    EXPECT_NE(p.Output().find(c.Report), std::string::npos) << p.Output();
    EXPECT_EQ(p.TitleChanges(), 0) << "the name's escape sequence reached the terminal";
    EXPECT_EQ(p.Output().find("folio-reader:"), std::string::npos) << p.Output();
  }
}

TEST_F(DamagedEndToEnd, BytesAppendedGiveTheWarningAndExitCodeZero) {
  PtyProgram p;
  ASSERT_TRUE(p.Start(dir.Write("MANUAL.EXE", Packed() + "appended")));
  ASSERT_TRUE(p.WaitForText("MANUAL has failed the self-verification test!!"));
  p.Send("x");
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
  EXPECT_FALSE(p.AltScreen());
}

}  // namespace
