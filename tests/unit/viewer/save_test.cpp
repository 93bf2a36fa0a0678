// Saving the document to a file: the prompt and its echo, the text written (UTF-8, LF), the
// names that are refused, each kind of file a name can lead to with its outcome, and an
// earlier file that survives a save that cannot be finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include <string>
#include <vector>

#include "screen/grid.h"
#include "runtime/run_error.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "tests/support/grid_text.h"
#include "tests/support/mounted_dir.h"
#include "tests/support/reader_file.h"
#include "tests/unit/viewer/output_fixture.h"
#include "viewer/viewer.h"

namespace {

using SaveTest = OutputTest;
using Names = std::vector<std::string>;

// The name typed at the prompt, then Enter.
std::vector<ScriptStep> Answer(const std::string& name) {
  std::vector<ScriptStep> steps = Typed(name);
  steps.push_back(Key(13));
  return steps;
}

// The name of a file that exists, Enter, and Y to the question whether to replace it.
std::vector<ScriptStep> Replacing(const std::string& name) {
  std::vector<ScriptStep> steps = Answer(name);
  steps.push_back(Key('y'));
  return steps;
}

// The notice of a save stands on row 19 until the next key, which it leaves unread: the
// key is read here, as the viewer would read it.
void ExpectSavedNotice(ScriptedDevice& dev, const Text& name) {
  const Text notice = "Saved " + name;
  ASSERT_FALSE(dev.Shown.empty());
  const Text row = RowText(19, dev.Shown.back());
  if (notice.size() >= 80) {
    EXPECT_EQ(row, notice.substr(0, 80));
  } else {
    EXPECT_EQ(row.substr((80 - notice.size()) / 2, notice.size()), notice);
  }
  ASSERT_EQ(dev.StepsLeft(), 1u) << "the notice took its key, or waited for none";
  dev.ReadEvent();
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What must not change about the file that a name leads to: the save writes its text and
// leaves it the same file.
struct FileIdentity {
  bool Exists;
  ino_t Inode;
  mode_t Mode;
  uid_t Owner;
  gid_t Group;
  nlink_t Links;
  std::string Attributes;  // every extended attribute, names and values (ACLs among them)
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return FileIdentity{false, 0, 0, 0, 0, 0, ""};
  std::string attributes;
  char names[4096];
  const ssize_t size = listxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t n = getxattr(path.c_str(), names + at, value, sizeof value);
    attributes += std::string(names + at) + "=" + std::string(value, n < 0 ? 0 : static_cast<size_t>(n)) + ";";
  }
  return FileIdentity{true, st.st_ino, st.st_mode & 07777, st.st_uid, st.st_gid, st.st_nlink, attributes};
}

bool IsRoot() { return geteuid() == 0; }

const std::string Earlier = "the earlier text, longer than the new one\n";

void ExpectNewText(const std::string& path) { EXPECT_EQ(TempDir::Read(path), "new\n") << path; }

TEST_F(SaveTest, TheDocumentIsSavedAsItsLinesEachEndedByLfAndNothingElse) {
  UseLines({"A", "", "BC"});
  dev.Add(Answer("out.txt"));
  dev.Add(Key(' '));
  SaveToDisk();
  ExpectSavedNotice(dev, "out.txt");
  EXPECT_EQ(TempDir::Read("out.txt"), std::string("\x41\x0a\x0a\x42\x43\x0a"));
  // Nothing else left in the directory: no temporary file.
  EXPECT_EQ(Entries(), Names{"out.txt"});
}

TEST_F(SaveTest, AnEmptyDocumentGivesAnEmptyFile) {
  UseLines({});
  dev.Add(Answer("empty.txt"));
  dev.Add(Key(' '));
  SaveToDisk();
  ExpectSavedNotice(dev, "empty.txt");
  EXPECT_EQ(Entries(), Names{"empty.txt"});
  EXPECT_EQ(TempDir::Read("empty.txt"), "");
}

TEST_F(SaveTest, ALineOf81CharactersIsSavedWholeAndEachByteAsTheGlyphTheScreenShows) {
  const std::string longest = std::string(80, '-') + "|";
  // Shade, block, smiley, house, the tab's circle, a space, x, the accented e, and a space.
  const std::string odd = "\xb0\xdb\x01\x7f\t x\x82 ";
  UseLines({longest, odd});
  dev.Add(Answer("long.txt"));
  dev.Add(Key(' '));
  SaveToDisk();
  ExpectSavedNotice(dev, "long.txt");
  EXPECT_EQ(TempDir::Read("long.txt"), longest + "\n" + "\u2591\u2588\u263a\u2302\u25cb x\u00e9 \n");
}

TEST_F(SaveTest, ANameTypedInCodePage437IsStoredInUtf8) {
  UseLines({"A"});
  dev.Add(Answer("\x82t\x82.txt"));  // "été.txt" as the screen has it
  dev.Add(Key(' '));
  SaveToDisk();
  ExpectSavedNotice(dev, "\x82t\x82.txt");
  EXPECT_EQ(Entries(), Names{"\u00e9t\u00e9.txt"});
}

TEST_F(SaveTest, ThePromptStandsOnRow20AndTheNameEchoesFromColumn11InTheStatusColours) {
  UseLines({"A"});
  FillScreen();
  HideCursor();
  const Text before = GridText(Screen);
  const Text row20 = RowText(20);
  dev.Add(Answer("w"));
  dev.Add(Key(' '));
  SaveToDisk();
  ExpectSavedNotice(dev, "w");
  ASSERT_EQ(dev.Shown.size(), 3u);  // before the first key, before Enter, the notice
  const ScreenGrid& prompt = dev.Shown[0];
  EXPECT_EQ(RowText(20, prompt), "Filename :" + Text(15, ' ') + row20.substr(25));
  EXPECT_EQ(RowAttr(20, 1, 25, prompt), MakeAttr(0, 3));
  EXPECT_EQ(prompt.Cursor.Col, 11);
  EXPECT_EQ(prompt.Cursor.Row, 20);
  EXPECT_FALSE(prompt.Cursor.Visible);
  const ScreenGrid& echoed = dev.Shown[1];
  EXPECT_EQ(RowText(20, echoed).substr(0, 12), "Filename :w ");
  EXPECT_EQ(echoed.Cells[19][10].Attr, MakeAttr(0, 3));
  // The popup closed: the screen and the hidden cursor are as they were.
  EXPECT_EQ(GridText(Screen), before);
  EXPECT_FALSE(Screen.Cursor.Visible);
  EXPECT_EQ(TempDir::Read("w"), "A\n");
}

TEST_F(SaveTest, EnterAloneDoesNothing) {
  UseLines({"A"});
  FillScreen();
  const Text before = GridText(Screen);
  dev.Add(Key(13));
  SaveToDisk();
  EXPECT_EQ(dev.Shown.size(), 1u);  // no message waited for
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(GridText(Screen), before);
}

struct LongNameCase {
  const char* Kind;
  std::string Typed;
  std::string Cut;  // the name of its first 16 characters, which holds another file
};

TEST_F(SaveTest, ALongNameIsTakenWholeAndNeverSavesOverTheFileOfItsFirst16Characters) {
  // Four directories of 200 characters: a path of over 800, far past any DOS name.
  std::string deep;
  for (int i = 0; i < 4; ++i) deep += std::string(200, static_cast<char>('p' + i)) + "/";
  const LongNameCase cases[] = {
      {"a long name", "notes-2024-final-version.txt", "notes-2024-final"},
      {"a name in a directory", "out/saved-zstd-readme.txt", "out/saved-zstd-r"},
      {"a path of 800 characters", deep + "x.txt", deep.substr(0, 16)},
  };
  UseLines({"A"});
  ASSERT_EQ(mkdir("out", 0755), 0);
  std::string made;
  for (int i = 0; i < 4; ++i) {
    made += std::string(200, static_cast<char>('p' + i)) + "/";
    ASSERT_EQ(mkdir(made.c_str(), 0755), 0);
  }
  for (const LongNameCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    const bool cutIsFile = c.Cut.back() != '/' && !std::filesystem::is_directory(c.Cut);
    if (cutIsFile) dir.Write(c.Cut, Earlier, 0644);
    dev.Shown.clear();
    dev.Add(Answer(c.Typed));
    dev.Add(Key(' '));
    SaveToDisk();
    ExpectSavedNotice(dev, c.Typed);
    EXPECT_EQ(TempDir::Read(c.Typed), "A\n");
    if (cutIsFile) {
      EXPECT_EQ(TempDir::Read(c.Cut), Earlier);
    }
  }
}

TEST_F(SaveTest, ANameLongerThanTheRowEchoesItsTailOnRow20AndTheEchoPastThePopupStays) {
  UseLines({"A"});
  FillScreen();
  const ScreenGrid before = Screen;
  std::string name;
  for (int i = 0; i < 100; ++i) name += static_cast<char>('a' + i % 26);
  std::vector<ScriptStep> steps = Typed(name);
  steps.push_back(Key(8));  // Backspace: the tail moves back by one
  steps.push_back(Key(13));
  dev.Add(steps);
  dev.Add(Key(' '));
  SaveToDisk();
  const std::string saved = name.substr(0, 99);
  ExpectSavedNotice(dev, saved);
  // dev.Shown: one grid before each key; [100] shows all 100 typed, [101] after Backspace.
  ASSERT_GE(dev.Shown.size(), 102u);
  EXPECT_EQ(RowText(20, dev.Shown[100]).substr(10), name.substr(30));
  EXPECT_EQ(RowText(20, dev.Shown[101]).substr(10), saved.substr(29));
  EXPECT_EQ(RowText(20, dev.Shown[101]).substr(0, 10), "Filename :");
  // The echo never runs onto the next rows.
  for (int row : {19, 21, 22})
    EXPECT_EQ(RowText(row, dev.Shown[100]), RowText(row, before)) << row;
  // Columns 1 to 25 are restored; the echo in 26 to 80 stays until the page is redrawn.
  EXPECT_EQ(RowText(20).substr(0, 25), RowText(20, before).substr(0, 25));
  EXPECT_EQ(RowText(20).substr(25), saved.substr(29 + 15));
  EXPECT_EQ(TempDir::Read(saved), "A\n");
}

struct AnswerCase {
  const char* Kind;
  ScriptStep Answer;
  bool Replaces;
};

TEST_F(SaveTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysY) {
  const AnswerCase cases[] = {
      {"Y", Key('Y'), true},           {"y", Key('y'), true},
      {"N", Key('N'), false},          {"n", Key('n'), false},
      {"Esc", Key(27), false},         {"Enter", Key(13), false},
      {"another letter", Key('x'), false}, {"a typed \x82", TypedChar(0x82), false},
      {"the left button", Press(LeftButton), false},
  };
  UseLines({"new"});
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    dir.Write("keep.txt", Earlier, 0640);
    const FileIdentity before = IdentityOf("keep.txt");
    FillScreen();
    const Text screenBefore = GridText(Screen);
    dev.Shown.clear();
    dev.Add(Answer("keep.txt"));
    dev.Add(c.Answer);
    if (c.Replaces) dev.Add(Key(' '));
    SaveToDisk();
    const Text question = "keep.txt exists. Replace it? (Y/N)";
    ASSERT_GE(dev.Shown.size(), 2u);
    const ScreenGrid& asked = dev.Shown[c.Replaces ? dev.Shown.size() - 2 : dev.Shown.size() - 1];
    EXPECT_EQ(RowText(19, asked).substr((80 - question.size()) / 2, question.size()), question);
    EXPECT_EQ(RowAttr(19, 1, 80, asked), MakeAttr(14, 4));
    if (c.Replaces) {
      ExpectSavedNotice(dev, "keep.txt");
      ExpectNewText("keep.txt");
    } else {
      EXPECT_EQ(dev.StepsLeft(), 0u) << "a 'no' shows nothing more";
      EXPECT_EQ(TempDir::Read("keep.txt"), Earlier);
    }
    EXPECT_EQ(IdentityOf("keep.txt"), before);
    EXPECT_EQ(GridText(Screen), screenBefore);
  }
}

