// The Run commands' plans, the PE check, and the game folder from a compatibility prefix.
#include "settings/ExternalTools.h"
#include "settings/InterfaceTexts.h"

#include <gtest/gtest.h>

#include <set>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "PeFixture.h"
#include "platform/Files.h"
#include "platform/PeVersion.h"
#include "settings/CompatibilityPrefix.h"
#include "settings/SettingsDialogRules.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace klq {
namespace {

using test::ScopedEnv;
using test::TempDir;

// A file passes only if the offset stored at 0x3C leads to a PE signature inside the file.
// Starting with "MZ" is not enough, and a file too short for the offset or one that does not exist
// is simply no PE file.
TEST(PeCheck, ReadsOnlyTheHeaders) {
  TempDir dir;
  EXPECT_TRUE(isPeFile(dir.write("game.exe", test::pe::peFile("1.0", false))));
  EXPECT_TRUE(isPeFile(dir.write("game64.exe", test::pe::peFile("1.0", true))));
  EXPECT_FALSE(isPeFile(dir.write("script.sh", "#!/bin/sh\necho hi\n")));
  // The offset field is zero here, so it points back to the "MZ" at the start, which is not a PE
  // signature.
  EXPECT_FALSE(isPeFile(dir.write("mz-only.exe", "MZ" + std::string(100, '\0'))));
  // e_lfanew far past the end, as a damaged or hostile file may say.
  std::string far = "MZ" + std::string(0x3A, '\0') + std::string("\xff\xff\xff\x7f", 4);
  // The 2 letters and 0x3A zero bytes fill the file up to 0x3C, so the last four bytes are the
  // offset, 0x7FFFFFFF in little-endian order. It has to be checked against the file size before
  // it is used.
  EXPECT_FALSE(isPeFile(dir.write("far.exe", far)));
  EXPECT_FALSE(isPeFile(dir.write("short.exe", "MZ")));
  EXPECT_FALSE(isPeFile(dir.file("missing.exe")));
}

// A PE file is started through the launcher with its path as the one argument, while any other
// file is the program itself. The flag decides whether the program's own folder becomes the
// working folder.
TEST(LaunchPlan, StartsEveryProgramFromAnArgumentList) {
  TempDir dir;
  // The name holds blanks and a semicolon, which would split it if the plan were a command line
  // instead of a list.
  const std::string pe = dir.write("Game Folder/Vael 3; rm -rf x.exe", test::pe::peFile("1.0", false));
  const std::string plain = dir.write("tools/map editor", "#!/bin/sh\n");

  auto game = planLaunch(pe, true, "/opt/launcher");
  ASSERT_TRUE(game);
  EXPECT_EQ(game->program, "/opt/launcher");
  EXPECT_EQ(game->arguments, std::vector<std::string>{pe});  // one argument, blanks and all
  EXPECT_EQ(game->workDir, dir.file("Game Folder"));

  auto tool = planLaunch(plain, false, "wine");
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->program, plain);
  EXPECT_TRUE(tool->arguments.empty());
  EXPECT_EQ(tool->workDir, "");

  EXPECT_EQ(planLaunch(pe, false, "")->program, "wine");  // an empty launcher setting
  EXPECT_FALSE(planLaunch(dir.file("tools"), false, "wine"));  // a folder is no program
  // A setting that was never stored is read as one blank, so this path has to give no plan.
  EXPECT_FALSE(planLaunch(" ", false, "wine"));               // the absent setting
  EXPECT_FALSE(planLaunch(dir.file("gone.exe"), true, "wine"));
}

// The stored path is all capitals while the folder and file on disk are not. The plan must use the
// spelling found on disk, since a case-sensitive file system would not open the stored one.
TEST(LaunchPlan, AProgramPathInAnotherLetterCaseFindsTheFileAsTheDialogDoes) {
  TempDir dir;
  const std::string onDisk = dir.write("Game/j7wmaped.exe", test::pe::peFile("1.0", false));
  const std::string stored = dir.file("GAME/J7WMAPED.EXE");
  EXPECT_EQ(findProgramFile(stored), onDisk);
  EXPECT_TRUE(isProgramFile(stored));
  EXPECT_TRUE(fileExistsAt(stored));  // the settings dialog's rule is the same
  auto plan = planLaunch(stored, true, "wine");
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->arguments, std::vector<std::string>{onDisk});
  EXPECT_EQ(plan->workDir, dir.file("Game"));
  // The folder is matched in spite of its letter case, but only a file counts as a program.
  EXPECT_EQ(findProgramFile(dir.file("GAME")), "");  // a folder in any case is none
  EXPECT_FALSE(fileExistsAt(dir.file("game")));
}

