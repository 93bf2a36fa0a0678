// The manifest: the catalogue's settings and its documents, each with its own.
#include <gtest/gtest.h>

#include <string>

#include "pack/manifest.h"

namespace {

// The general settings stand before the first [[document]] because TOML gives every key after such
// a header to that table. The values are chosen to differ from one another, so that a setting
// stored in the wrong place shows.
const char* const Example = R"(
title = "Folio User Guide"
title-colours = "white on blue"
fill-colours = "blue on black"
fill-char = "▒"
text-colours = "light grey on blue"
print = false
width = 72

[[document]]
file = "intro.txt"
title = "Introduction"

[[document]]
file = "/abs/keys.txt"
text-colours = "yellow on black"
print = true
encoding = "cp437"
tab = 4
width = 81
)";

TEST(ManifestTest, TopLevelSettingsAndDocumentsInOrder) {
  Manifest m;
  std::string error;
  // The manifest's own name matters here: its directory, "docs", is put before relative document
  // paths.
  ASSERT_TRUE(ParseManifest(Example, "docs/guide.toml", m, error)) << error;
  EXPECT_EQ(*m.Top.Title, "Folio User Guide");
  // Colour names become numbers, the foreground being the name before "on": white is 15, blue 1
  // and, further down, yellow 14.
  EXPECT_EQ(m.Top.TitleColours->Fg, 15);
  EXPECT_EQ(m.Top.FillColours->Fg, 1);
  // The character is written in the manifest as UTF-8 and stored as its code page 437 byte.
  EXPECT_EQ(*m.Top.FillChar, 0xB1);
  EXPECT_EQ(m.Top.TextColours->Bg, 1);
  // Compares the value, where a bare test of Print would only tell whether it was set. An explicit
  // false must stay different from a setting left out.
  EXPECT_EQ(*m.Top.Print, false);
  EXPECT_EQ(*m.Top.Width, 72);

  // ASSERT, since the lines below index both documents.
  ASSERT_EQ(m.Documents.size(), 2u);
  EXPECT_EQ(m.Documents[0].Path, "docs/intro.txt");  // relative to the manifest
  EXPECT_EQ(*m.Documents[0].Settings.Title, "Introduction");
  EXPECT_FALSE(m.Documents[0].Settings.Print);  // unset: the top level applies
  // An absolute path is kept without the manifest's directory in front.
  EXPECT_EQ(m.Documents[1].Path, "/abs/keys.txt");
  EXPECT_FALSE(m.Documents[1].Settings.Title);
  EXPECT_EQ(*m.Documents[1].Settings.Print, true);
  EXPECT_EQ(m.Documents[1].Settings.TextColours->Fg, 14);
  EXPECT_EQ(*m.Documents[1].Settings.Encoding, InputEncoding::Cp437);
  EXPECT_EQ(*m.Documents[1].Settings.TabSize, 4);
  EXPECT_EQ(*m.Documents[1].Settings.Width, 81);
}

// With no directory in the manifest's name, nothing is put before the path. The fill character is
// given as a number this time, which is taken as the byte itself.
TEST(ManifestTest, AManifestBesideTheCommandTakesPathsAsTheyAre) {
  Manifest m;
  std::string error;
  ASSERT_TRUE(ParseManifest("fill-char = 0xB2\n[[document]]\nfile = \"a.txt\"\n", "guide.toml", m, error)) << error;
  EXPECT_EQ(m.Documents[0].Path, "a.txt");
  EXPECT_EQ(*m.Top.FillChar, 0xB2);
}

// One faulty manifest, with a name for the failure trace and the message it must produce.
struct BadManifest {
  const char* Name;
  const char* Text;
  const char* Error;  // the whole message, or its start
};

TEST(ManifestTest, MistakesAreRefusedWithTheirLine) {
  // Lines are counted from 1. A missing "file" is reported at the [[document]] header, as there is
  // no key to point to, and a manifest without documents gets no line number at all. For the
  // syntax error only the position is compared, not the wording that follows.
  const BadManifest cases[] = {
      {"unknown key", "colour = \"red on blue\"\n[[document]]\nfile = \"a\"\n", "m.toml:1: there is no setting \"colour\""},
      {"unknown document key", "[[document]]\nfile = \"a\"\nname = \"x\"\n", "m.toml:3: a document has no setting \"name\""},
      {"catalogue setting in a document", "[[document]]\nfile = \"a\"\nfill-char = \"x\"\n",
       "m.toml:3: \"fill-char\" belongs to the whole catalogue"},
      {"document without a file", "[[document]]\ntitle = \"x\"\n", "m.toml:1: a [[document]] without \"file\""},
      {"no documents", "title = \"x\"\n", "m.toml: the manifest lists no documents"},
      {"print as text", "print = \"yes\"\n[[document]]\nfile = \"a\"\n", "m.toml:1: \"print\" must be true or false"},
      {"width as text", "[[document]]\nfile = \"a\"\nwidth = \"80\"\n", "m.toml:3: \"width\" must be a whole number"},
      {"width too large", "width = 100\n[[document]]\nfile = \"a\"\n", "m.toml:1: width: the wrap width 100 is not between 1 and 81"},
      {"bad colours", "[[document]]\nfile = \"a\"\ntext-colours = \"white on yellow\"\n",
       "m.toml:3: text-colours: \"white on yellow\": a background must be"},
      {"title not a text", "title = 5\n[[document]]\nfile = \"a\"\n", "m.toml:1: \"title\" must be a text"},
      {"document not a table list", "document = \"a.txt\"\n", "m.toml:1: \"document\" must be a list of tables"},
      {"TOML syntax", "title = \"unclosed\n", "m.toml:1: "},
  };
  for (const BadManifest& c : cases) {
    SCOPED_TRACE(c.Name);
    Manifest m;
    std::string error;
    EXPECT_FALSE(ParseManifest(c.Text, "m.toml", m, error));
    // Cuts the message to the length of the expected text, so a longer message passes if it starts
    // correctly. A shorter one is left whole by substr and fails the comparison.
    EXPECT_EQ(error.substr(0, std::string(c.Error).size()), c.Error) << error;
  }
}

// There must be a name before the extension: ".toml" alone has none, and "toml" lacks the dot.
TEST(ManifestTest, OnlyNamesEndingInTomlAreManifests) {
  EXPECT_TRUE(IsManifestName("docs/guide.toml"));
  EXPECT_FALSE(IsManifestName("guide.txt"));
  EXPECT_FALSE(IsManifestName(".toml"));
  EXPECT_FALSE(IsManifestName("toml"));
}

}  // namespace
