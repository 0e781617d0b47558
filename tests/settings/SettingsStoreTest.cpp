/*
 * Checks the store that turns named settings into typed values kept in a registry file, with a
 * default for a value that is absent or of another type. Tests change the file from two sides:
 * through the store, and through the registry object with literal value names, so the names and
 * types on disk are pinned as well as the calls. The last test puts the file where it cannot be
 * created and checks that callers still get usable answers.
 */
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/Files.h"
#include "support/TempDir.h"

using klq::Setting;
using klq::SettingsKey;

namespace {

// GoogleTest builds a new fixture for each test, so no stored value passes from one test to the
// next. The declaration order matters: registry takes its path from dir, and settings works on
// registry.
class SettingsStoreTest : public testing::Test {
 protected:
  klq::test::TempDir dir;
  klq::Registry registry{dir.file("config/klq-se/registry.reg")};
  klq::SettingsStore settings{registry, "/opt/klq"};
  const char* S = klq::settingsKeyPath(SettingsKey::Settings);
};

TEST_F(SettingsStoreTest, EveryEnumeratorHasItsOwnRow) {
  const auto& table = klq::settingsTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Comparing addresses shows that the lookup gives the table's own row. The index check ties
    // each enumerator's number to its row, so the two orders must change together.
    EXPECT_EQ(&klq::settingInfo(table[i].id), &table[i]) << table[i].name;
    EXPECT_EQ(static_cast<std::size_t>(table[i].id), i) << table[i].name;
  }
}

TEST_F(SettingsStoreTest, EmptyStoreGivesDefaults) {
  EXPECT_EQ(settings.getString(Setting::LangFile), "/opt/klq/Languages/Default.ini");
  EXPECT_EQ(settings.getString(Setting::LastWorkDir), "/opt/klq");
  EXPECT_EQ(settings.getInt(Setting::FontSize), 10);
  EXPECT_EQ(settings.getInt(Setting::StartNum), 0);
  EXPECT_TRUE(settings.getBool(Setting::Illustrating));
  EXPECT_FALSE(settings.getBool(Setting::FormatLinking));
  EXPECT_TRUE(settings.getBool(Setting::LoadKLQAtStart));
  EXPECT_EQ(settings.getInt(Setting::ListBox_TabWidth), 4);
  EXPECT_EQ(settings.getString(Setting::CodePage), "windows-1252");
  EXPECT_FALSE(settings.exists(Setting::FontName));
  EXPECT_EQ(settings.getString(Setting::FontName, "Courier New"), "Courier New");
  EXPECT_EQ(settings.getInt(Setting::EditorColour, 0xFFFFFF), 0xFFFFFF);
  EXPECT_FALSE(klq::pathExists(registry.file()));  // reading writes nothing
}

TEST_F(SettingsStoreTest, ReadsSeeEveryWriteAtOnce) {
  // A second registry object on the same file. Its writes show up in settings only if reads notice
  // changes in the file, so keeping values in memory unchecked would break this test.
  klq::Registry other(registry.file());
  klq::SettingsStore second(other, "/opt/klq");
  EXPECT_TRUE(settings.getBool(Setting::Illustrating));
  ASSERT_TRUE(second.setBool(Setting::Illustrating, false));
  EXPECT_FALSE(settings.getBool(Setting::Illustrating));
  ASSERT_TRUE(second.setInt(Setting::FontSize, 14));
  EXPECT_EQ(settings.getInt(Setting::FontSize), 14);
  EXPECT_FALSE(settings.exists(Setting::FontName));  // size alone changes only the size
  ASSERT_TRUE(second.remove(Setting::FontSize));
  EXPECT_EQ(settings.getInt(Setting::FontSize), 10);
}

TEST_F(SettingsStoreTest, ValueOfAnotherTypeCountsAsAbsent) {
  // Text is not converted to a number: "12" here gives the default 10, not 12.
  registry.writeString(S, "FontSize", "12");
  registry.writeInt32(S, "LangFile", 3);
  registry.writeInt32(S, "Illustrating", 7);  // any non-zero number is true
  EXPECT_FALSE(settings.exists(Setting::FontSize));
  EXPECT_EQ(settings.getInt(Setting::FontSize), 10);
  EXPECT_EQ(settings.getString(Setting::LangFile), "/opt/klq/Languages/Default.ini");
  EXPECT_TRUE(settings.getBool(Setting::Illustrating));
  registry.writeInt32(S, "Illustrating", 0);
  EXPECT_FALSE(settings.getBool(Setting::Illustrating));
}

TEST_F(SettingsStoreTest, SeedingWritesOnlyAbsentTuningValues) {
  const char* V = klq::settingsKeyPath(SettingsKey::Tuning);
  EXPECT_FALSE(settings.openKey(SettingsKey::Tuning));  // readers do not create it
  // 8 differs from the default 4, so a seed that overwrote existing values would show up below.
  registry.writeInt32(V, "ListBox_TabWidth", 8);
  ASSERT_TRUE(settings.seedTuningValues());
  EXPECT_EQ(registry.readInt32(V, "ListBox_TabWidth"), 8);
  EXPECT_EQ(registry.readInt32(V, "FlagsDialogue_MaxFlagNumber"), 999);
  EXPECT_EQ(registry.readInt32(V, "AboutScriptDialogue_MaxFlagNumber"), 999);
  EXPECT_EQ(registry.readBool(V, "FlagsDialogue_SearchAllFlags1"), false);
  EXPECT_EQ(registry.readBool(V, "WritePoweredBy"), true);
  EXPECT_EQ(registry.readString(V, "SynCompletionProposal_BiggestWord"), "WWWWWWWWW");
}

