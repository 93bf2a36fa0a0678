// The aarch64 reader, run under the user-mode emulator (qemu-aarch64-static started directly,
// no binfmt): its screens, keys and signals in a pseudo-terminal, its pipe output byte for byte
// that of the x86-64 reader, its own file found through the emulator's /proc, and the damaged
// files that matter, for both machines, as folio list and check and the reader itself take
// them.
#include <elf.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/packed_reader.h"
#include "tests/e2e/pty_harness.h"
#include "tests/e2e/screen_checks.h"
#include "tests/support/run_folio.h"
#include "tests/support/temp_dir.h"

namespace {

struct Machine {
  const char* Arch;
  std::vector<std::string> Runner;  // what the reader file is started through
  const char* Strip;
};

const Machine X86_64 = {"x86_64", {}, FOLIO_STRIP_PROGRAM};
const Machine AArch64 = {"aarch64", {FOLIO_QEMU_AARCH64}, FOLIO_AARCH64_STRIP_PROGRAM};

struct PipeRun {
  int Status = -1;
  std::string Out, Err;
};

// Runs the command with its standard output a pipe, as `reader | grep word` does, and
// standard error into a file.
PipeRun RunIntoPipe(const TempDir& dir, std::vector<std::string> command) {
  PipeRun run;
  int fds[2];
  if (pipe(fds) != 0) return run;
  const std::string errPath = dir / ".stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  char buffer[4096];
  for (ssize_t n; started && (n = read(fds[0], buffer, sizeof buffer)) > 0;) run.Out.append(buffer, size_t(n));
  close(fds[0]);
  int status = 0;
  if (started && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.Status = WEXITSTATUS(status);
  run.Err = TempDir::Read(errPath);
  return run;
}

std::vector<std::string> Started(const Machine& m, const std::string& reader) {
  std::vector<std::string> command = m.Runner;
  command.push_back(reader);
  return command;
}

// The reader of the first machine's first screen: the position text, then quit.
void ExpectFirstScreen(const std::string& program, const std::vector<std::string>& args, int lines) {
  PtyProgram p;
  PtyOptions o;
  o.Args = args;
  ASSERT_TRUE(p.Start(program, o));
  ASSERT_TRUE(p.WaitForRowText(25, "Top= 1/" + std::to_string(lines)));
  EXPECT_EQ(p.RowText(1).substr(0, 6), "Line 1");
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
}

// The program folio puts in front for aarch64 is made for it and fully static: no program
// interpreter, no dynamic section. (With the arm64 C library installed through multiarch, a
// dynamic one would run under the emulator here too, but not on an ARM machine without the
// same libraries.)
TEST(AArch64Reader, TheProgramIsAStaticAArch64Executable) {
  TempDir dir;
  const std::string file = TempDir::Read(PackWithFolio(dir, {"--arch", "aarch64", NumberedText(dir, 3)}));
  ASSERT_GE(file.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr header;
  file.copy(reinterpret_cast<char*>(&header), sizeof header);
  EXPECT_EQ(header.e_machine, EM_AARCH64);
  ASSERT_EQ(header.e_phentsize, sizeof(Elf64_Phdr));
  ASSERT_GT(header.e_phnum, 0);
  for (int i = 0; i < header.e_phnum; ++i) {
    const size_t at = header.e_phoff + size_t(i) * sizeof(Elf64_Phdr);
    ASSERT_LE(at + sizeof(Elf64_Phdr), file.size());
    Elf64_Phdr segment;
    file.copy(reinterpret_cast<char*>(&segment), sizeof segment, at);
    EXPECT_NE(segment.p_type, uint32_t(PT_INTERP)) << "segment " << i;
    EXPECT_NE(segment.p_type, uint32_t(PT_DYNAMIC)) << "segment " << i;
  }
}

TEST(AArch64Reader, ShowsScrollsFindsAndQuitsUnderTheEmulator) {
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 100; ++i) text += (i == 40 ? std::string("The Quick brown fox") : "Line " + std::to_string(i)) + "\n";
  const std::string reader = PackWithFolio(dir, {"--arch", "aarch64", dir.Write("doc.txt", text, 0644)});
  ASSERT_FALSE(reader.empty());
  PtyProgram p;
  PtyOptions o;
  o.Args = {reader};
  ASSERT_TRUE(p.Start(FOLIO_QEMU_AARCH64, o));
  ASSERT_TRUE(p.WaitForRowText(25, "Top= 1/100"));
  EXPECT_EQ(p.RowText(1).substr(0, 6), "Line 1");
  EXPECT_EQ(p.RowText(24).substr(0, 7), "Line 24");
  EXPECT_EQ(p.Cell(1, 1).Bg, 1);   // the packer's text colours, light grey on blue
  EXPECT_EQ(p.Cell(2, 25).Bg, 3);  // and the status line's black on cyan

  p.SendKey(TermKey::Down);
  ASSERT_TRUE(p.WaitUntil([&] { return Position(p) == "2/100"; }, "one line down"));
  EXPECT_EQ(p.RowText(1).substr(0, 6), "Line 2");
  p.SendKey(TermKey::PgDn);
  ASSERT_TRUE(p.WaitUntil([&] { return Position(p) == "26/100"; }, "a page down"));

  p.SendKey(TermKey::Home);
  ASSERT_TRUE(p.WaitUntil([&] { return Position(p) == "1/100"; }, "back to the top"));
  p.Send("f");
  ASSERT_TRUE(p.WaitForRowText(25, "Find : "));
  p.Send("quick");
  p.SendKey(TermKey::Enter);
  ASSERT_TRUE(p.WaitForRowText(25, "40/100"));
  EXPECT_EQ(p.RowText(1).substr(0, 19), "The Quick brown fox");
  ASSERT_TRUE(p.WaitUntil([&] { return p.Cell(5, 1).Fg == 14 && p.Cell(5, 1).Bg == 4; }, "the hit in yellow on red"));

  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  ExpectTerminalGivenBack(p);
}

// The emulator passes signals on to the reader, whose handlers give the terminal back before
// the run ends with the signal.
TEST(AArch64Reader, CtrlCSigtermAndSighupGiveTheTerminalBackUnderTheEmulator) {
  TempDir dir;
  const std::string reader = PackWithFolio(dir, {"--arch", "aarch64", NumberedText(dir, 60)});
  ASSERT_FALSE(reader.empty());
  struct Way {
    const char* Name;
    int Signal;  // 0: Ctrl-C typed
    int Exit;
  };
  const Way ways[] = {{"Ctrl-C", 0, 128 + SIGINT}, {"SIGTERM", SIGTERM, 128 + SIGTERM}, {"SIGHUP", SIGHUP, 128 + SIGHUP}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.Name);
    PtyProgram p;
    PtyOptions o;
    o.Args = {reader};
    ASSERT_TRUE(p.Start(FOLIO_QEMU_AARCH64, o));
    ASSERT_TRUE(p.WaitForRowText(25, "Top= 1/60"));
    EXPECT_TRUE(p.AltScreen());
    if (w.Signal == 0)
      p.Send("\003");
    else
      p.Signal(w.Signal);
    EXPECT_EQ(p.WaitExit(), w.Exit);
    ExpectTerminalGivenBack(p);
  }
}

TEST(AArch64Reader, ItsPipeOutputIsByteForByteTheX86_64Readers) {
  TempDir dir;
  // A catalogue, so that titles come out too, with glyphs of every kind: accented letters,
  // shades and frames, a control byte's symbol.
  const std::vector<std::string> inputs = {
      dir.Write("Caf\xC3\xA9 notes.txt", "caf\xC3\xA9 cr\xC3\xA8me\n\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n", 0644),
      NumberedText(dir, 300, "numbers.txt"),
  };
  std::vector<std::string> x86Args = {"--title", "Both machines"}, armArgs = {"--arch", "aarch64", "--title", "Both machines"};
  x86Args.insert(x86Args.end(), inputs.begin(), inputs.end());
  armArgs.insert(armArgs.end(), inputs.begin(), inputs.end());
  const std::string x86 = PackWithFolio(dir, x86Args, "x86-reader"), arm = PackWithFolio(dir, armArgs, "arm-reader");
  ASSERT_FALSE(x86.empty());
  ASSERT_FALSE(arm.empty());
  const PipeRun fromX86 = RunIntoPipe(dir, Started(X86_64, x86)), fromArm = RunIntoPipe(dir, Started(AArch64, arm));
  EXPECT_EQ(fromX86.Status, 0) << fromX86.Err;
  EXPECT_EQ(fromArm.Status, 0) << fromArm.Err;
  EXPECT_NE(fromX86.Out.find("Line 300\n"), std::string::npos);
  EXPECT_NE(fromX86.Out.find("caf\xC3\xA9 cr\xC3\xA8me"), std::string::npos);
  EXPECT_EQ(fromArm.Out, fromX86.Out);
  EXPECT_EQ(fromArm.Err, "");
}

// Under qemu-user, /proc/self/maps and /proc/self/exe show the guest program, not the
// emulator, so the reader finds its file through them however the emulator was given it.
TEST(AArch64Reader, FindsItsOwnFileUnderTheEmulator) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "bin").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "elsewhere").c_str(), 0755), 0);
  const std::string reader = PackWithFolio(dir, {"--arch", "aarch64", NumberedText(dir, 60)}, "bin/manual");
  ASSERT_FALSE(reader.empty());
  ASSERT_EQ(symlink("../bin/manual", (dir / "elsewhere/link").c_str()), 0);
  {
    SCOPED_TRACE("by its absolute path");
    ExpectFirstScreen(FOLIO_QEMU_AARCH64, {reader}, 60);
  }
  {
    SCOPED_TRACE("through a relative symbolic link, from another directory");
    ExpectFirstScreen("/bin/sh", {"-c", "cd '" + dir.Path + "' && exec " FOLIO_QEMU_AARCH64 " elsewhere/link"}, 60);
  }
  {
    SCOPED_TRACE("by a relative path from where it lies");
    ExpectFirstScreen("/bin/sh", {"-c", "cd '" + dir.Path + "/bin' && exec " FOLIO_QEMU_AARCH64 " ./manual"}, 60);
  }
}

