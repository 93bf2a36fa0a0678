// Text of every script through the whole road: a UTF-8 file packed by folio build (format 2),
// the real reader's screen on the terminals people use, checked through every emulator of the
// oracle, then the reader's plain output, a save and a print, each compared with the source in
// NFC. Arabic and Hebrew stand in logical order, as terminals show them; combining accents come
// back composed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/emulator_oracle.h"
#include "tests/e2e/packed_reader.h"
#include "tests/e2e/pty_harness.h"
#include "tests/support/cups_service.h"
#include "tests/support/run_folio.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"

namespace {

struct ScriptLine {
  const char* Name;
  std::string Source;  // as the author wrote it
  std::string Nfc;     // as it must come back
};

const std::vector<ScriptLine>& ScriptTable() {
  static const std::vector<ScriptLine> table = {
      {"Greek", "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία", "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"},
      {"Cyrillic capitals", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
      {"Cyrillic small letters", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"},
      {"Russian", "Широкая электрификация южных губерний", "Широкая электрификация южных губерний"},
      {"Chinese", "中文文本的显示与搜索", "中文文本的显示与搜索"},
      {"Japanese", "私は日本語のテキストを読みます。", "私は日本語のテキストを読みます。"},
      {"Korean", "한국어 자주 묻는 질문", "한국어 자주 묻는 질문"},
      {"Arabic", "مرحبا بالعالم", "مرحبا بالعالم"},
      {"Hebrew", "שלום עולם", "שלום עולם"},
      {"emoji and signs", "😀 ✓ ✗ €", "😀 ✓ ✗ €"},
      {"combining accents", "Cafe\u0301 cre\u0300me bru\u0302le\u0301e", "Café crème brûlée"},
      {"wide at the edge", std::string(39, '-') + "中文", std::string(39, '-') + "中文"},
  };
  return table;
}

std::string Joined(bool nfc) {
  std::string text;
  for (const ScriptLine& line : ScriptTable()) text += (nfc ? line.Nfc : line.Source) + "\n";
  return text;
}

struct Setting {
  const char* Term;
  bool Utf8;
};

std::string SettingName(const ::testing::TestParamInfo<Setting>& info) {
  std::string name = std::string(info.param.Term) + (info.param.Utf8 ? "_utf8" : "_c");
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

class ScriptsOnEveryTerminal : public ::testing::TestWithParam<Setting> {
 protected:
  void TearDown() override {
    if (!Oracle.Missing().empty()) GTEST_SKIP() << "not every emulator could be had: " << Oracle.Missing();
  }
  TempDir Dir;
  PtyProgram P;
  EmulatorOracle Oracle;
};

TEST_P(ScriptsOnEveryTerminal, EveryScriptShowsAlikeOnEveryEmulator) {
  const std::string reader = PackWithFolio(Dir, {Dir.Write("scripts.txt", Joined(false), 0644)}, "reader", 2);
  ASSERT_FALSE(reader.empty());
  PtyOptions options;
  options.Term = GetParam().Term;
  options.Locale = GetParam().Utf8 ? "C.UTF-8" : "C";
  ASSERT_TRUE(P.Start(reader, options));
  Oracle.Open(P, GetParam().Utf8);
  const int lines = static_cast<int>(ScriptTable().size());
  const std::string position = "Top= 1/" + std::to_string(lines);
  ASSERT_TRUE(P.WaitUntil([&] { return P.RowText(P.Rows()).find(position) != std::string::npos; }, "the first screen"));
  ASSERT_TRUE(Oracle.Check(P, "the first screen"));
  for (int row = 1; row <= lines; ++row) {
    const ScriptLine& line = ScriptTable()[static_cast<size_t>(row - 1)];
    SCOPED_TRACE(line.Name);
    const std::string shown = P.RowText(row);
    if (GetParam().Utf8) {
      EXPECT_EQ(shown.substr(0, line.Nfc.size()), line.Nfc);
    } else {
      // Without UTF-8 the terminal gets ASCII stand-ins and "?", never the bytes of UTF-8.
      for (unsigned char c : shown) EXPECT_LT(c, 0x80) << shown;
    }
  }
  // A wide character that would end past column 80 never splits: the line puts it on the
  // next one, and the row's last column is a blank.
  const std::string wideRow = P.RowText(lines);
  EXPECT_EQ(wideRow.rfind(std::string(39, '-'), 0), 0u) << wideRow;
  // A find whose hit stands behind wide characters lights the hit's own cells.
  P.Send("f");
  ASSERT_TRUE(P.WaitUntil([&] { return P.RowText(P.Rows()).find("Find :") != std::string::npos; }, "the prompt"));
  P.Send(GetParam().Utf8 ? "ТЕКСТ" : "crEme");
  P.Send("\r");
  ASSERT_TRUE(P.WaitUntil([&] { return P.RowText(P.Rows()).find("Top= ") != std::string::npos &&
                                       P.RowText(P.Rows()).find("Find") == std::string::npos; },
                          "the hit"));
  ASSERT_TRUE(Oracle.Check(P, "the hit"));
  P.Send("q");
  EXPECT_EQ(P.WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScriptsOnEveryTerminal,
                         ::testing::Values(Setting{"xterm-256color", true}, Setting{"xterm-256color", false},
                                           Setting{"screen-256color", true}, Setting{"tmux-256color", true},
                                           Setting{"linux", true}, Setting{"linux", false}, Setting{"vt220", false},
                                           Setting{"rxvt-unicode", true}),
                         SettingName);

class ScriptsRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::filesystem::current_path();
    std::filesystem::current_path(Dir.Path);
    reader = PackWithFolio(Dir, {Dir.Write("scripts.txt", Joined(false), 0644)}, "reader", 2);
    ASSERT_FALSE(reader.empty());
  }
  void TearDown() override { std::filesystem::current_path(home); }
  TempDir Dir;
  std::filesystem::path home;
  std::string reader;
  PtyProgram P;
};

TEST_F(ScriptsRoundTrip, ThePlainOutputIsTheSourceInNfc) {
  const FolioRun run = RunProgram(reader, {"--text"}, Dir.Path);
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Joined(true));
}

TEST_F(ScriptsRoundTrip, ASavedFileIsTheSourceInNfc) {
  PtyOptions options;
  options.Locale = "C.UTF-8";
  ASSERT_TRUE(P.Start(reader, options));
  ASSERT_TRUE(P.WaitForText("Top="));
  P.SendAlt('d');
  ASSERT_TRUE(P.WaitForText("Filename :"));
  P.Send("saved.txt\r");
  ASSERT_TRUE(P.WaitUntil([&] { return std::filesystem::exists(Dir.Path + "/saved.txt") &&
                                       TempDir::Read(Dir.Path + "/saved.txt") == Joined(true); },
                          "the saved file"))
      << TempDir::Read(Dir.Path + "/saved.txt");
  P.Send("q");
  EXPECT_EQ(P.WaitExit(), 0);
}

TEST_F(ScriptsRoundTrip, APrinterFileGetsCodePage437WithStandIns) {
  PtyOptions options;
  options.Locale = "C.UTF-8";
  const std::string paper = Dir.Path + "/paper";
  options.Env.push_back("FOLIO_PRINTER=" + paper);
  ASSERT_TRUE(P.Start(reader, options));
  ASSERT_TRUE(P.WaitForText("Top="));
  P.Send("p");
  ASSERT_TRUE(P.WaitUntil([&] { return TempDir::Read(paper).find('\f') != std::string::npos; }, "the print"));
  const std::string printed = TempDir::Read(paper);
  // The code page's own letters as its bytes (é 0x82, è 0x8A, û 0x96), what it lacks as "?".
  EXPECT_NE(printed.find("Caf\x82 cr\x8Ame br\x96l\x82\x65\r\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\r\n??????? ?????????????? ????? ????????\r\n"), std::string::npos) << printed;
  P.Send("q");
  EXPECT_EQ(P.WaitExit(), 0);
}

TEST_F(ScriptsRoundTrip, APrintQueueGetsTheSourceInNfc) {
  SavedEnvironment savedHome{"HOME"};
  CupsService service;
  if (!service.Start({{"paper", false, true, true}})) return MissingPrintService(service);
  service.UseInThisProcess();
  PtyOptions options;
  options.Locale = "C.UTF-8";
  options.Env = service.ClientEnvironment();
  options.Env.push_back("FOLIO_PRINTER=cups:paper");
  ASSERT_TRUE(P.Start(reader, options));
  ASSERT_TRUE(P.WaitForText("Top="));
  P.SendAlt('p');
  ASSERT_TRUE(service.WaitForJobs("paper", 1)) << service.LogTail();
  EXPECT_EQ(service.Jobs("paper").at(0), Joined(true) + "\f\n");
  P.Send("q");
  EXPECT_EQ(P.WaitExit(), 0);
}

}  // namespace