struct RefusedCase {
  const char* Typed;
  const char* Message;
};

TEST_F(SaveTest, ARefusedNameShowsWhyAndWritesNoFile) {
  const RefusedCase cases[] = {
      {"a*.txt", "Wild cards are not supported."},
      {"what?", "Wild cards are not supported."},
      {"no/where.txt", "Illegal file name no/where.txt"},
  };
  UseLines({"A"});
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    dev.Shown.clear();
    dev.Add(Answer(c.Typed));
    dev.Add(Key(' '));  // dismisses the message
    SaveToDisk();
    const Text message = c.Message;
    EXPECT_EQ(RowText(19, dev.Shown.back()).substr((80 - message.size()) / 2, message.size()), message);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(dev.StepsLeft(), 0u);
  }
}

// A name that leads to one kind of file, and what a save under that name must come to.
struct FileKindCase {
  const char* Kind;
  const char* Typed;
  std::function<bool(const TempDir&)> Make;  // false: the case cannot be set up here (skipped)
  const char* Kept;                          // a file that must stay the same file, or nullptr
  const char* Message;                       // "" when the save succeeds
  std::function<void(const TempDir&)> Check;
};

TEST_F(SaveTest, EachKindOfFileANameLeadsToIsSavedKeepingWhatItIsOrRefusedWithAMessage) {
  const FileKindCase cases[] = {
      {"a regular file, longer before", "keep.txt",
       [](const TempDir& d) { return !d.Write("keep.txt", Earlier, 0640).empty(); }, "keep.txt", "",
       [](const TempDir&) { ExpectNewText("keep.txt"); }},
      {"a regular file, shorter before", "short.txt",
       [](const TempDir& d) { return !d.Write("short.txt", "x", 0604).empty(); }, "short.txt", "",
       [](const TempDir&) { ExpectNewText("short.txt"); }},
      {"one of two hard links", "second.txt",
       [](const TempDir& d) {
         d.Write("first.txt", Earlier, 0644);
         return link("first.txt", "second.txt") == 0;
       },
       "first.txt", "",
       [](const TempDir&) {
         ExpectNewText("first.txt");
         ExpectNewText("second.txt");
       }},
      {"a symbolic link", "link.txt",
       [](const TempDir& d) {
         d.Write("real.txt", Earlier, 0600);
         return symlink("real.txt", "link.txt") == 0;
       },
       "real.txt", "",
       [](const TempDir&) {
         struct stat st;
         ASSERT_EQ(lstat("link.txt", &st), 0);
         EXPECT_TRUE(S_ISLNK(st.st_mode));
         ExpectNewText("real.txt");
       }},
      {"a file of another user's", "theirs.txt",
       [](const TempDir& d) {
         d.Write("theirs.txt", Earlier, 0664);
         return IsRoot() && chown("theirs.txt", 65534, 65534) == 0;
       },
       "theirs.txt", "", [](const TempDir&) { ExpectNewText("theirs.txt"); }},
      {"a file with an ACL", "acl.txt",
       [](const TempDir& d) {
         d.Write("acl.txt", Earlier, 0640);
         return std::system("setfacl -m u:65534:r acl.txt 2>/dev/null") == 0;
       },
       "acl.txt", "", [](const TempDir&) { ExpectNewText("acl.txt"); }},
      {"a file with an extended attribute", "attr.txt",
       [](const TempDir& d) {
         d.Write("attr.txt", Earlier, 0644);
         return setxattr("attr.txt", "user.folio", "kept", 4, 0) == 0;
       },
       "attr.txt", "", [](const TempDir&) { ExpectNewText("attr.txt"); }},
      {"a new name", "fresh.txt", [](const TempDir&) { return true; }, nullptr, "",
       [](const TempDir&) {
         ExpectNewText("fresh.txt");
         struct stat st;
         ASSERT_EQ(stat("fresh.txt", &st), 0);
         EXPECT_EQ(st.st_mode & 07777, 0644u);  // under the umask 022 of the test
       }},
      {"a directory", "docs", [](const TempDir&) { return mkdir("docs", 0755) == 0; }, "docs",
       "Cannot save docs: is a directory", [](const TempDir&) {}},
      {"a FIFO without a reader", "pipe", [](const TempDir&) { return mkfifo("pipe", 0666) == 0; }, "pipe",
       "Cannot save pipe: not a regular file", [](const TempDir&) {}},
      {"a socket", "sock",
       [](const TempDir&) {
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address = {};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, "sock");
         const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         close(fd);
         return bound;
       },
       "sock", "Cannot save sock: not a regular file", [](const TempDir&) {}},
      {"a device", "/dev/null", [](const TempDir&) { return true; }, "/dev/null",
       "Cannot save /dev/null: not a regular file", [](const TempDir&) {}},
      {"a link that leads nowhere", "nowhere.txt", [](const TempDir&) { return symlink("gone", "nowhere.txt") == 0; },
       nullptr, "Cannot save nowhere.txt: a link to no file",
       [](const TempDir& d) { EXPECT_FALSE(std::filesystem::exists(d / "gone")); }},
      {"the running program", "self",
       [](const TempDir&) {
         char self[4096];
         const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
         if (n <= 0) return false;
         self[n] = '\0';
         return symlink(self, "self") == 0;
       },
       "self", "Cannot save self: it is a running program", [](const TempDir&) {}},
  };
  UseLines({"new"});
  const mode_t mask = umask(022);
  for (const FileKindCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    for (const auto& e : std::filesystem::directory_iterator(dir.Path)) std::filesystem::remove_all(e.path());
    if (!c.Make(dir)) {
      std::printf("[  SKIPPED ] %s: cannot be set up here (root, setfacl, user xattrs)\n", c.Kind);
      continue;
    }
    const FileIdentity before = c.Kept ? IdentityOf(c.Kept) : FileIdentity{};
    const bool keptIsFile = c.Kept && std::filesystem::is_regular_file(c.Kept);
    const std::string contentBefore = keptIsFile ? TempDir::Read(c.Kept) : "";
    FillScreen();
    const Text screenBefore = GridText(Screen);
    dev.Shown.clear();
    dev.Add(Answer(c.Typed));
    const Text message = c.Message;
    // An existing file is replaced only after the question; a new one is not asked about.
    if (message.empty() && c.Kept) dev.Add(Key('Y'));
    dev.Add(Key(' '));  // dismisses the message, or takes the notice away
    SaveToDisk();
    if (message.empty()) ExpectSavedNotice(dev, c.Typed);
    if (!message.empty()) {
      ASSERT_FALSE(dev.Shown.empty());
      EXPECT_EQ(RowText(19, dev.Shown.back()).substr((80 - message.size()) / 2, message.size()), message);
      // The file is as it was.
      if (keptIsFile) {
        EXPECT_EQ(TempDir::Read(c.Kept), contentBefore);
      }
    }
    EXPECT_EQ(dev.StepsLeft(), 0u) << "a message was shown, or none was";
    if (c.Kept) {
      EXPECT_EQ(IdentityOf(c.Kept), before);
    }
    // The reading goes on with the screen as it was (the short name's echo lies inside the popup).
    EXPECT_EQ(GridText(Screen), screenBefore);
    c.Check(dir);
    for (const auto& e : std::filesystem::directory_iterator(dir.Path))
      EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
  }
  umask(mask);
}

