/*
 * Checks the interface texts: built-in defaults, the language file that overrides them key by key,
 * message templates with placeholders, help paths, tips, and the choice of language file from the
 * settings. LanguageFile answers from its file when the key is there and from the built-in tables
 * when it is not, so the program has texts even with no file at all. The tables are also compared
 * with each other, since the same default is reachable by more than one route.
 */
#include "settings/LanguageFile.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/Files.h"
#include "settings/SettingsStore.h"
#include "support/TempDir.h"

using klq::LanguageFile;
using klq::Message;
using klq::TemplateArg;

namespace {

TEST(LanguageFile, NoFileGivesEveryDefault) {
  klq::test::TempDir dir;
  // An object without a path and one whose file is absent must behave alike.
  for (const LanguageFile& lang : {LanguageFile(), LanguageFile(dir.file("Languages/Default.ini"))}) {
    EXPECT_FALSE(lang.fileExists());
    for (const klq::TextSection& section : klq::interfaceTextSections()) {
      for (const klq::TextDefault& d : section.keys) {
        EXPECT_EQ(lang.text(section.name, d.key), d.text) << section.name << " " << d.key;
      }
    }
    EXPECT_EQ(lang.languageName(), "?");
    EXPECT_EQ(lang.messageTemplate(Message::Message1), "You should fill \"Title\" and \"Description\" fields.");
    EXPECT_EQ(lang.messageTemplate(Message::Message3_1), "Please, restart KLQ Script Editor.");
    EXPECT_EQ(lang.messageTemplate(Message::Message8), "%s replacements are made.");
    EXPECT_EQ(lang.messageTemplate(Message::Message11), "Done! %d files are converted.");
    // Every template names a key of its own that has a built-in text.
    std::set<std::string> keys;
    // The cast from int needs the enumerators to run from 0 without gaps up to
    // kMessageTemplateCount. insert(...).second is false when two messages share a key.
    for (int i = 0; i < klq::kMessageTemplateCount; ++i) {
      const std::string key = klq::messageTemplateKey(Message(i));
      EXPECT_TRUE(keys.insert(key).second) << key;
      EXPECT_FALSE(klq::defaultMessageTemplate(Message(i)).empty()) << key;
    }
    EXPECT_EQ(lang.textSlot("Text2"), "Flags for");
    // Slot names ignore letter case, and a slot with no text, such as Text18, gives an empty
    // string.
    EXPECT_EQ(lang.textSlot("text17"), "Script language:");
    EXPECT_EQ(lang.textSlot("Text18"), "");
    EXPECT_TRUE(lang.advices().empty());
  }
}

// Each key is decided by itself: "1" comes from the file while "2" in the same section falls back
// to the built-in "Settings".
TEST(LanguageFile, FileTextsReplaceDefaultsOneByOne) {
  klq::test::TempDir dir;
  std::string path = dir.write("Languages/Deutsch.ini",
                               "[Information]\r\nLanguage=Deutsch\r\n"
                               "[MainMenu]\r\n1=Datei\r\n"
                               "[toolbar1]\r\nhint5=\r\n"
                               "[Messages]\r\nMessage3=\"Datei \"%s\" fehlt!\"\r\nMessage7=Nicht gefunden.\r\n");
  LanguageFile lang(path);
  EXPECT_TRUE(lang.fileExists());
  EXPECT_EQ(lang.text("MainMenu", "1"), "Datei");
  EXPECT_EQ(lang.text("MainMenu", "2"), "Settings");
  EXPECT_EQ(lang.text("ToolBar1", "Hint5"), "");  // an empty value is a value
  EXPECT_EQ(lang.text("ToolBar1", "Hint4"), "Search...");
  EXPECT_EQ(lang.languageName(), "Deutsch");
  // Only the outer quotes of the value are stripped when it is read, so the inner pair around %s
  // survives into the message.
  EXPECT_EQ(lang.message(Message::Message3, {std::string("a.klq")}), "Datei \"a.klq\" fehlt!");
  // A translation that dropped its placeholder still shows, without the argument.
  EXPECT_EQ(lang.message(Message::Message7, {std::string("x")}), "Nicht gefunden.");
  EXPECT_EQ(lang.text("Unknown", "Key"), "");
  // A default passed by the caller is used when the file lacks the key.
  EXPECT_EQ(lang.text("ToolBar1", "Hint1", "New script"), "New script");
}

// Guards two copies of the defaults against drifting apart: the fallback in each row must equal
// defaultText for its section and key. A target listed twice would have its text set twice.
TEST(LanguageFile, MainWindowTableAgreesWithSectionDefaults) {
  std::set<std::string> targets;
  for (const klq::MainWindowText& row : klq::mainWindowTexts()) {
    std::string target = row.target;
    EXPECT_TRUE(targets.insert(target).second) << "two texts for " << target;
    if (target == "Script1") continue;  // the one key with a second default
    EXPECT_EQ(klq::defaultText(row.section, row.key), row.fallback) << row.section << " " << row.key;
  }
  LanguageFile none;
  auto row = [](const char* target) {
    for (const auto& r : klq::mainWindowTexts()) {
      if (std::string(r.target) == target) return r;
    }
    // An unknown target yields the first row, so a renamed one shows up as a failed comparison
    // below. The table must not be empty.
    return klq::mainWindowTexts().front();
  };
  EXPECT_EQ(none.text(row("Script1").section, row("Script1").key, row("Script1").fallback), "New script");
  EXPECT_EQ(none.text(row("ToolButton1").section, row("ToolButton1").key, row("ToolButton1").fallback),
            "New Script");
  // The suffix is a C string, so EXPECT_STREQ compares the characters; EXPECT_EQ would compare
  // pointers.
  EXPECT_STREQ(row("ToolButton6").suffix, " (F6)");
  EXPECT_STREQ(row("Undo1").suffix, "");
  EXPECT_STREQ(row("ToolButton5").suffix, " (Ctrl+Z)");
}

struct FormatCase {
  const char* name;
  const char* tmpl;
  std::vector<TemplateArg> args;
  const char* expected;
};

class Format : public testing::TestWithParam<FormatCase> {};

// Arguments are taken in order, one for each %s or %d, whatever their own type.
TEST_P(Format, FillsPlaceholders) {
  EXPECT_EQ(klq::formatTemplate(GetParam().tmpl, GetParam().args), GetParam().expected);
}

// With a single argument "a", "%s and %s and %d" gives "a and  and ": missing arguments become
// empty. Forms such as %x and %5d are plain text and use up no argument. Inserted text is not
// scanned again, so "%s%s" filled with "%s" gives "%s" and then nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Format,
    testing::Values(
        FormatCase{"two_texts", "record \"%s\" (file \"%s\")", {std::string("T"), std::string("f.klql")},
                   "record \"T\" (file \"f.klql\")"},
        FormatCase{"number", "Done! %d files are converted.", {std::int64_t{12}}, "Done! 12 files are converted."},
        FormatCase{"negative", "%d", {std::int64_t{-3}}, "-3"},
        FormatCase{"percent", "100%% of %s", {std::string("x")}, "100% of x"},
        FormatCase{"fewer_args", "%s and %s and %d", {std::string("a")}, "a and  and "},
        FormatCase{"no_args", "File \"%s\" not found!", {}, "File \"\" not found!"},
        FormatCase{"extra_args", "plain", {std::string("a"), std::int64_t{1}}, "plain"},
        FormatCase{"number_for_text", "%s replacements", {std::int64_t{7}}, "7 replacements"},
        FormatCase{"text_for_number", "%d files", {std::string("seven")}, "seven files"},
        FormatCase{"other_percent_kept", "%x %5d %", {std::string("a")}, "%x %5d %"},
        FormatCase{"args_not_reread", "%s%s", {std::string("%s")}, "%s"},
        FormatCase{"empty", "", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageFile, HelpPathsAndAdvices) {
  klq::test::TempDir dir;
  dir.write("Help/Editor.HLP", "x");
  std::string path = dir.write("Languages/L.ini",
                               "[Information]\nKLQ_SE_Help=help\\editor.hlp\nKLQ_Help='ref.hlp'\n"
                               "[Advices]\nz=First tip\na=Second tip\n; not a tip\nz=Third tip\n");
  LanguageFile lang(path);
  // The backslash becomes a folder separator and the real letter case is looked up on disk:
  // help\editor.hlp finds Help/Editor.HLP.
  EXPECT_EQ(lang.editorHelpPath(dir.path()), dir.file("Help/Editor.HLP"));
  // ref.hlp does not exist here, yet its path is still returned, joined to the program folder.
  EXPECT_EQ(lang.languageHelpPath(dir.path()), dir.file("ref.hlp"));
  EXPECT_EQ(LanguageFile().editorHelpPath("/opt/klq"), "/opt/klq/klq_se.hlp");
  EXPECT_EQ(LanguageFile().languageHelpPath("/opt/klq"), "/opt/klq/klq.hlp");
  // Tips are the values in file order. The key z occurs twice and both tips count, so keys must
  // not be merged here.
  EXPECT_EQ(lang.advices(), (std::vector<std::string>{"First tip", "Second tip", "Third tip"}));
}

TEST(LanguageFile, LanguagesFolderIsCreatedOrReported) {
  klq::test::TempDir dir;
  std::string error;
  EXPECT_TRUE(klq::ensureLanguagesFolder(dir.path(), &error));
  EXPECT_TRUE(klq::isDirectory(dir.file("Languages")));
  // A folder that already exists counts as success.
  EXPECT_TRUE(klq::ensureLanguagesFolder(dir.path(), &error));

  // A plain file where the program folder should be makes creation fail.
  dir.write("prog", "a file, not a folder");
  EXPECT_FALSE(klq::ensureLanguagesFolder(dir.file("prog"), &error));
  EXPECT_EQ(error, "Cannot create \"" + dir.file("prog/Languages") + "\" directory.");
}

TEST(LanguageFile, ChoosesTheFileFromTheSettings) {
  klq::test::TempDir dir;
  klq::Registry registry(dir.file("cfg/registry.reg"));
  klq::SettingsStore settings(registry, dir.path());
  // With no stored setting the default path is returned, although no such file exists in the
  // temporary folder.
  EXPECT_EQ(klq::chooseLanguageFile(settings), dir.file("Languages/Default.ini"));
  settings.setString(klq::Setting::LangFile, dir.file("Languages/Russian.ini"));
  EXPECT_EQ(klq::chooseLanguageFile(settings), dir.file("Languages/Russian.ini"));

  // The registry file would lie below a plain file and cannot be opened. The choice is then an
  // empty path, which leads to the built-in texts.
  dir.write("plain", "x");
  klq::Registry broken(dir.file("plain/registry.reg"));
  klq::SettingsStore unopenable(broken, dir.path());
  EXPECT_EQ(klq::chooseLanguageFile(unopenable), "");
  EXPECT_EQ(LanguageFile(klq::chooseLanguageFile(unopenable)).text("MainMenu", "1"), "File");
}

}  // namespace
