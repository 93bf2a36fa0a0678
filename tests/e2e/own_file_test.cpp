// The reader finds its own file however it was started: through a symbolic link, through PATH
// from another directory, under another name, through the dynamic loader (where
// /proc/self/exe names the loader, not the reader). Where it cannot, it says so plainly.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The program interpreter (the dynamic loader) named in an ELF file; "" for none.
std::string InterpreterOf(const std::string& path) {
  const std::string bytes = TempDir::Read(path);
  if (bytes.size() < sizeof(Elf64_Ehdr) || bytes.compare(0, 4, ELFMAG) != 0 || bytes[EI_CLASS] != ELFCLASS64) return "";
  Elf64_Ehdr header;
  bytes.copy(reinterpret_cast<char*>(&header), sizeof header);
  for (int i = 0; i < header.e_phnum; ++i) {
    const size_t at = header.e_phoff + size_t(i) * header.e_phentsize;
    if (at + sizeof(Elf64_Phdr) > bytes.size()) return "";
    Elf64_Phdr segment;
    bytes.copy(reinterpret_cast<char*>(&segment), sizeof segment, at);
    if (segment.p_type != PT_INTERP || segment.p_offset + segment.p_filesz > bytes.size()) continue;
    return std::string(bytes.c_str() + segment.p_offset);
  }
  return "";
}

class OwnFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir((dir.Path + "/bin").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir.Path + "/elsewhere").c_str(), 0755), 0);
    reader = PackWithFolio(dir, {NumberedText(dir, 60)}, "bin/manual");
    ASSERT_FALSE(reader.empty());
  }
  // Runs the program with the arguments and expects the document's first screen, then q.
  void ExpectTheDocument(const std::string& program, const std::vector<std::string>& args = {}) {
    PtyProgram p;
    PtyOptions o;
    o.Args = args;
    ASSERT_TRUE(p.Start(program, o));
    ASSERT_TRUE(p.WaitForRowText(25, "Top= 1/60"));
    EXPECT_EQ(p.RowText(1).substr(0, 6), "Line 1");
    p.Send("q");
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
  }
  // The same through the shell's command line.
  void ExpectTheDocumentFromShell(const std::string& command) { ExpectTheDocument("/bin/sh", {"-c", command}); }

  TempDir dir;
  std::string reader;
};

TEST_F(OwnFile, ThroughSymbolicLinks) {
  const std::string absolute = dir.Path + "/elsewhere/absolute-link", relative = dir.Path + "/elsewhere/relative-link";
  ASSERT_EQ(symlink(reader.c_str(), absolute.c_str()), 0);
  ASSERT_EQ(symlink("../bin/manual", relative.c_str()), 0);
  const std::string chained = dir.Path + "/chained-link";
  ASSERT_EQ(symlink(relative.c_str(), chained.c_str()), 0);
  for (const std::string& link : {absolute, relative, chained}) {
    SCOPED_TRACE(link);
    ExpectTheDocument(link);
  }
}

TEST_F(OwnFile, ThroughPathFromAnotherDirectory) {
  ExpectTheDocumentFromShell("cd " + Quoted(dir.Path + "/elsewhere") + " && PATH=" + Quoted(dir.Path + "/bin") +
                             ":\"$PATH\" exec manual");
  // And by a relative path from where it lies.
  ExpectTheDocumentFromShell("cd " + Quoted(dir.Path + "/bin") + " && exec ./manual");
}

TEST_F(OwnFile, RenamedAndHardLinked) {
  const std::vector<std::string> names = {"renamed", "a name with spaces", "manual.v2.exe", "trailing space ",
                                          "\xc3\xa9t\xc3\xa9"};
  std::string previous = reader;
  for (const std::string& name : names) {
    SCOPED_TRACE("'" + name + "'");
    const std::string renamed = dir.Path + "/bin/" + name;
    ASSERT_EQ(rename(previous.c_str(), renamed.c_str()), 0);
    ExpectTheDocument(renamed);
    previous = renamed;
  }
  const std::string linked = dir.Path + "/elsewhere/hard-link";
  ASSERT_EQ(link(previous.c_str(), linked.c_str()), 0);
  ExpectTheDocument(linked);
}

TEST_F(OwnFile, ANameThatDiffersOnlyInATrailingSpaceIsNotTakenForAnother) {
  // "manual " and "manual" side by side, with different documents: each reads its own.
  const std::string spaced = dir.Path + "/bin/manual ";
  ASSERT_EQ(rename(reader.c_str(), spaced.c_str()), 0);
  const std::string other = PackWithFolio(dir, {NumberedText(dir, 7, "other.txt")}, "bin/manual");
  ASSERT_FALSE(other.empty());
  ExpectTheDocument(spaced);
}

TEST_F(OwnFile, ThroughTheDynamicLoader) {
  const std::string loader = InterpreterOf(reader);
  if (loader.empty() || access(loader.c_str(), X_OK) != 0) GTEST_SKIP() << "the reader names no usable loader";
  ExpectTheDocument(loader, {reader});
  // With a relative path, from the reader's directory.
  ExpectTheDocumentFromShell("cd " + Quoted(dir.Path + "/bin") + " && exec " + Quoted(loader) + " ./manual");
  // Through a link, from elsewhere.
  const std::string link = dir.Path + "/elsewhere/link";
  ASSERT_EQ(symlink(reader.c_str(), link.c_str()), 0);
  ExpectTheDocumentFromShell("cd " + Quoted(dir.Path + "/elsewhere") + " && exec " + Quoted(loader) + " ./link");
}

TEST_F(OwnFile, AReaderWhoseFileIsGoneBeforeItLooksSaysSoAndEndsWithErrorTwo) {
  // The shell holds the file open, removes it and runs what it holds: the running program's
  // file has no name any more.
  PtyProgram p;
  PtyOptions o;
  o.Args = {"-c", "exec 3<" + Quoted(reader) + " && rm " + Quoted(reader) + " && exec /proc/self/fd/3"};
  ASSERT_TRUE(p.Start("/bin/sh", o));
  EXPECT_EQ(p.WaitExit(), 2);
  EXPECT_NE(p.Output().find("Error 2: "), std::string::npos) << p.Output();
  EXPECT_NE(p.Output().find(dir.Path + "/bin/manual"), std::string::npos) << p.Output();
  EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
  EXPECT_FALSE(p.AltScreen());
}

}  // namespace
