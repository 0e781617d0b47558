// File associations on the freedesktop platform, web links and help paths.
#include "settings/FileAssociations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/DesktopEntry.h"
#include "platform/Files.h"
#include "settings/ExternalTools.h"
#include "settings/HelpFiles.h"
#include "settings/WebLinks.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace klq {
namespace {

using test::ScopedEnv;
using test::TempDir;

// The output of a command run without a shell ("" when it cannot run).
std::string output(const std::vector<std::string>& argv) {
  // popen hands the line to a shell, so each argument is wrapped in single quotes to keep blanks
  // together. An argument must not contain a single quote itself.
  std::string line;
  for (const std::string& a : argv) line += "'" + a + "' ";
  // Error output is dropped, so only what the tool prints as its answer is compared.
  FILE* p = ::popen((line + "2>/dev/null").c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  // The trailing line break is gone by now, and callers can compare with a bare type or file name.
  return out;
}

// Points the XDG data and config folders into a temporary folder, so registering writes there and
// not into the home of whoever runs the tests. The folder is declared first because both variables
// are built from its path, and members are destroyed in reverse order.
class Associations : public testing::Test {
 protected:
  TempDir dir;
  ScopedEnv data{"XDG_DATA_HOME", dir.file("data")};
  ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
  // Row 0 is the script type and row 1 the library type; the tests rely on that order.
  const FileTypeRecord& script = fileTypeRecords()[0];
  const FileTypeRecord& library = fileTypeRecords()[1];
  // The argument lists of the tools that would have been started, in order.
  std::vector<std::vector<std::string>> ran;
  // Notes the command and reports success without starting anything, so no file changes as a
  // tool's effect. It holds a pointer to the fixture and must not be called after the fixture is
  // gone.
  FileAssociations::Runner recorder = [this](const std::vector<std::string>& argv) {
    ran.push_back(argv);
    return true;
  };
  std::vector<std::string> ranNames() const {
    std::vector<std::string> names;
    for (const auto& argv : ran) names.push_back(baseName(argv.front()) + (argv.size() > 1 ? " " + argv[1] : ""));
    return names;
  }
};

// The extension is stored in capitals, but the package lists a pattern in small letters as well as
// one in capitals. Icon 0 is the program's own, so the two types start at 1.
TEST_F(Associations, RecordsAreTheTwoFileTypes) {
  EXPECT_STREQ(script.extension, ".KLQ");
  EXPECT_STREQ(script.typeName, "KLQ Script");
  EXPECT_EQ(script.iconIndex, 1);
  EXPECT_STREQ(library.extension, ".KLQL");
  EXPECT_STREQ(library.typeName, "KLQ Scripts Library");
  EXPECT_EQ(library.iconIndex, 2);
  const std::string xml = mimePackageXml(script);
  EXPECT_NE(xml.find("<glob pattern=\"*.klq\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<glob pattern=\"*.KLQ\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<comment>KLQ Script</comment>"), std::string::npos);
}

// A percent sign is doubled because it begins a field code in an Exec line. A blank or a shell
// character puts the whole path in quotes. Inside them a quote, dollar sign, backquote or
// backslash needs a backslash, which the entry's string escape doubles: one backslash in the path
// becomes four. A line break cannot be written at all and gives an empty result.
TEST_F(Associations, ExecLineQuotesTheProgramPathOnlyWhereItMust) {
  struct Case {
    std::string path, exec;
  };
  const Case cases[] = {
      {"/opt/klq-se/klq-se", "/opt/klq-se/klq-se"},
      {"/home/u/.local/lib/klq-se/klq-se", "/home/u/.local/lib/klq-se/klq-se"},
      {"/x/100%/k=l+q,@/klq", "/x/100%%/k=l+q,@/klq"},
      {"/home/a b/klq-se", "\"/home/a b/klq-se\""},
      {"/x/it's (1)/a~b;c&d|e*f?g#h<i>/klq", "\"/x/it's (1)/a~b;c&d|e*f?g#h<i>/klq\""},
      {"/x/\"q\"/$HOME/`id`/klq", "\"/x/\\\\\"q\\\\\"/\\\\$HOME/\\\\`id\\\\`/klq\""},
      {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
      {"/x/line\nbreak", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktopExecProgram(c.path), c.exec) << c.path;
    // An empty result means that the path has no Exec form, so there is nothing to read back.
    if (c.exec.empty()) continue;
    // A reader of the line, once the value's string escape ("\\\\" for "\\") is undone,
    // gets the path back.
    std::string value;
    for (std::size_t i = 0; i < c.exec.size(); ++i) {
      // Steps over the first backslash of a pair so that only the second is copied. Two
      // backslashes and a quote become one backslash and a quote, which is what the command reader
      // expects.
      if (c.exec[i] == '\\' && i + 1 < c.exec.size() && c.exec[i + 1] == '\\') ++i;
      value += c.exec[i];
    }
    // The file name contains a blank and still has to arrive as one argument in place of "%f".
    EXPECT_EQ(desktopExecCommand(value + " %f", "/a b.klq"), (std::vector<std::string>{c.path, "/a b.klq"}))
        << c.path;
  }
  // Without a usable Exec line no entry is produced at all.
  EXPECT_EQ(desktopEntry("/x/line\nbreak", {}), "");
  const std::string entry = desktopEntry("/opt/k/klq-se", {"a/b", "c/d"});
  EXPECT_NE(entry.find("\nExec=/opt/k/klq-se %f\n"), std::string::npos);
  EXPECT_NE(entry.find("\nMimeType=a/b;c/d;\n"), std::string::npos);
  EXPECT_EQ(entry.find("NoDisplay"), std::string::npos);
}

// The first call writes the files and runs the tools. The second finds everything in place and
// runs nothing. The third finds only the default changed and repeats only that step.
TEST_F(Associations, RegisteringTwiceLeavesOneCopyAndRunsTheToolsOnce) {
  FileAssociations a("/opt/klq se/klq-se", recorder);
  ASSERT_TRUE(a.registerType(script));
  EXPECT_TRUE(a.isRegistered(script));
  EXPECT_FALSE(a.isRegistered(library));
  // The options use names of their own, beginning with "klq-se-associations", which keeps these
  // files apart from those of an installation.
  EXPECT_EQ(readFile(a.mimePackagePath(script)), mimePackageXml(script, "klq-se-associations-text-x-klq-script"));
  EXPECT_EQ(readFile(a.desktopEntryPath()),
            desktopEntry("/opt/klq se/klq-se", {"text/x-klq-script"}, "klq-se-associations", false));
  EXPECT_TRUE(pathExists(a.programIconPath()));
  EXPECT_TRUE(pathExists(a.typeIconPath(script)));
  // The tools run only where they are installed; those that are installed ran once.
  const std::size_t first = ran.size();
  for (const auto& argv : ran) EXPECT_FALSE(findExecutable(baseName(argv.front())).empty());

  // The editor is now the default (as xdg-mime would have written it).
  dir.write("config/mimeapps.list", "[Default Applications]\ntext/x-klq-script=klq-se-associations.desktop\n");
  // The recorder never ran xdg-mime, so without the list written above the editor would not be the
  // default and this call would have work to do.
  ASSERT_TRUE(a.registerType(script));
  EXPECT_EQ(ran.size(), first);  // nothing changed, nothing ran
  // Counts files below the data folder only, so mimeapps.list in the config folder is not
  // included.
  const auto files = [&] {
    std::size_t n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir.file("data")))
      n += e.is_regular_file();
    return n;
  };
  EXPECT_EQ(files(), 4u);  // the package, the desktop entry, two icons

  // Another program took the default over: registering makes the editor the default again.
  dir.write("config/mimeapps.list", "[Default Applications]\ntext/x-klq-script=other.desktop;\n");
  ASSERT_TRUE(a.registerType(script));
  // Setting the default needs xdg-mime, so where it is not installed there is no call to look for.
  if (!findExecutable("xdg-mime").empty()) {
    // Exactly one more command: the files are unchanged, so the database and icon tools have no
    // reason to run again.
    ASSERT_EQ(ran.size(), first + 1);
    EXPECT_EQ(ran.back(), (std::vector<std::string>{findExecutable("xdg-mime"), "default",
                                                    "klq-se-associations.desktop", "text/x-klq-script"}));
  }
}

// Both types share one desktop entry and one program icon. These must survive until the second
// type is taken out, while each type's own package and icon go with it.
TEST_F(Associations, UnregisteringTakesOutOnlyThatType) {
  FileAssociations a("/opt/klq-se/klq-se", recorder);
  ASSERT_TRUE(a.registerType(script));
  ASSERT_TRUE(a.registerType(library));
  // One entry lists both types, in the order of the records.
  EXPECT_EQ(readFile(a.desktopEntryPath()), desktopEntry("/opt/klq-se/klq-se", {"text/x-klq-script", "text/x-klq-library"},
                                                         "klq-se-associations", false));
  dir.write("config/mimeapps.list",
            "[Default Applications]\ntext/x-klq-script=klq-se-associations.desktop\n"
            "text/x-klq-library=klq-se-associations.desktop\n"
            "text/plain=gedit.desktop\n[Added Associations]\n"
            "text/x-klq-script=other.desktop;klq-se-associations.desktop;klq-se.desktop;\n");

  // Only the editor's own entry name is taken out, from the default line and from the list of
  // added associations. Other programs, other types and the order of the rest stay as they were.
  ASSERT_TRUE(a.unregisterType(script));
  EXPECT_FALSE(a.isRegistered(script));
  EXPECT_FALSE(pathExists(a.typeIconPath(script)));
  // The shared entry is rewritten for the type that is left instead of being deleted.
  EXPECT_EQ(readFile(a.desktopEntryPath()),
            desktopEntry("/opt/klq-se/klq-se", {"text/x-klq-library"}, "klq-se-associations", false));
  // The installation's own entry stays where the user or a package put it.
  EXPECT_EQ(dir.read("config/mimeapps.list"),
            "[Default Applications]\ntext/x-klq-library=klq-se-associations.desktop\ntext/plain=gedit.desktop\n"
            "[Added Associations]\ntext/x-klq-script=other.desktop;klq-se.desktop;\n");

  // The last type is gone after this, so the shared entry and the program icon go too.
  ASSERT_TRUE(a.unregisterType(library));
  EXPECT_FALSE(pathExists(a.desktopEntryPath()));
  EXPECT_FALSE(pathExists(a.programIconPath()));

  // Nothing left: unregistering again changes and runs nothing.
  const std::size_t before = ran.size();
  const std::string list = dir.read("config/mimeapps.list");
  // Unregistering a type that is not registered counts as success.
  EXPECT_TRUE(a.unregisterType(script));
  EXPECT_TRUE(a.unregisterType(library));
  EXPECT_EQ(ran.size(), before);
  EXPECT_EQ(dir.read("config/mimeapps.list"), list);
}

TEST_F(Associations, AnInstallationsFilesAreNeverTouched) {
  // What an installation under ~/.local writes (klq-desktop-files).
  std::vector<std::string> types;
  // The desktop entry starts out empty because it needs the list of types, which the loop below
  // collects while it adds each type's package and icon.
  std::vector<std::pair<std::string, std::string>> installed = {
      {"data/applications/klq-se.desktop", ""}, {"data/icons/hicolor/scalable/apps/klq-se.svg", iconSvg(0)}};
  for (const FileTypeRecord& t : fileTypeRecords()) {
    types.push_back(t.mimeType);
    installed.emplace_back("data/mime/packages/" + mimePackageFileName(t), mimePackageXml(t));
    installed.emplace_back("data/icons/hicolor/scalable/mimetypes/" + mimeIconName(t.mimeType) + ".svg",
                           iconSvg(t.iconIndex));
  }
  // The entry can be filled now that all types are known, and it must be before the files are
  // written.
  installed[0].second = desktopEntry("/home/u/.local/lib/klq-se/klq-se", types);
  for (const auto& [rel, content] : installed) dir.write(rel, content);

  FileAssociations a("/home/u/.local/lib/klq-se/klq-se", recorder);
  // The installation's files do not count as the options' registration.
  EXPECT_FALSE(a.isRegistered(script));
  // The second round shows that a full register and unregister leaves nothing behind that changes
  // the next one. The installed files are compared byte for byte after each round.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(a.registerType(script));
    ASSERT_TRUE(a.registerType(library));
    EXPECT_TRUE(a.isRegistered(script) && a.isRegistered(library));
    ASSERT_TRUE(a.unregisterType(script));
    ASSERT_TRUE(a.unregisterType(library));
    EXPECT_FALSE(pathExists(a.desktopEntryPath()));
    for (const auto& [rel, content] : installed) EXPECT_EQ(dir.read(rel), content) << rel;
  }
}

