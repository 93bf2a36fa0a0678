// The keys of less in the viewer: each one does exactly what the key it stands for does, from
// the same place in the same document.
#include <string>
#include <vector>

#include "tests/unit/viewer/find_help_document.h"

namespace find_help {
namespace {

struct AliasCase {
  int Alias;
  int Key;            // the viewer's own key that it stands for
  const char* Typed;  // what a prompt opened by the key is given, or nullptr
};

const AliasCase AliasCases[] = {
    {' ', KeyPgDn, nullptr},  {'b', KeyPgUp, nullptr}, {'j', KeyDown, nullptr}, {KeyEnter, KeyDown, nullptr},
    {'e', KeyDown, nullptr},  {'k', KeyUp, nullptr},   {'y', KeyUp, nullptr},   {'/', 'F', "line 77"},
    {'<', KeyHome, nullptr},  {'>', KeyEnd, nullptr},
};

class LessKeys : public FindHelpViewer {
 protected:
  // The screens shown after the key, which is pressed with line 49 on top of 100 lines.
  std::vector<ScreenGrid> ScreensAfter(int key, const char* typed) {
    ResetRuntime();
    dev.Shown.clear();
    dev.Add({Key(KeyPgDn), Key(KeyPgDn)});
    if (typed)
      dev.Add(KeyThenLine(key, typed));
    else
      dev.Add(Key(key));
    dev.Add(Key('q'));
    ViewLines();
    EXPECT_EQ(dev.StepsLeft(), 0u);
    return std::vector<ScreenGrid>(dev.Shown.begin() + 2, dev.Shown.end());
  }
};

TEST_F(LessKeys, EachStandsForTheViewersOwnKey) {
  Load(LinesWith(100, {}));
  for (const AliasCase& c : AliasCases) {
    SCOPED_TRACE("key " + std::to_string(c.Alias));
    const std::vector<ScreenGrid> alias = ScreensAfter(c.Alias, c.Typed);
    const std::vector<ScreenGrid> own = ScreensAfter(c.Key, c.Typed);
    ASSERT_EQ(alias.size(), own.size());
    for (size_t k = 0; k < own.size(); ++k)
      for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(row, alias[k]), RowText(row, own[k])) << "screen " << k;
    // The key did something: line 49 is no longer on top.
    EXPECT_NE(RowText(1, own.back()), PadRight("Line 49", 80, ' '));
  }
}

TEST_F(LessKeys, GStillGoesToALineAndFStillFinds) {
  Load(LinesWith(100, {}));
  for (int key : {'g', 'G'}) {
    const std::vector<ScreenGrid> shown = ScreensAfter(key, "12");
    EXPECT_EQ(RowText(1, shown.back()), PadRight("Line 12", 80, ' '));
  }
  EXPECT_EQ(RowText(1, ScreensAfter('f', "line 60").back()), PadRight("Line 60", 80, ' '));
}

}  // namespace
}  // namespace find_help
