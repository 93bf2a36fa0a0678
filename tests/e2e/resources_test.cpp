// The real reader over a long run: all 250 documents of 790 lines of the largest catalogue
// opened and left in turn, in a pseudo-terminal. Its open files stay the same throughout, and
// it ends with exit code 0 (in the sanitizer build LeakSanitizer runs as it ends, and a leak
// would change that code).
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/crafted_reader.h"
#include "tests/e2e/pty_harness.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int Documents = 250, Lines = 790;

// The files a process holds open, by what they are ("/path", "/dev/pts/3", "pipe:[...]").
std::vector<std::string> OpenFilesOf(pid_t pid) {
  std::vector<std::string> files;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = opendir(fds.c_str());
  if (d == nullptr) return files;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    char target[4096];
    const ssize_t n = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
    files.push_back(std::string(e->d_name) + " " + (n > 0 ? std::string(target, static_cast<size_t>(n)) : "?"));
  }
  closedir(d);
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ResourcesEndToEnd, EveryDocumentOfTheLargestCatalogueOpensAndTheFilesStayTheSame) {
  std::vector<TestDocument> docs(Documents);
  for (int i = 0; i < Documents; ++i) {
    docs[i].Title = "Document " + std::to_string(i + 1);
    docs[i].Lines = NumberedLines(Lines, "Doc " + std::to_string(i + 1) + " line ");
  }
  TempDir dir;
  const std::string file = dir.Write("shelf", CraftedCatalogue(FOLIO_READER_PROGRAM, TestCatalogue(), docs));
  PtyProgram p;
  ASSERT_TRUE(p.Start(file));
  ASSERT_TRUE(p.WaitForText("Esc to Quit"));
  const std::vector<std::string> inMenu = OpenFilesOf(p.Pid());
  ASSERT_FALSE(inMenu.empty());
  for (int i = 1; i <= Documents; ++i) {
    SCOPED_TRACE("document " + std::to_string(i));
    p.SendKey(TermKey::Enter);
    ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(1).rfind("Doc " + std::to_string(i) + " line 1 ", 0) == 0 &&
                                         p.RowText(25).find("Top= 1/790") != std::string::npos; },
                            "the document's first screen"));
    if (i == 1 || i == Documents) {
      EXPECT_EQ(OpenFilesOf(p.Pid()), inMenu);
    }
    p.Send("q");
    ASSERT_TRUE(p.WaitForText("Esc to Quit"));
    p.SendKey(TermKey::Down);
  }
  EXPECT_EQ(OpenFilesOf(p.Pid()), inMenu);
  p.SendKey(TermKey::Esc);
  EXPECT_EQ(p.WaitExit(30000), 0);
}

}  // namespace
