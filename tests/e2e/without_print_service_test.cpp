// The real reader on a machine without the print service's library: run in a mount namespace
// of its own where libcups.so.2 is an empty file, beside a private cupsd whose ready default
// queue it would otherwise print to. It starts, shows its document, finds no queue ready and
// prints to a file.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/cups_service.h"
#include "tests/support/printed_lines.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"

namespace {

// The file the dynamic loader finds for the library's name, or "".
std::string LibraryFile(const char* name) {
  void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) return "";
  link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return "";
  char path[PATH_MAX];
  return realpath(map->l_name, path) != nullptr ? path : "";
}

// unshare's words that run the program where the library is an empty file, which the loader
// refuses.
std::vector<std::string> WithoutLibrary(const std::string& program, const std::string& library) {
  return {"-rm", "--", "/bin/sh", "-c", "mount --bind /dev/null \"$1\" && exec \"$0\"", program, library};
}

// Whether this machine lets a test make such a namespace.
bool NamespacesAllowed(const std::string& library) {
  std::vector<std::string> words = {"/usr/bin/unshare"};
  for (const std::string& w : WithoutLibrary("/bin/true", library)) words.push_back(w);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ReaderWithoutPrintService : public ::testing::Test {
 protected:
  void SetUp() override {
    Library = LibraryFile("libcups.so.2");
    if (Library.empty()) GTEST_SKIP() << "libcups.so.2 is not installed here, so there is nothing to take away";
    if (access("/usr/bin/unshare", X_OK) != 0 || !NamespacesAllowed(Library))
      GTEST_SKIP() << "this machine does not let a test hide a library in a mount namespace (unshare -rm)";
    if (!Service.Start({{"paper", false, true, true}})) return MissingPrintService(Service);
    Service.UseInThisProcess();
  }
  // Starts a reader of 60 numbered lines without the library, with this printer setting.
  bool StartReader(const std::string& printer) {
    const std::string file = PackWithFolio(Dir, {NumberedText(Dir, 60)});
    if (file.empty()) return false;
    PtyOptions options;
    options.Args = WithoutLibrary(file, Library);
    options.Env = Service.ClientEnvironment();
    options.Env.push_back("FOLIO_PRINTER=" + printer);
    return Reader.Start("/usr/bin/unshare", options) && Reader.WaitForText("Top= 1/60");
  }

  SavedEnvironment SavedHome{"HOME"};
  std::string Library;
  CupsService Service;
  TempDir Dir;
  PtyProgram Reader;
};

TEST_F(ReaderWithoutPrintService, ItStartsAndFindsNoQueueReady) {
  ASSERT_TRUE(StartReader("cups:paper")) << Reader.ScreenText();
  EXPECT_TRUE(Reader.WaitForRowText(1, "Line 1"));
  Reader.Send("p");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Printer not ready"));
  Reader.Send(" ");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Line 19"));
  Reader.SendAlt('p');
  ASSERT_TRUE(Reader.WaitForRowText(19, "Printer not ready"));
  Reader.Send(" ");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Line 19"));
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
  EXPECT_EQ(Service.ReceivedDocuments(), 0u);
}

TEST_F(ReaderWithoutPrintService, ItPrintsToAFile) {
  const std::string paper = Dir.Path + "/paper.prn";
  ASSERT_TRUE(StartReader(paper)) << Reader.ScreenText();
  Reader.Send("p");
  ASSERT_TRUE(Reader.WaitUntil([&] { return TempDir::Read(paper) == LineBytes(1, 24) + FormFeed; },
                               "the screen's lines in the file"))
      << TempDir::Read(paper);
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
}

}  // namespace