TEST_F(SaveTest, AReadOnlyFileIsRefusedWithAMessageAndLeftAsItWas) {
  UseLines({"A"});
  // The child may give up root's rights: it must reach the directory still.
  ASSERT_EQ(chmod(dir.Path.c_str(), 0777), 0);
  dir.Write("locked.txt", "kept\n", 0444);
  dev.Add(Answer("locked.txt"));
  dev.Add(Key(' '));
  const Text message = "Cannot save locked.txt: permission denied";
  EXPECT_EQ(InChild(
                [&] {
                  SaveToDisk();
                  const bool shown =
                      !dev.Shown.empty() && RowText(19, dev.Shown.back()).find(message) != Text::npos;
                  EndProgram(shown && dev.StepsLeft() == 0 ? 0 : 1);
                },
                true),
            0);
  EXPECT_EQ(TempDir::Read("locked.txt"), "kept\n");
  EXPECT_EQ(ModeOf("locked.txt"), 0444u);
  EXPECT_EQ(Entries(), Names{"locked.txt"});
}

TEST_F(SaveTest, AnotherUsersWritableFileInAStickyDirectoryIsSavedInPlace) {
  if (!IsRoot()) GTEST_SKIP() << "needs root: the file belongs to root, the saver to nobody";
  UseLines({"new"});
  ASSERT_EQ(chmod(dir.Path.c_str(), 0777), 0);
  ASSERT_EQ(mkdir("s", 01777), 0);
  ASSERT_EQ(chmod("s", 01777), 0);
  dir.Write("s/shared.txt", Earlier, 0666);
  const FileIdentity before = IdentityOf("s/shared.txt");
  dev.Add(Replacing("s/shared.txt"));
  dev.Add(Key(' '));
  EXPECT_EQ(InChild(
                [&] {
                  SaveToDisk();
                  EndProgram(dev.StepsLeft() == 1 ? 0 : 1);
                },
                true),
            0);
  ExpectNewText("s/shared.txt");
  EXPECT_EQ(IdentityOf("s/shared.txt"), before);
}