TEST(LaunchPlan, AbsentPathSettingIsOneBlank) {
  TempDir dir;
  Registry registry(dir.file("registry.reg"));
  SettingsStore settings(registry, dir.path());
  // Row 1 is the map editor, as the command name below confirms, and row 0 is the tool that runs
  // in the game folder.
  const ExternalTool& map = externalTools()[1];
  EXPECT_STREQ(map.command, "Mapeditor1");
  EXPECT_EQ(toolPath(settings, map), " ");
  settings.setString(Setting::PathToMapEditor, "/x/map");
  EXPECT_EQ(toolPath(settings, map), "/x/map");
  EXPECT_TRUE(externalTools()[0].gameFolderAsWorkDir);
}

TEST(LaunchPlan, FindsExecutablesOnThePath) {
  TempDir dir;
  const std::string tool = dir.write("bin/klq-tool", "#!/bin/sh\n");
  // Adds the execute permission to those the file already has. The second file does not get it,
  // which is why it is passed over although its name matches.
  std::filesystem::permissions(tool, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  dir.write("bin/not-executable", "x");
  // Replaces the whole search path, so programs installed on the machine cannot affect the result.
  // The first folder does not exist and has to be skipped.
  ScopedEnv path("PATH", "/nonexistent:" + dir.file("bin"));
  EXPECT_EQ(findExecutable("klq-tool"), tool);
  EXPECT_EQ(findExecutable("not-executable"), "");
  EXPECT_EQ(findExecutable("no-such-program"), "");
}

// ---- the game folder in a compatibility prefix -------------------------------------

class PrefixTest : public testing::Test {
 protected:
  // Builds the smallest prefix that can be resolved: a drive folder, and a link named "c:" that
  // leads to it. The link target is relative, so it is followed from inside dosdevices.
  void SetUp() override {
    prefix = dir.file("prefix");
    std::filesystem::create_directories(prefix + "/drive_c/Games/Vael3");
    std::filesystem::create_directories(prefix + "/dosdevices");
    std::filesystem::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
    // Resolved through all links, so that it compares equal to the found folder even when the
    // temporary folder itself is reached by a link.
    gameDir = std::filesystem::canonical(prefix + "/drive_c/Games/Vael3").string();
  }
  // Each call replaces the registry file with the usual head and the given records. Backslashes in
  // keys and values are doubled in this format, as the bodies have to show.
  void writeSystemReg(const std::string& body) {
    dir.write("prefix/system.reg", "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" + body);
  }
  TempDir dir;
  std::string prefix;
  std::string gameDir;
};

// "C:" leads through the dosdevices link to drive_c, and the rest of the path is matched below it
// in any letter case. In the row with escapes, \x0073 is "s", which turns "Game" into "Games". A
// different version key, an unmapped drive, a folder that is not there or a value that is not a
// complete string all give an empty result.
TEST_F(PrefixTest, GameFolderComesFromTheDrivePathOfTheRecord) {
  struct Case {
    const char* name;
    std::string body;
    bool found;
  };
  const Case cases[] = {
      {"plain", "[Software\\\\Oakrest\\\\Vaelcrown III\\\\3.5] 1702650000\n#time=1da2f\n"
                "\"AppPath\"=\"C:\\\\Games\\\\Vael3\"\n", true},
      {"other letter case and trailing separator",
       "[SOFTWARE\\\\oakrest\\\\Vaelcrown III\\\\3.5] 1\n\"apppath\"=\"c:\\\\GAMES\\\\vael3\\\\\"\n", true},
      {"32-bit view", "[Software\\\\Wow6432Node\\\\Oakrest\\\\Vaelcrown III\\\\3.5] 1\n"
                      "\"AppPath\"=str(2):\"C:\\\\Games\\\\Vael3\"\n", true},
      {"escaped characters", "[Software\\\\Oakrest\\\\Vaelcrown III\\\\3.5] 1\n"
                             "\"AppPath\"=\"C:\\\\Game\\x0073\\\\Vael3\"\n", true},
      {"other key", "[Software\\\\Oakrest\\\\Vaelcrown III\\\\3.6] 1\n\"AppPath\"=\"C:\\\\Games\\\\Vael3\"\n", false},
      {"unmapped drive", "[Software\\\\Oakrest\\\\Vaelcrown III\\\\3.5] 1\n\"AppPath\"=\"D:\\\\Games\\\\Vael3\"\n", false},
      {"missing folder", "[Software\\\\Oakrest\\\\Vaelcrown III\\\\3.5] 1\n\"AppPath\"=\"C:\\\\Games\\\\Vael4\"\n", false},
      {"not a string", "[Software\\\\Oakrest\\\\Vaelcrown III\\\\3.5] 1\n\"AppPath\"=dword:00000001\n", false},
      {"unclosed value", "[Software\\\\Oakrest\\\\Vaelcrown III\\\\3.5] 1\n\"AppPath\"=\"C:\\\\Games\n", false},
  };
  for (const Case& c : cases) {
    // The file is rewritten for each row, so the lookup has to read it again each time.
    writeSystemReg(c.body);
    EXPECT_EQ(gameDirFromPrefix(prefix), c.found ? gameDir : "") << c.name;
  }
  EXPECT_EQ(gameDirFromPrefix(dir.file("no-prefix")), "");
}

TEST_F(PrefixTest, SettingsStoreFallsBackOnThePrefix) {
  writeSystemReg("[Software\\\\Oakrest\\\\Vaelcrown III\\\\3.5] 1\n\"AppPath\"=\"C:\\\\Games\\\\Vael3\"\n");
  // Kept for comparison at the end, because the prefix is only ever to be read.
  const std::string before = readFile(prefix + "/system.reg").value_or("");
  ScopedEnv env("WINEPREFIX", prefix);
  Registry registry(dir.file("registry.reg"));
  SettingsStore settings(registry, dir.path());
  EXPECT_EQ(settings.gameDir(), gameDir);  // no setting at all
  settings.setString(Setting::GameAppPath, dir.file("gone"));
  EXPECT_EQ(settings.gameDir(), gameDir);  // a setting that names nothing
  // The folder has to exist before the setting can win; a path that leads nowhere falls back on
  // the prefix.
  std::filesystem::create_directories(dir.file("own game"));
  settings.setString(Setting::GameAppPath, dir.file("own game"));
  EXPECT_EQ(settings.gameDir(), dir.file("own game"));  // the setting comes first
  EXPECT_EQ(readFile(prefix + "/system.reg"), before);  // nothing written there

  // Declared in the same scope as the first override, so the two are undone in reverse order when
  // the test ends.
  ScopedEnv none("WINEPREFIX", dir.file("empty-prefix"));
  settings.remove(Setting::GameAppPath);
  // With neither a setting nor a record in the prefix, the answer is "?" and not an empty string.
  EXPECT_EQ(settings.gameDir(), "?");
}

TEST(Prefix, DefaultsToTheHomeFolder) {
  // The home folder is replaced and WINEPREFIX removed, so the machine's own values cannot decide
  // the result. Once the variable is set again it comes before the home folder.
  ScopedEnv home("HOME", "/home/someone");
  ::unsetenv("WINEPREFIX");
  EXPECT_EQ(compatibilityPrefix(), "/home/someone/.wine");
  ScopedEnv prefix("WINEPREFIX", "/p");
  EXPECT_EQ(compatibilityPrefix(), "/p");
}

}  // namespace
}  // namespace klq