TEST_F(Associations, UnwritableDataFolderIsReported) {
  // A regular file now has the folder's name, so no folder can be created below it and the first
  // write fails.
  dir.write("data", "a file where the folder should be");
  FileAssociations a("/opt/klq-se/klq-se", recorder);
  std::string error;
  EXPECT_FALSE(a.registerType(script, &error));
  EXPECT_FALSE(error.empty());
  // No tool is run after a failed write, since there is nothing new for it to pick up.
  EXPECT_TRUE(ran.empty());
}

// Runs the real tools against the temporary folders, which the child processes inherit through the
// environment.
TEST_F(Associations, SystemToolsSeeTheRegisteredTypes) {
  if (findExecutable("update-mime-database").empty() || findExecutable("xdg-mime").empty())
    GTEST_SKIP() << "shared-mime-info or xdg-utils is not installed (scripts/setup installs them)";
  // No recorder is passed here, so the commands are actually executed.
  FileAssociations a("/opt/klq-se/klq-se");
  ASSERT_TRUE(a.registerType(script));
  ASSERT_TRUE(a.registerType(library));
  // The two files have the same content, so only their names can tell the types apart, one in
  // capitals and one in small letters.
  const std::string upper = dir.write("work/A.KLQ", "XJQE\n");
  const std::string lower = dir.write("work/b.klql", "XJQE\n");
  EXPECT_EQ(output({"xdg-mime", "query", "filetype", upper}), "text/x-klq-script");
  EXPECT_EQ(output({"xdg-mime", "query", "filetype", lower}), "text/x-klq-library");
  EXPECT_EQ(output({"xdg-mime", "query", "default", "text/x-klq-script"}), "klq-se-associations.desktop");

  ASSERT_TRUE(a.unregisterType(script));
  // What the system reports now depends on its other rules, so the check is only that the script
  // type is gone.
  EXPECT_NE(output({"xdg-mime", "query", "filetype", upper}), "text/x-klq-script");
  EXPECT_EQ(output({"xdg-mime", "query", "default", "text/x-klq-script"}), "");
}

