// The output file name check: wildcards, existing entries, the probe that leaves nothing
// behind, and the names whose file cannot be made.
#include "prompts/output_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/grid.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "tests/support/grid_text.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;
const Text WildcardMessage = "Wild cards are not supported.";

// The tests use relative names, so each one runs with a temporary directory as its working
// directory. That directory belongs to the whole process, and TearDown puts it back while dir
// still exists.
class OutputNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    ActiveDevice = &dev;
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path);
  }
  void TearDown() override { std::filesystem::current_path(home); }

  Names Entries() const {
    Names names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path)) names.push_back(e.path().filename());
    // A directory iterator gives entries in no fixed order; sorting lets tests compare whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The message row of the screen shown while the message waited for its key.
  Text MessageRow() const { return RowText(19, dev.Shown.at(0)); }

  TempDir dir;
  ScriptedDevice dev;
  std::filesystem::path home;
};

TEST_F(OutputNameTest, AWildcardAnywhereIsRefusedWithItsMessageAndNothingIsMade) {
  // "a*", "ab?" and "a?c" would match this file, so the refusal must not depend on whether a
  // pattern finds something.
  dir.Write("abc", "x");
  // Linux would take every one of these as a file name.
  const char* names[] = {"*", "?", "a*", "*.txt", "ab?", "a?c", "name.tx?", "x*y?z"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    dev.Shown.clear();
    // One key closes one message. A second message would find the script empty, and the cleared
    // Shown makes the counts below those of a single call.
    dev.Add(Key(13));
    EXPECT_TRUE(HasWildcards(name));
    ASSERT_EQ(dev.Shown.size(), 1u);
    // The message has 29 characters, so it is centred at offset (80 - 29) / 2 = 25.
    EXPECT_EQ(MessageRow().substr(25, 29), WildcardMessage);
    dev.Shown.clear();
    dev.Add(Key(13));
    EXPECT_FALSE(CheckOutputName(name));
    ASSERT_EQ(dev.Shown.size(), 1u);  // the one message, not a second
    EXPECT_EQ(MessageRow().substr(25, 29), WildcardMessage);
    EXPECT_EQ(Entries(), Names{"abc"});
  }
}

TEST_F(OutputNameTest, ANameWithoutWildcardsPassesTheWildcardTestSilently) {
  // An empty script: a message would wait for a key and fail the test.
  for (const char* name : {"plain.txt", "a.b.c", "with space", "dir/x", "[x]"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(HasWildcards(name));
  }
  EXPECT_EQ(dev.Presents, 0);
}

TEST_F(OutputNameTest, AnExistingFileIsAcceptedAndNotTouched) {
  dir.Write("notes.txt", "keep me\r\n", 0640);
  // A time a year back makes any write show; with a fresh file, a rewrite could fall too close to
  // the first time to be told apart.
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  std::filesystem::last_write_time("notes.txt", longAgo);
  EXPECT_TRUE(CheckOutputName("notes.txt"));
  EXPECT_EQ(std::filesystem::last_write_time("notes.txt"), longAgo);
  struct stat st;
  ASSERT_EQ(stat("notes.txt", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(TempDir::Read("notes.txt"), "keep me\r\n");
  EXPECT_EQ(dev.Presents, 0);
}

TEST_F(OutputNameTest, AnExistingDirectoryReadOnlyFileOrDanglingLinkIsAccepted) {
  ASSERT_EQ(mkdir("folder", 0755), 0);
  dir.Write("locked.txt", "kept", 0444);
  // The link exists but its target does not. Opening it to create a file would make "nowhere",
  // which the list of entries below would show.
  ASSERT_EQ(symlink("nowhere", "dangling"), 0);
  for (const char* name : {"folder", "locked.txt", "dangling"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(CheckOutputName(name));
  }
  EXPECT_EQ(Entries(), (Names{"dangling", "folder", "locked.txt"}));
  EXPECT_EQ(TempDir::Read("locked.txt"), "kept");
  EXPECT_EQ(dev.Presents, 0);
}

TEST_F(OutputNameTest, ANewNameInAWritableDirectoryIsAcceptedAndLeavesNoFile) {
  ASSERT_EQ(mkdir("sub", 0755), 0);
  for (const char* name : {"new.txt", "sub/new.txt", "  spaced  "}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(CheckOutputName(name));
    EXPECT_FALSE(FileExists(name));
  }
  // The whole listing also catches a file left under a changed name, such as "  spaced  " without
  // its spaces, which the test by name would miss.
  EXPECT_EQ(Entries(), Names{"sub"});
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path + "/sub"));
  EXPECT_EQ(dev.Presents, 0);
}

TEST_F(OutputNameTest, ANameInAMissingDirectoryIsIllegalAndSaysSo) {
  // The key has to be queued before the call, because the message waits for it inside
  // CheckOutputName.
  dev.Add(Key(13));
  EXPECT_FALSE(CheckOutputName("nodir/x.txt"));
  const Text message = "Illegal file name nodir/x.txt";
  ASSERT_EQ(dev.Shown.size(), 1u);
  EXPECT_EQ(MessageRow().substr((80 - message.size()) / 2, message.size()), message);
  // The missing directory is not made either.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(OutputNameTest, TheMessageForA16CharacterNameStartsInColumn24) {
  const Text name = "missing/abcdefgh";  // 16 characters
  ASSERT_EQ(name.size(), 16u);
  dev.Add(Key(13));
  EXPECT_FALSE(CheckOutputName(name));
  // The 18 characters before the name and its 16 make 34, so the text starts at offset (80 - 34) /
  // 2 = 23, column 24, and ends at offset 56 with a blank on either side.
  const Text row = MessageRow();
  EXPECT_EQ(row.substr(22, 1), " ");
  EXPECT_EQ(row.substr(23, 34), "Illegal file name missing/abcdefgh");
  EXPECT_EQ(row.substr(57, 1), " ");
  EXPECT_EQ(RowAttr(19, 2, 79, dev.Shown[0]), MakeAttr(14, 4));
}

TEST_F(OutputNameTest, ANameThatIsAFileInsteadOfADirectoryIsIllegal) {
  // Here the first part of the path exists but is a file, so nothing can be made below it, and the
  // check must leave that file as it was.
  dir.Write("plain", "x");
  dev.Add(Key(13));
  EXPECT_FALSE(CheckOutputName("plain/x.txt"));
  EXPECT_EQ(Entries(), Names{"plain"});
  EXPECT_EQ(TempDir::Read("plain"), "x");
}

}  // namespace