// The damage that mail and downloads do, on a reader of each machine: folio check and list
// say the same of both, and both readers end the same way.
TEST(BothMachines, DamagedFilesEndTheSameWayAndFolioSaysWhichMachine) {
  struct Damage {
    const char* Name;
    int CheckStatus;
    const char* CheckWords;  // in check's output (sound) or its errors
    int ListStatus;
    int ReaderStatus;
    const char* ReaderWords;  // on the reader's standard error; "" for none
  };
  const Damage damages[] = {
      {"sound", 0, ": sound, a single document, for ", 0, 0, ""},
      {"stripped", 1, "lies outside the file", 1, 11, "the file carries no documents"},
      // In a pipe a file that fails its test ends with 7, so that a script does not take it
      // for done.
      {"bytes appended", 1, "the stored sum", 0, 7, "has failed the self-verification test"},
      {"a summed byte changed", 1, "the stored sum", 0, 7, "has failed the self-verification test"},
  };
  for (const Machine* m : {&X86_64, &AArch64}) {
    TempDir dir;
    const std::string sound = PackWithFolio(dir, {"--arch", m->Arch, NumberedText(dir, 60)}, "sound");
    ASSERT_FALSE(sound.empty());
    const std::string bytes = TempDir::Read(sound);
    for (const Damage& d : damages) {
      SCOPED_TRACE(std::string(m->Arch) + ": " + d.Name);
      const std::string file = dir / "damaged";
      const std::string name = d.Name;
      std::string damaged = bytes;
      if (name == "bytes appended") damaged += "\r\n\r\n";
      if (name == "a summed byte changed") damaged[damaged.size() - 20] ^= 0x04;  // in the last block, not the sum
      dir.Write("damaged", damaged, 0755);
      if (name == "stripped") {
        ASSERT_EQ(RunIntoPipe(dir, {m->Strip, file}).Status, 0);
      }

      const FolioRun check = RunFolio({"check", file}, dir.Path);
      EXPECT_EQ(check.Status, d.CheckStatus) << check.Err;
      EXPECT_NE((check.Out + check.Err).find(d.CheckWords), std::string::npos) << check.Out << check.Err;
      if (d.CheckStatus == 0) {
        EXPECT_EQ(check.Out, file + ": sound, a single document, for " + m->Arch + "\n" + file +
                                 ": whole file verified (XXH3-128 of bytes 0 to " +
                                 [&] {
                                   std::string n = std::to_string(bytes.size() - 80);
                                   for (size_t at = n.size(); at > 3; at -= 3) n.insert(at - 3, ",");
                                   return n;
                                 }() +
                                 ")\n");
      }
      const FolioRun list = RunFolio({"list", file}, dir.Path);
      EXPECT_EQ(list.Status, d.ListStatus) << list.Err;
      if (d.ListStatus == 0) {
        EXPECT_NE(list.Out.find(std::string(" bytes, for ") + m->Arch + "\n"), std::string::npos) << list.Out;
      }

      const PipeRun run = RunIntoPipe(dir, Started(*m, file));
      EXPECT_EQ(run.Status, d.ReaderStatus) << run.Err;
      if (d.ReaderWords[0] == '\0') {
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out.substr(0, 14), "Line 1\nLine 2\n");
      } else {
        EXPECT_NE(run.Err.find(d.ReaderWords), std::string::npos) << run.Err;
        EXPECT_EQ(run.Out, "");
      }
    }
  }
}

}  // namespace