// ---- web links and help --------------------------------------------------------------

TEST(WebLinks, MailSubjectIsOneQueryValue) {
  // The subject is encoded as a whole, so "&", "=" and "#" cannot end it or begin another field:
  // "x&cc=" becomes "x%26cc%3D". In the address the "@" stays, but a question mark is encoded, so
  // the only real one is that before "subject".
  EXPECT_EQ(mailtoUrl("team@example.org", "KLQ Script Editor v.1.0.0"),
            "mailto:team@example.org?subject=KLQ%20Script%20Editor%20v.1.0.0");
  EXPECT_EQ(mailtoUrl("a@b.c", "x&cc=evil@d.e#?y"), "mailto:a@b.c?subject=x%26cc%3Devil%40d.e%23%3Fy");
  EXPECT_EQ(mailtoUrl("a@b.c?bcc=x@y", "s"), "mailto:a@b.c%3Fbcc%3Dx@y?subject=s");
  // Works byte by byte: the accented letter is two bytes in UTF-8 and becomes two escapes.
  EXPECT_EQ(percentEncode("\xc3\xa9 /"), "%C3%A9%20%2F");
}

// A link either names a setting or carries a fixed address. The first kind is empty until the
// setting is filled in, and the second must be an https address.
TEST(WebLinks, TeamAndAuthorAddressesComeFromTheSettings) {
  TempDir dir;
  Registry registry(dir.file("registry.reg"));
  SettingsStore settings(registry, dir.path());
  int withSetting = 0, components = 0;
  for (const WebLink& link : webLinks()) {
    if (link.setting) {
      ++withSetting;
      EXPECT_EQ(linkAddress(settings, link), "") << link.caption;  // nothing built in
      settings.setString(*link.setting, "https://team.invalid/");
      EXPECT_EQ(linkAddress(settings, link), "https://team.invalid/");
    } else {
      ++components;
      EXPECT_TRUE(std::string(link.address).starts_with("https://")) << link.caption;
    }
  }
  // The counts keep the table complete: five links come from settings, and there is one for each
  // component in the built-with list.
  EXPECT_EQ(withSetting, 5);
  EXPECT_EQ(components, int(builtWithComponents().size()));
  EXPECT_EQ(webLinks().back().caption, "Google Benchmark ->");
}

