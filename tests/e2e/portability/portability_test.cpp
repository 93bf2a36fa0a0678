// A reader file runs wherever it is sent: in a root file system that holds nothing but the
// file itself, one terminfo entry and /proc, and in the root of an older Debian release with
// its older C library. Each root is entered in a user and mount namespace of the test's own
// (unshare -rm, then chroot), and the reader's first screen is read there through libvterm.
#include <elf.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/packed_reader.h"
#include "tests/e2e/pty_harness.h"
#include "tests/support/temp_dir.h"

namespace {

// Whether the program is one static executable: an ELF file with no program interpreter and
// no dynamic section.
bool IsStaticProgram(const std::string& path) {
  const std::string bytes = TempDir::Read(path);
  if (bytes.size() < sizeof(Elf64_Ehdr) || bytes.compare(0, 4, ELFMAG) != 0) return false;
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  for (int i = 0; i < header.e_phnum; ++i) {
    const size_t at = header.e_phoff + static_cast<size_t>(i) * header.e_phentsize;
    if (at + sizeof(Elf64_Phdr) > bytes.size()) return false;
    Elf64_Phdr ph;
    std::memcpy(&ph, bytes.data() + at, sizeof ph);
    if (ph.p_type == PT_INTERP || ph.p_type == PT_DYNAMIC) return false;
  }
  return true;
}

// Whether a test that cannot run here fails (under CI, whose machines can) or is skipped.
bool Required() {
  const char* ci = getenv("CI");
  return ci != nullptr && *ci != '\0';
}

int RunProgram(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  std::vector<std::string> copy = words;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// unshare's words that run the program (a path inside the root) with the root as its root
// directory and the machine's /proc inside it.
std::vector<std::string> InRoot(const std::string& root, const std::string& program) {
  return {"-rm", "--", "/bin/sh", "-c", "mount --rbind /proc \"$0/proc\" && exec /usr/sbin/chroot \"$0\" \"$1\"", root,
          program};
}

// Whether this machine lets a test enter a root so.
bool RootsAllowed(const std::string& root) {
  std::vector<std::string> words = {"/usr/bin/unshare"};
  for (const std::string& w : InRoot(root, "/nonexistent")) words.push_back(w);
  words[5] = "mount --rbind /proc \"$0/proc\"";
  return access("/usr/bin/unshare", X_OK) == 0 && access("/usr/sbin/chroot", X_OK) == 0 && RunProgram(words) == 0;
}

// The compiled terminfo entry of the machine for this terminal, or "".
std::string TerminfoEntry(const std::string& term) {
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo"}) {
    const std::string path = std::string(dir) + "/" + term[0] + "/" + term;
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return "";
}

void MakeDirectories(const std::string& path) {
  for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at) mkdir(path.substr(0, at).c_str(), 0755);
  mkdir(path.c_str(), 0755);
}

// The reader of 60 numbered lines, packed by folio, in the file `inside` of the root; starts
// it there and waits for its first screen.
void ExpectFirstScreenIn(const std::string& root, const std::string& inside, const TempDir& dir) {
  const std::string file = PackWithFolio(dir, {"--stub", FOLIO_STATIC_READER_PROGRAM, NumberedText(dir, 60)});
  ASSERT_FALSE(file.empty());
  ASSERT_TRUE(IsStaticProgram(file)) << "the reader file is no static program";
  const std::string target = root + inside;
  ASSERT_EQ(RunProgram({"/bin/cp", file, target}), 0);
  PtyProgram p;
  PtyOptions o;
  o.Args = InRoot(root, inside);
  ASSERT_TRUE(p.Start("/usr/bin/unshare", o));
  ASSERT_TRUE(p.WaitForRowText(25, "Top= 1/60"));
  EXPECT_EQ(p.RowText(1).substr(0, 7), "Line 1 ");
  // The terminal's description was read inside the root: its colours are the record's.
  EXPECT_EQ(p.Cell(1, 1).Fg, 7);
  EXPECT_EQ(p.Cell(1, 1).Bg, 1);
  EXPECT_TRUE(p.AltScreen());
  p.SendKey(TermKey::PgDn);
  ASSERT_TRUE(p.WaitForRowText(25, "Top= 25/60"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
  unlink(target.c_str());
}

TEST(Portability, TheReaderRunsInARootOfNothingButItselfATerminfoEntryAndProc) {
  ASSERT_TRUE(IsStaticProgram(FOLIO_STATIC_READER_PROGRAM)) << FOLIO_STATIC_READER_PROGRAM << " is no static program";
  TempDir dir;
  const std::string root = dir.Path + "/root";
  // The entry where other systems than Debian keep theirs.
  const std::string entry = TerminfoEntry("xterm-256color");
  ASSERT_FALSE(entry.empty()) << "no terminfo entry for xterm-256color on this machine";
  MakeDirectories(root + "/proc");
  MakeDirectories(root + "/usr/lib/terminfo/x");
  ASSERT_EQ(RunProgram({"/bin/cp", entry, root + "/usr/lib/terminfo/x/xterm-256color"}), 0);
  if (!RootsAllowed(root)) {
    if (Required()) FAIL() << "under CI this machine must let a test make a user namespace (unshare -rm) and chroot";
    GTEST_SKIP() << "this machine does not let a test make a user namespace (unshare -rm) and chroot";
  }
  ExpectFirstScreenIn(root, "/reader", dir);
}

TEST(Portability, TheReaderRunsInADebian11Root) {
  ASSERT_TRUE(IsStaticProgram(FOLIO_STATIC_READER_PROGRAM)) << FOLIO_STATIC_READER_PROGRAM << " is no static program";
  // The root that scripts/debian_root.sh makes and keeps, from this machine's Debian mirror.
  const std::string root = std::string(FOLIO_SOURCE_DIR) + "/build/debian-roots/bullseye";
  if (access((root + "/bin/bash").c_str(), X_OK) != 0) {
    std::cout << "making the Debian 11 root with scripts/debian_root.sh (debootstrap --variant=minbase)" << std::endl;
    const int made = RunProgram({"/bin/bash", std::string(FOLIO_SOURCE_DIR) + "/scripts/debian_root.sh", "bullseye", "true"});
    if (made != 0 || access((root + "/bin/bash").c_str(), X_OK) != 0) {
      if (Required()) FAIL() << "no Debian 11 root could be made in " << root;
      GTEST_SKIP() << "no Debian 11 root could be made here (debootstrap, root rights and the mirror are needed); "
                      "the reader was not tried on Debian 11";
    }
  }
  const std::string release = TempDir::Read(root + "/etc/debian_version");
  ASSERT_EQ(release.compare(0, 3, "11."), 0) << "the root is Debian " << release;
  // Its C library is older than the one the reader was built with.
  EXPECT_EQ(access((root + "/lib/x86_64-linux-gnu/libc-2.31.so").c_str(), R_OK), 0) << "no glibc 2.31 in the root";
  std::cout << "in a Debian " << release.substr(0, release.find('\n')) << " root (glibc 2.31): " << root << std::endl;
  if (!RootsAllowed(root)) {
    if (Required()) FAIL() << "under CI this machine must let a test make a user namespace (unshare -rm) and chroot";
    GTEST_SKIP() << "this machine does not let a test make a user namespace (unshare -rm) and chroot";
  }
  TempDir dir;
  ExpectFirstScreenIn(root, "/tmp/folio-portability-reader", dir);
}

}  // namespace