TEST_F(SettingsStoreTest, StartNumCountsAndStopsAtTheMaximum) {
  EXPECT_EQ(settings.countStart(), 1);
  EXPECT_EQ(settings.countStart(), 2);
  // One below the limit: the next start reaches INT_MAX and the one after stays there, where
  // adding 1 would overflow a signed int.
  settings.setInt(Setting::StartNum, INT_MAX - 1);
  EXPECT_EQ(settings.countStart(), INT_MAX);
  EXPECT_EQ(settings.countStart(), INT_MAX);
  EXPECT_EQ(settings.getInt(Setting::StartNum), INT_MAX);
}

TEST_F(SettingsStoreTest, GameDirCases) {
  std::filesystem::create_directories(dir.file("Games/Vael3"));
  const std::string game = dir.file("Games/Vael3");
  EXPECT_EQ(settings.gameDir(), "?");  // no key G
  settings.openKey(SettingsKey::Game, true);
  EXPECT_EQ(settings.gameDir(), "?");  // no value

  struct Case { std::string stored; std::string expected; };
  // An existing folder comes back in its letter case on disk and with forward slashes; a path that
  // leads nowhere gives "?". The root "/" must survive the removal of a trailing separator, or it
  // would become an empty path.
  const Case cases[] = {
      {game, game},
      {game + "/", game},
      {game + "\\", game},                          // one trailing separator removed
      {dir.path() + "\\Games\\Vael3\\", game},      // a path written with backslashes
      {dir.path() + "/games/VAEL3", game},          // other letter case
      {game + "/missing", "?"},
      {"", "?"},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    registry.writeString(klq::settingsKeyPath(SettingsKey::Game), "AppPath", c.stored);
    EXPECT_EQ(settings.gameDir(), c.expected) << c.stored;
  }
  registry.writeInt32(klq::settingsKeyPath(SettingsKey::Game), "AppPath", 1);
  EXPECT_EQ(settings.gameDir(), "?");
}

TEST_F(SettingsStoreTest, PoweredByLineFollowsMakerKey) {
  EXPECT_FALSE(settings.writePoweredBy());  // key M missing
  ASSERT_TRUE(settings.writeVersion("1.0.0"));
  EXPECT_TRUE(settings.writePoweredBy());   // absent value means write
  ASSERT_TRUE(settings.seedTuningValues());
  registry.writeBool(klq::settingsKeyPath(SettingsKey::Tuning), "WritePoweredBy", true);
  ASSERT_TRUE(settings.setBool(Setting::WritePoweredBy, false));
  EXPECT_FALSE(settings.writePoweredBy());  // the seed in key V has no say
  EXPECT_EQ(registry.readString(klq::settingsKeyPath(SettingsKey::Maker), "Version"), "1.0.0");
}

TEST_F(SettingsStoreTest, ReopenListStopsAtGapAndShrinks) {
  registry.writeString(S, "ReOpen0", "/a.klq");
  registry.writeString(S, "ReOpen2", "/c.klq");
  // Reading counts up from ReOpen0 and ends at the first missing number, so with ReOpen1 absent
  // the stored ReOpen2 is not returned.
  EXPECT_EQ(settings.reopenList(), (std::vector<std::string>{"/a.klq"}));

  std::vector<std::string> many;
  for (int i = 0; i < 25; ++i) many.push_back("/f" + std::to_string(i));
  ASSERT_TRUE(settings.setReopenList(many));
  EXPECT_EQ(settings.reopenList().size(), 20u);

  // After 25 entries went in and 20 came out, the shorter list must also delete the leftover
  // values: a surviving ReOpen2 would follow directly on ReOpen1 and be read as a third entry.
  ASSERT_TRUE(settings.setReopenList({"/x", "/y"}));
  EXPECT_EQ(settings.reopenList(), (std::vector<std::string>{"/x", "/y"}));
  EXPECT_FALSE(registry.valueExists(S, "ReOpen2"));
  EXPECT_FALSE(registry.valueExists(S, "ReOpen24"));
}

TEST_F(SettingsStoreTest, KeysOpenAsTheirTableSays) {
  // Without a second argument the key itself decides whether it is created when missing: Game is
  // not, Settings is.
  EXPECT_FALSE(settings.openKey(SettingsKey::Game));
  EXPECT_FALSE(settings.keyExists(SettingsKey::Game));
  EXPECT_TRUE(settings.openKey(SettingsKey::Settings));
  EXPECT_FALSE(settings.openKey(SettingsKey::Maker, false));
  EXPECT_TRUE(settings.keyExists(SettingsKey::Editor));  // parent of S
  EXPECT_TRUE(settings.writeAppPath("/opt/klq/klq-se"));
  EXPECT_EQ(settings.getString(Setting::EditorAppPath), "/opt/klq/klq-se");
}

TEST(SettingsStoreUnwritable, WritesFailQuietlyAndDefaultsApply) {
  klq::test::TempDir dir;
  // A plain file takes the place of the parent folder, so creating the registry file below it
  // fails whatever rights the user has.
  dir.write("plain", "x");
  klq::Registry registry(dir.file("plain/registry.reg"));
  klq::SettingsStore settings(registry, "/opt/klq");
  EXPECT_FALSE(settings.openKey(SettingsKey::Settings));
  // The count is worked out as 0 + 1 and returned although it could not be saved, so reading it
  // back still gives 0.
  EXPECT_EQ(settings.countStart(), 1);
  EXPECT_EQ(settings.getInt(Setting::StartNum), 0);
  EXPECT_FALSE(settings.seedTuningValues());
}

}  // namespace
