/*
 * Converts text between UTF-8 and single-byte pages and finds pages by name. byName answers null
 * for an unknown name, while byNameOrStandard and ofSettings fall back to the standard page.
 * toUtf8 and fromUtf8 must undo each other, and fromUtf8 fails with the byte offset of the first
 * character it cannot store.
 */
#include "editor/CodePage.h"

#include "platform/Registry.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace klq {
namespace {

TEST(CodePage, EveryByteOfEachPageSurvivesTheRoundTrip) {
  for (const char* name : {"windows-1252", "windows-1251", "iso-8859-1"}) {
    const CodePage* page = CodePage::byName(name);
    ASSERT_NE(page, nullptr) << name;
    std::string all;
    // The range takes in bytes such as 0x81 that windows-1252 leaves unassigned, so even these
    // need a reversible mapping.
    for (int b = 1; b < 256; ++b) all += char(b);
    std::string back;
    ASSERT_TRUE(page->fromUtf8(page->toUtf8(all), back)) << name;
    EXPECT_EQ(back, all) << name;
  }
}

TEST(CodePage, TheSettingNamesThePageAndItsDefaultIsTheStandardOne) {
  test::TempDir dir;
  Registry registry(dir.file("r.reg"));
  SettingsStore settings(registry, dir.path());
  EXPECT_EQ(&CodePage::standard(), CodePage::byName(settingInfo(Setting::CodePage).textDefault));
  EXPECT_EQ(&CodePage::ofSettings(settings), &CodePage::standard());
  settings.setString(Setting::CodePage, "CP1251");
  EXPECT_EQ(&CodePage::ofSettings(settings), CodePage::byName("windows-1251"));
  settings.setString(Setting::CodePage, "no such page");
  EXPECT_EQ(&CodePage::ofSettings(settings), &CodePage::standard());
}

TEST(CodePage, KnownCharacters) {
  const CodePage& cp = CodePage::standard();
  // 0x80 is the euro sign in windows-1252 but a control character in iso-8859-1, so this tells the
  // two apart.
  EXPECT_EQ(cp.toUtf8("\x80\xe9"), "\u20ac\u00e9");
  std::string out;
  ASSERT_TRUE(CodePage::byName("CP1251")->fromUtf8("\u0416", out));
  EXPECT_EQ(out, "\xc6");
}

TEST(CodePage, ReportsTheFirstCharacterThePageCannotHold) {
  struct Case {
    std::string utf8;
    size_t bad;
  } cases[] = {
      {"ab\u0416cd", 2},        // Cyrillic in windows-1252
      {"x\xe2\x82", 1},         // truncated sequence
      {"\xc0\xaf", 0},          // overlong form
      {"ok\xed\xa0\x80", 2},    // surrogate
      {"a\U0001F600", 1},       // outside the page
  };
  for (const auto& c : cases) {
    std::string out;
    // 99 is none of the expected offsets, so a call that leaves bad unwritten shows up.
    size_t bad = 99;
    EXPECT_FALSE(CodePage::standard().fromUtf8(c.utf8, out, &bad)) << c.utf8;
    EXPECT_EQ(bad, c.bad) << c.utf8;
  }
}

TEST(CodePage, UnknownNameFallsBackToTheStandardPage) {
  EXPECT_EQ(CodePage::byName("klingon"), nullptr);
  EXPECT_STREQ(CodePage::byNameOrStandard("klingon").name(), "windows-1252");
  // The lookup ignores case and takes the underscore for a hyphen; name() gives the page's own
  // spelling.
  EXPECT_STREQ(CodePage::byNameOrStandard("Windows_1251").name(), "windows-1251");
}

}  // namespace
}  // namespace klq