TEST(HelpFiles, HtmlReferenceUnderTheGameFolderOrTheProgramFolder) {
  TempDir dir;
  // Only the game folder is created. The program folder does not exist, so its page is returned
  // without a check that it is there.
  std::filesystem::create_directories(dir.file("game/klq_help"));
  dir.write("game/klq_help/index.htm", "<html/>");
  EXPECT_EQ(htmlReferencePage(dir.file("prog"), dir.file("game")), dir.file("game/klq_help/index.htm"));
  // A trailing separator on the folder must not lead to a doubled one in the result.
  EXPECT_EQ(htmlReferencePage(dir.file("prog"), dir.file("game") + "/"), dir.file("game/klq_help/index.htm"));
  // "?" is what the settings give when no game folder is known, and the program folder's page is
  // the fallback then, just as for a folder that is gone.
  EXPECT_EQ(htmlReferencePage(dir.file("prog"), "?"), dir.file("prog/KLQ_Help/INDEX.htm"));
  EXPECT_EQ(htmlReferencePage(dir.file("prog") + "/", dir.file("gone")), dir.file("prog/KLQ_Help/INDEX.htm"));
  // The extension is compared without regard to letter case.
  EXPECT_TRUE(isHtmlHelpFile("help/KLQ.HTM"));
  EXPECT_FALSE(isHtmlHelpFile("klq.hlp"));
  EXPECT_EQ(helpAnchor(HelpTopic::LibraryBrowser), "topic14");
}

}  // namespace
}  // namespace klq
