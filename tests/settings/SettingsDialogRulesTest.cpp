/*
 * Checks the rules behind the settings dialog without opening a window: which tool and library
 * paths its boxes start with, which ones Apply keeps, the tables of options and presets, the
 * language information text and the trimming of font names. The path rules take their file system
 * as a predicate, so a case lists the paths that exist and the disk plays no part. Results are
 * compared with literal values, so a changed fallback order or wording fails at the row that
 * states it.
 */
#include <gtest/gtest.h>

#include <set>

#include "settings/IniFile.h"
#include "settings/SettingsDialogRules.h"
#include "settings/ExternalTools.h"

namespace klq {
namespace {

// A file system of the listed paths only.
FileTest only(std::set<std::string> paths) {
  // The set is captured by value, so the predicate still works after the caller's temporary list
  // is gone.
  return [paths](const std::string& p) { return paths.count(p) != 0; };
}

TEST(SettingsDialogRules, ToolPathAtOpening) {
  struct Case {
    std::optional<std::string> stored;
    std::set<std::string> files;
    std::string expected;
  } cases[] = {
      {std::nullopt, {"/game/J7WMAPED.EXE"}, ""},                        // nothing stored
      {"/tools/map.exe", {"/tools/map.exe"}, "/tools/map.exe"},           // names a file
      {"/tools/gone.exe", {"/game/J7WMAPED.EXE"}, "/game/J7WMAPED.EXE"},  // the game's own
      {"/tools/gone.exe", {}, ""},                                        // nothing to offer
  };
  for (const Case& c : cases)
    EXPECT_EQ(toolPathAtOpening(c.stored, "/game/", *externalToolBySetting(Setting::PathToMapEditor), only(c.files)), c.expected)
        << c.stored.value_or("(absent)");
  // The script master is looked for where it is then proposed.
  EXPECT_EQ(toolPathAtOpening("/x", "/game", *externalToolBySetting(Setting::PathToKLQ_SM), only({"/game/KLQ_SM/KLQ_SM.EXE"})),
            "/game/KLQ_SM/KLQ_SM.EXE");
  // With "?" as game folder and no file present the box starts empty; no path built on "?" is
  // offered.
  EXPECT_EQ(toolPathAtOpening("/x", "?", *externalToolBySetting(Setting::PathToVael3), only({})), "");
}

TEST(SettingsDialogRules, LibraryPathAtOpeningAndApply) {
  const std::string user = "/data/klq-se/Library";
  EXPECT_EQ(libraryPathAtOpening(std::nullopt, "/prog", "/game", user, only({user})), "");
  EXPECT_EQ(libraryPathAtOpening("", "/prog", "/game", user, only({user})), "");  // none set
  EXPECT_EQ(libraryPathAtOpening("/lib", "/prog", "/game", user, only({"/lib"})), "/lib");
  // The user's folder wins when the game's exists too. The next two lines remove one candidate
  // after the other, down to the program folder, which is returned although the predicate does not
  // list it.
  EXPECT_EQ(libraryPathAtOpening("/lib", "/prog", "/game", user, only({user, "/game/Library"})), user);
  EXPECT_EQ(libraryPathAtOpening("/lib", "/prog", "/game/", user, only({"/game/Library"})), "/game/Library");
  EXPECT_EQ(libraryPathAtOpening("/lib", "/prog", "/game", user, only({})), "/prog");

  EXPECT_EQ(libraryPathAtApply("/lib", "/prog", user, only({"/lib"})), "/lib");
  // An empty box stays empty even though the user's folder exists, while a path naming nothing is
  // replaced by that folder; the two cases must stay apart.
  EXPECT_EQ(libraryPathAtApply("", "/prog", user, only({user})), "");  // the user's library
  EXPECT_EQ(libraryPathAtApply("/gone", "/prog", user, only({user})), user);
  EXPECT_EQ(libraryPathAtApply("/gone", "/prog", user, only({})), "/prog");
  EXPECT_EQ(toolPathAtApply("/a.exe", only({"/a.exe"})), "/a.exe");
  EXPECT_EQ(toolPathAtApply("/b.exe", only({"/a.exe"})), "");
}

TEST(SettingsDialogRules, OptionTableAndPresets) {
  ASSERT_EQ(dialogOptions().size(), 14u);
  int untickedWhenAbsent = 0;
  for (const DialogOption& o : dialogOptions()) untickedWhenAbsent += !o.tickedWhenAbsent;
  EXPECT_EQ(untickedWhenAbsent, 3);
  EXPECT_EQ(dialogOptions()[13].setting, Setting::FormatLinking);
  EXPECT_TRUE(dialogOptions()[13].tickedWhenAbsent);  // unlike the main window's default
  ASSERT_EQ(autoPresets().size(), 12u);
  EXPECT_STREQ(autoPresets().back().token, "[_SEAUTHOR_]");
}

TEST(SettingsDialogRules, LanguageInformation) {
  // Section and key are found in any case. A missing language, author or version reads as "?", a
  // missing comment as nothing.
  EXPECT_EQ(languageInformation(IniFile::fromBytes("[information]\nLANGUAGE=Deutsch\nComment=c\n")),
            " Languge: Deutsch\r\n Author: ?\r\n Version: ?\r\n Comment: c");
  EXPECT_EQ(languageInformation(IniFile()), " Languge: ?\r\n Author: ?\r\n Version: ?\r\n Comment: ");
}

TEST(SettingsDialogRules, FontFamilyWithoutTheListsFoundry) {
  // One bracketed group at the end is cut, together with the blank before it.
  const std::pair<const char*, const char*> cases[] = {
      {"DejaVu Sans Mono [urw]", "DejaVu Sans Mono"},
      {"DejaVu Sans Mono", "DejaVu Sans Mono"},
      {"Courier New", "Courier New"},
      {"[odd]", "[odd]"},  // nothing but brackets stays as it is
      {"Mono [a] [b]", "Mono [a]"},
  };
  for (const auto& [entry, family] : cases) EXPECT_EQ(fontFamilyOf(entry), family) << entry;
}

}  // namespace
}  // namespace klq