// 790 lines of 81 characters: 64,780 bytes, far past the limits set below.
std::vector<std::string> LongDocument() { return std::vector<std::string>(790, std::string(81, 'n')); }
const std::string EarlierFile = std::string(8000, 'o') + "\n";

// A small file system that a test can fill. A required one that cannot be mounted fails the
// test in CI (CI=true), where it must be there; elsewhere it is skipped with the reason.
struct FullDiskCase {
  const char* Kind;
  std::function<std::unique_ptr<MountedDir>()> Mount;
  bool RequiredInCi;
};

bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

std::unique_ptr<MountedDir> SmallFuse() {
#ifdef FOLIO_SMALL_FUSE
  return std::make_unique<MountedDir>(MountedDir::Fuse{FOLIO_SMALL_FUSE});
#else
  auto none = std::make_unique<MountedDir>(MountedDir::Fuse{""});
  none->Why = "libfuse3 was not found when the tests were built";
  return none;
#endif
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST_F(SaveTest, AFullDiskIsToldAndTheEarlierFileIsAsItWasOnEveryFileSystem) {
  const FullDiskCase cases[] = {
      {"tmpfs (fallocate)", [] { return std::make_unique<MountedDir>("tmpfs", "size=64k"); }, false},
      {"ext2 (no fallocate)", [] { return std::make_unique<MountedDir>(256u); }, false},
      {"FUSE, 64 KiB (no fallocate)", SmallFuse, true},
  };
  UseLines(LongDocument());
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    if (!IsRoot()) {
      std::printf("[  SKIPPED ] %s: needs root to mount it\n", c.Kind);
      continue;
    }
    const std::unique_ptr<MountedDir> small = c.Mount();
    if (!small->Mounted) {
      const std::string why = small->Why.empty() ? "mkfs.ext2 or a loop device missing" : small->Why;
      if (c.RequiredInCi && InCi()) {
        ADD_FAILURE() << c.Kind << " could not be mounted in CI: " << why;
      } else {
        std::printf("[  SKIPPED ] %s: %s\n", c.Kind, why.c_str());
      }
      continue;
    }
    std::filesystem::current_path(small->Path);
    // One file of one link (renamed over where it can be), one of two (always in place).
    WriteFile("report.txt", EarlierFile);
    WriteFile("linked.txt", EarlierFile);
    ASSERT_EQ(link("linked.txt", "other.txt"), 0);
    {
      // Then every block taken.
      FILE* f = std::fopen("filler", "wb");
      const std::string block(4096, 'f');
      while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
      }
      std::fclose(f);
    }
    for (const char* name : {"report.txt", "linked.txt"}) {
      SCOPED_TRACE(name);
      const FileIdentity before = IdentityOf(name);
      dev.Shown.clear();
      dev.Add(Replacing(name));
      dev.Add(Key(' '));
      SaveToDisk();
      const Text message = "Disk full: " + Text(name) + " not saved";
      ASSERT_FALSE(dev.Shown.empty());
      EXPECT_EQ(RowText(19, dev.Shown.back()).substr((80 - message.size()) / 2, message.size()), message);
      EXPECT_EQ(TempDir::Read(name), EarlierFile);
      EXPECT_EQ(IdentityOf(name), before);
      EXPECT_EQ(dev.StepsLeft(), 0u);
    }
    EXPECT_EQ(TempDir::Read("other.txt"), EarlierFile);
    // A new file that does not fit is not left half written.
    dev.Add(Answer("new.txt"));
    dev.Add(Key(' '));
    SaveToDisk();
    EXPECT_FALSE(std::filesystem::exists("new.txt"));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename() != "lost+found") names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"filler", "linked.txt", "other.txt", "report.txt"}));
    std::filesystem::current_path(dir.Path);
  }
}