namespace klq {
namespace {

// Guards the table of tools against a row that is only half adapted: keys must be unique, lookups
// must lead back to the row, and the captions must agree with the built-in texts.
TEST(ExternalToolRows, EachRowIsFoundByItsCommandAndSettingAndGivesItsTexts) {
  std::set<std::string> commands, boxes, captionKeys, pathCaptionKeys;
  std::set<int> positions;
  for (const ExternalTool& tool : externalTools()) {
    SCOPED_TRACE(tool.command);
    // insert() reports false in its second value for a duplicate, so these lines fail at the first
    // key that two rows share.
    EXPECT_TRUE(commands.insert(tool.command).second);
    EXPECT_TRUE(boxes.insert(tool.pathBox).second);
    EXPECT_TRUE(captionKeys.insert(tool.captionKey).second);
    EXPECT_TRUE(pathCaptionKeys.insert(tool.pathCaptionKey).second);
    EXPECT_TRUE(positions.insert(tool.pagePosition).second);
    // Compares addresses, so the lookup must return the row of the table itself and not a copy.
    EXPECT_EQ(externalToolByCommand(tool.command), &tool);
    EXPECT_EQ(externalToolBySetting(tool.pathSetting), &tool);
    // The file picker's starting place is given as the command of a row, so it has to name one
    // that exists.
    EXPECT_NE(externalToolByCommand(tool.pickerStartsAt), nullptr);
    // The row's captions are the built-in language texts, and the main window's table
    // sends the menu caption to the row's menu item.
    EXPECT_EQ(defaultText("MainMenu", tool.captionKey), tool.caption);
    EXPECT_EQ(defaultText("Settings", tool.pathCaptionKey), tool.pathCaption);
    // Counts the main window texts aimed at this command. None would leave the menu item
    // untranslated, and two would compete for it.
    int texts = 0;
    for (const MainWindowText& row : mainWindowTexts())
      if (std::string(row.target) == tool.command) {
        ++texts;
        EXPECT_STREQ(row.key, tool.captionKey);
      }
    EXPECT_EQ(texts, 1);
  }
  // A command that is not in the table gives null, and so does a path setting that belongs to no
  // tool.
  EXPECT_EQ(externalToolByCommand("TRM1"), nullptr);
  EXPECT_EQ(externalToolBySetting(Setting::PathToLibrary), nullptr);
}

}  // namespace
}  // namespace klq