TEST_F(SaveTest, AFileSizeLimitIsToldBeforeAnyByteChanges) {
  UseLines(LongDocument());
  dir.Write("report.txt", EarlierFile, 0604);
  const FileIdentity before = IdentityOf("report.txt");
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const rlimit limit = {4096, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  dev.Add(Replacing("report.txt"));
  dev.Add(Key(' '));
  // Past the limit a write would raise SIGXFSZ and end this test run: the save must not try.
  SaveToDisk();
  setrlimit(RLIMIT_FSIZE, &saved);
  const Text message = "File too large: report.txt not saved";
  EXPECT_EQ(RowText(19, dev.Shown.back()).substr((80 - message.size()) / 2, message.size()), message);
  EXPECT_EQ(TempDir::Read("report.txt"), EarlierFile);
  EXPECT_EQ(IdentityOf("report.txt"), before);
  EXPECT_EQ(Entries(), Names{"report.txt"});
}

TEST_F(SaveTest, WhereNoSpaceCanBeReservedAFileOfOneLinkIsReplacedAndOneOfTwoIsWrittenInPlace) {
  MountedDir plain("ramfs", "");
  if (!plain.Mounted) GTEST_SKIP() << "needs root to mount a ramfs";
  UseLines({"new"});
  std::filesystem::current_path(plain.Path);
  for (const char* name : {"alone.txt", "linked.txt"}) {
    FILE* f = std::fopen(name, "wb");
    std::fwrite(Earlier.data(), 1, Earlier.size(), f);
    std::fclose(f);
    chmod(name, 0640);
  }
  ASSERT_EQ(link("linked.txt", "other.txt"), 0);
  const FileIdentity linkedBefore = IdentityOf("linked.txt");
  dev.Add(Replacing("alone.txt"));
  dev.Add(Key(' '));
  SaveToDisk();
  ExpectSavedNotice(dev, "alone.txt");
  dev.Add(Replacing("linked.txt"));
  dev.Add(Key(' '));
  SaveToDisk();
  ExpectSavedNotice(dev, "linked.txt");
  ExpectNewText("alone.txt");
  EXPECT_EQ(ModeOf("alone.txt"), 0640u);
  ExpectNewText("linked.txt");
  ExpectNewText("other.txt");
  EXPECT_EQ(IdentityOf("linked.txt"), linkedBefore);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"alone.txt", "linked.txt", "other.txt"}));
  std::filesystem::current_path(dir.Path);
}

TEST_F(SaveTest, TheViewersDiskKeySavesTheDocument) {
  UseLines(NumberedLines(30));
  dev.Add(Key(160));
  dev.Add(Answer("all.txt"));
  dev.Add(Key('q'));
  ViewLines();
  std::string expected;
  for (int i = 1; i <= 30; ++i) expected += "Line " + std::to_string(i) + "\n";
  EXPECT_EQ(TempDir::Read("all.txt"), expected);
}

}  // namespace
