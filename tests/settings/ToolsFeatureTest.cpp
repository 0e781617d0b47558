// The features over the settings' other rows in the main window: the Run commands,
// help, links and file associations.
#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "settings/PeFixture.h"
#include "app/MainFormFixture.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "platform/ui/Desktop.h"
#include "settings/ExternalTools.h"
#include "settings/FileAssociations.h"
#include "settings/SettingsStore.h"
#include "settings/ui/ExternalToolsFeature.h"
#include "settings/ui/FileAssociationsFeature.h"
#include "settings/ui/HelpFeature.h"
#include "support/ScopedEnv.h"

namespace klq::test {
namespace {

namespace keys = klq::app::keys;
using klq::ui::RecordingDesktop;

// Drives the main window while its outside effects are captured: desktop_ records opened addresses
// and started programs, messages_ the message boxes. State that the start depends on has to be
// written before start(); values written later are picked up by the next command.
class ToolsFeatureTest : public MainFormFixture {
 protected:
  // The Wine prefix is pointed at a folder that nothing here creates, so a prefix set in the
  // caller's environment does not influence the tests.
  void SetUp() override {
    MainFormFixture::SetUp();
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    if (const char* old = std::getenv("WINEPREFIX")) oldPrefix_ = old;
    ::setenv("WINEPREFIX", data_.file("no-prefix").c_str(), 1);
  }
  // The base is torn down with the test prefix still in force. An absent old value leads to
  // unsetenv, since setting an empty string would leave the variable defined.
  void TearDown() override {
    MainFormFixture::TearDown();
    if (oldPrefix_) ::setenv("WINEPREFIX", oldPrefix_->c_str(), 1);
    else ::unsetenv("WINEPREFIX");
  }
  QAction* item(const char* name) { return form_->command(name); }
  klq::ui::ExternalToolsFeature* tools() { return form_->context().feature<klq::ui::ExternalToolsFeature>(); }
  klq::ui::HelpFeature* help() { return form_->context().feature<klq::ui::HelpFeature>(); }
  klq::ui::FileAssociationsFeature* associations() {
    return form_->context().feature<klq::ui::FileAssociationsFeature>();
  }
  // Finds the command through the table row for PathToVael3. That row must exist, because the
  // lookup result is dereferenced.
  static klq::app::cmd::Id gameCommand() {
    return klq::ui::toolCommand(*klq::externalToolBySetting(klq::Setting::PathToVael3));
  }
  // A shell script that writes its working folder and arguments, one a line, to `log`.
  std::string recorder(const std::string& rel, const std::string& log) {
    // The script writes to a ".part" file and renames it as its last step, so once the log exists
    // it is complete. The log path stands in single quotes and must not contain one itself.
    const std::string path = data_.write(rel, "#!/bin/sh\npwd > '" + log + ".part'\n"
                                              "for a in \"$@\"; do echo \"$a\"; done >> '" + log + ".part'\n"
                                              "mv '" + log + ".part' '" + log + "'\n");
    // A script needs the execute right before the system will start it; perm_options::add leaves
    // the other rights as they were.
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    return path;
  }
  // Waits for the started script's record (it runs on its own).
  std::string waitFor(const std::string& log) {
    // Polls for up to 10 seconds in steps of 20 ms, while qWait keeps the event loop running.
    // After a timeout "(not started)" comes back, so the caller's comparison fails with a readable
    // value.
    QElapsedTimer clock;
    clock.start();
    while (!pathExists(log) && clock.elapsed() < 10000) QTest::qWait(20);
    return readFile(log).value_or("(not started)");
  }
  QString lastMessage() const { return messages_.shown.empty() ? QString() : messages_.shown.back().text; }

  TempDir data_;
  RecordingDesktop desktop_;
  std::optional<std::string> oldPrefix_;
};

TEST_F(ToolsFeatureTest, RunWithoutAProgramFileSaysWhichPathAndDisablesTheItem) {
  Registry r = registry();
  r.writeString(keys::settings(), "PathToCMDEditor", programDir());  // a folder
  start();
  ASSERT_NE(tools(), nullptr);
  struct Case {
    const char* command;
    std::string path;
  };
  for (const Case& c : {Case{"Mapeditor1", " "}, Case{"Cmdeditor", programDir()}}) {
    // Enabled by hand, so the disabled state checked below can only come from the failed run. The
    // first command has no path stored and its message shows a single space; the second has a path
    // that exists but is a folder.
    item(c.command)->setEnabled(true);
    form_->commands().run(klq::app::cmd::Id(c.command));
    EXPECT_EQ(lastMessage().toStdString(), "File \"" + c.path + "\" not found!") << c.command;
    EXPECT_EQ(messages_.shown.back().icon, ui::MsgIcon::Warning);
    EXPECT_EQ(messages_.shown.back().title, form_->windowTitle());
    EXPECT_FALSE(item(c.command)->isEnabled()) << c.command;
  }
  EXPECT_TRUE(desktop_.started.empty());
}

TEST_F(ToolsFeatureTest, GameIsAWindowsProgramStartedThroughTheLauncherInItsFolder) {
  const std::string log = data_.file("launcher.log");
  const std::string launcher = recorder("bin/launcher", log);
  const std::string game = data_.write("Vael 3/Game Files/j7zyx.exe", pe::peFile("1.0", false));
  Registry r = registry();
  r.writeString(keys::settings(), "PathToVael3", game);
  r.writeString(keys::settings(), "WindowsLauncher", launcher);
  desktop_.startPrograms = true;
  start();
  ASSERT_TRUE(item("RunVael3")->isEnabled());
  form_->commands().run(gameCommand());
  // First line: the working folder, which is the game's and not the launcher's. Second line: the
  // game's full path as the only argument, not split at its spaces.
  EXPECT_EQ(waitFor(log), data_.file("Vael 3/Game Files") + "\n" + game + "\n");
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ToolsFeatureTest, PlainExecutableStartsItselfWithoutArguments) {
  const std::string log = data_.file("tool.log");
  // A shell would split this file name at the space and run what follows the semicolon. The start
  // succeeds only if the name is passed on as one program path.
  const std::string tool = recorder("tools/map editor; echo x", log);
  Registry r = registry();
  r.writeString(keys::settings(), "PathToMapEditor", tool);
  desktop_.startPrograms = true;
  start();
  form_->commands().run(klq::ui::toolCommand(*klq::externalToolBySetting(klq::Setting::PathToMapEditor)));
  ASSERT_EQ(desktop_.started.size(), 1u);
  EXPECT_EQ(desktop_.started[0].program.toStdString(), tool);
  EXPECT_TRUE(desktop_.started[0].arguments.isEmpty());
  const std::string record = waitFor(log);
  // Drops the first line, the working folder. Had the script not run, find would give npos, npos +
  // 1 wraps to 0, and the whole "(not started)" text would fail the comparison.
  EXPECT_EQ(record.substr(record.find('\n') + 1), "");  // no arguments
}

TEST_F(ToolsFeatureTest, FailedStartIsReported) {
  const std::string game = data_.write("game/j7zyx.exe", pe::peFile("1.0", false));
  Registry r = registry();
  r.writeString(keys::settings(), "PathToVael3", game);
  // The game file exists, so the missing launcher is the only reason for the failure. The message
  // names both files and the setting that cures it.
  r.writeString(keys::settings(), "WindowsLauncher", data_.file("no-such-launcher"));
  desktop_.startPrograms = true;
  start();
  form_->commands().run(gameCommand());
  EXPECT_EQ(lastMessage().toStdString(),
            "The launcher \"" + data_.file("no-such-launcher") + "\" that starts the Windows program \"" + game +
                "\" was not found. Install Wine (the \"wine\" package), or name the launcher on the \"Paths\" page "
                "of the settings (settings value \"WindowsLauncher\").");
  EXPECT_TRUE(desktop_.started.empty());

  // A launcher that is found but fails to start says why.
  const std::string notRunnable = data_.write("bin/not-runnable", "#!/no/such/interpreter\n");
  // The file is executable but its first line names an interpreter that does not exist, so it is
  // found and the start itself fails. Only the beginning of the message is compared, since the
  // reason follows it.
  std::filesystem::permissions(notRunnable, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  r.writeString(keys::settings(), "WindowsLauncher", notRunnable);
  form_->commands().run(gameCommand());
  EXPECT_TRUE(lastMessage().startsWith("Could not start \"" + QString::fromStdString(notRunnable)))
      << lastMessage().toStdString();
}

TEST_F(ToolsFeatureTest, NothingToOpenTheTargetIsSaid) {
  program_.raw("KLQ.HLP", "help");
  // Makes the desktop answer that it has no handler, for files and web addresses alike. The help
  // file does exist, so this case differs from "not found".
  desktop_.noProgram = true;
  start();
  form_->commands().run(klq::app::cmd::LanguageHelp);
  EXPECT_EQ(lastMessage().toStdString(), "No program is set up to open \"" + programDir() + "/KLQ.HLP\".");
  registry().writeString(keys::settings(), "TeamSiteAddress", "https://team.invalid/zyx");
  item("XJQinWWW1")->trigger();
  EXPECT_EQ(lastMessage().toStdString(), "No program is set up to open \"https://team.invalid/zyx\".");
}

TEST_F(ToolsFeatureTest, HelpFilesOpenWithTheSystemsHandlerWhenPresent) {
  program_.raw("KLQ.HLP", "help");
  program_.raw("help/editor.htm", "<html/>");
  program_.raw("KLQ_Help/INDEX.htm", "<html/>");
  program_.raw("Help/index.html", "<html/>");
  // The language file gives the manual's path with a backslash; the path that is opened has a
  // forward slash.
  program_.raw("Languages/Default.ini", "[Information]\r\nKLQ_SE_Help=help\\editor.htm\r\n");
  start();
  form_->ApplyLanguage(QString::fromStdString(programDir() + "/Languages/Default.ini"));
  const std::size_t shown = messages_.shown.size();
  form_->commands().run(klq::app::cmd::LanguageHelp);
  form_->commands().run(klq::app::cmd::EditorHelp);
  help()->editorHelp(HelpTopic::LibraryBrowser);
  form_->commands().run(klq::app::cmd::HtmlReference);
  ASSERT_EQ(desktop_.opened.size(), 4u);
  EXPECT_EQ(desktop_.opened[0].toLocalFile().toStdString(), programDir() + "/KLQ.HLP");  // letter case found
  // A translated manual that the language file names opens, at its start.
  EXPECT_EQ(desktop_.opened[1].toLocalFile().toStdString(), programDir() + "/help/editor.htm");
  // The topic does not choose another page here: Help/index.html exists too, but the manual named
  // by the language file comes first.
  EXPECT_EQ(desktop_.opened[2].toLocalFile().toStdString(), programDir() + "/help/editor.htm");
  EXPECT_EQ(desktop_.opened[3].toLocalFile().toStdString(), programDir() + "/KLQ_Help/INDEX.htm");
  EXPECT_EQ(messages_.shown.size(), shown);
}

TEST_F(ToolsFeatureTest, TheManualOpensAtTheWindowsPageOrSaysWhatIsMissing) {
  start();
  help()->editorHelp(HelpTopic::SettingsDialog);
  EXPECT_EQ(lastMessage().toStdString(), "File \"" + programDir() + "/klq_se.hlp\" not found!");
  EXPECT_TRUE(desktop_.opened.empty());

  program_.raw("Help/index.html", "<html/>");
  program_.raw("Help/settings.html", "<html/>");
  program_.raw("Help/library-browser.html", "<html/>");
  help()->editorHelp(HelpTopic::SettingsDialog);
  help()->editorHelp(HelpTopic::LibraryBrowser);
  form_->commands().run(klq::app::cmd::EditorHelp);
  help()->editorHelp(HelpTopic::FileConverter);  // its page is missing: the contents
  QStringList opened;
  // Cuts off the program folder, so the list holds only the part below it, in the order of the
  // calls.
  for (const QUrl& url : desktop_.opened) opened << url.toLocalFile().mid(int(programDir().size()));
  EXPECT_EQ(opened, (QStringList{"/Help/settings.html", "/Help/library-browser.html", "/Help/index.html",
                                 "/Help/index.html"}));
}

TEST_F(ToolsFeatureTest, WithoutLanguageHelpTheReferenceMadeFromTheDatabaseOpens) {
  TempDir cache;
  // The reference is written below XDG_CACHE_HOME, so the variable is set before start(). It is
  // restored before the temporary folder goes, because the folder was declared first.
  ScopedEnv cacheHome("XDG_CACHE_HOME", cache.path());
  start();
  const std::size_t shown = messages_.shown.size();
  const std::string folder = cache.path() + "/klq-se/reference";
  form_->commands().run(klq::app::cmd::LanguageHelp);
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_EQ(desktop_.opened[0].toLocalFile().toStdString(), folder + "/index.html");
  EXPECT_EQ(desktop_.opened[0].fragment(), "");
  const std::string triggers = readFile(folder + "/triggers.html").value_or("");
  EXPECT_NE(triggers.find("<section id=\"Trigger0\">"), std::string::npos);

  // A selected word opens the first entry that begins with it.
  klq::ui::ScriptEditor& editor = form_->context().editor();
  editor.setText("!?gl;");
  // Positions count from 0: in "!?gl;" the selection starts at "?" and leaves out the exclamation
  // mark. The help then opens triggers.html at an entry instead of the index.
  editor.setSelection(1, 5);
  form_->commands().run(klq::app::cmd::LanguageHelp);
  ASSERT_EQ(desktop_.opened.size(), 2u);
  EXPECT_EQ(desktop_.opened[1].toLocalFile().toStdString(), folder + "/triggers.html");
  EXPECT_EQ(desktop_.opened[1].fragment(), "Trigger1");

  // The HTML reference falls back to it as well; a reload makes it again.
  std::filesystem::remove(folder + "/triggers.html");
  // The removed page serves as a marker. It stays away when the finished reference is merely
  // opened again, and comes back once the syntax was reloaded in between.
  form_->commands().run(klq::app::cmd::HtmlReference);
  EXPECT_EQ(desktop_.opened.back().toLocalFile().toStdString(), folder + "/index.html");
  EXPECT_FALSE(pathExists(folder + "/triggers.html"));
  form_->commands().run(klq::app::cmd::ReloadSyntax);
  form_->commands().run(klq::app::cmd::HtmlReference);
  EXPECT_TRUE(pathExists(folder + "/triggers.html"));
  EXPECT_EQ(messages_.shown.size(), shown) << lastMessage().toStdString();
}

TEST_F(ToolsFeatureTest, HtmlReferenceComesFromTheGameFolderFirst) {
  TempDir game;
  game.write("KLQ_Help/INDEX.htm", "<html/>");
  program_.raw("KLQ_Help/INDEX.htm", "<html/>");
  // Both folders hold the page, so the opened path shows which one wins. The trailing backslash
  // must be dropped before the page name is added.
  registry().writeString(keys::game(), "AppPath", game.path() + "\\");
  start();
  form_->commands().run(klq::app::cmd::HtmlReference);
  ASSERT_EQ(desktop_.opened.size(), 1u);
  EXPECT_EQ(desktop_.opened[0].toLocalFile().toStdString(), game.path() + "/KLQ_Help/INDEX.htm");
}

TEST_F(ToolsFeatureTest, LinksOpenTheirAddressesAndMailCarriesTheCaption) {
  start();
  // The menu holds every link, the sites' third item as default.
  auto* sites = form_->findChild<QMenu*>("XJQinWWW2");
  ASSERT_NE(sites, nullptr);
  EXPECT_EQ(sites->defaultAction(), item("XJQinWWW4"));
  auto* other = form_->findChild<QMenu*>("Otherlinks1");
  ASSERT_NE(other, nullptr);
  QStringList captions;
  for (QAction* a : other->actions()) captions << a->text();
  EXPECT_EQ(captions, (QStringList{"Qt ->", "QScintilla ->", "zlib ->", "GoogleTest ->", "Google Benchmark ->"}));

  // No address set: the user is told where it goes.
  item("MailtoXJQ2")->trigger();
  EXPECT_EQ(lastMessage(), "No address is set for \"Mail to author\". The settings value \"AuthorMailAddress\" holds it.");
  EXPECT_TRUE(desktop_.opened.empty());

  // Written while the window is open: the same item that just reported a missing address now opens
  // one, so the address is read at the click.
  registry().writeString(keys::settings(), "AuthorMailAddress", "author@mail.invalid");
  registry().writeString(keys::settings(), "TeamSiteAddress", "https://team.invalid/zyx");
  item("MailtoXJQ2")->trigger();
  item("XJQinWWW1")->trigger();
  item("RXLib1")->trigger();
  other->actions().last()->trigger();
  ASSERT_EQ(desktop_.opened.size(), 4u);
  // The caption is percent-encoded, as a mailto address cannot hold spaces as they are. The
  // comparison uses FullyEncoded because the default text form decodes part of it.
  const QString caption = QString(QUrl::toPercentEncoding(form_->windowTitle()));
  EXPECT_EQ(desktop_.opened[0].toString(QUrl::FullyEncoded), "mailto:author@mail.invalid?subject=" + caption);
  EXPECT_EQ(desktop_.opened[1].toString(), "https://team.invalid/zyx");
  EXPECT_EQ(desktop_.opened[2].toString(), "https://www.qt.io/");
  EXPECT_EQ(desktop_.opened[3].toString(), "https://github.com/google/benchmark");
}

TEST_F(ToolsFeatureTest, AssociationsFollowTheirSettings) {
  start();
  // The test's own object over the same program path looks at the registration that the feature
  // makes. The lambda takes a command and reports success without running it.
  FileAssociations files(programDir() + "/klq-se", [](const std::vector<std::string>&) { return true; });
  const auto& script = fileTypeRecords()[0];
  const auto& library = fileTypeRecords()[1];
  // No value written by the settings dialog yet: nothing is registered at start.
  EXPECT_FALSE(files.isRegistered(script));

  Registry r = registry();
  r.writeBool(keys::settings(), "AssKLQ", true);
  r.writeBool(keys::settings(), "AssKLQL", false);
  associations()->applySettings();
  EXPECT_TRUE(files.isRegistered(script));
  EXPECT_FALSE(files.isRegistered(library));
  const std::string entry = readFile(files.desktopEntryPath()).value_or("");
  // %f is the desktop entry code for one file name; the program part has to be in the form that
  // desktopExecProgram gives.
  EXPECT_NE(entry.find("Exec=" + desktopExecProgram(programDir() + "/klq-se") + " %f"), std::string::npos) << entry;

  r.writeBool(keys::settings(), "AssKLQ", false);
  r.writeBool(keys::settings(), "AssKLQL", true);
  associations()->applySettings();
  EXPECT_FALSE(files.isRegistered(script));
  EXPECT_TRUE(files.isRegistered(library));

  EXPECT_TRUE(associations()->unregisterAssociations());
  EXPECT_FALSE(files.isRegistered(library));
  EXPECT_FALSE(pathExists(files.desktopEntryPath()));
  // A direct call registers both types, although AssKLQ is still false in the settings.
  EXPECT_TRUE(associations()->registerAssociations());
  EXPECT_TRUE(files.isRegistered(script) && files.isRegistered(library));
}

TEST_F(ToolsFeatureTest, AssociationsChangeOnlyWhenTheOptionsChange) {
  // The options were applied in an earlier run; the user then made another program
  // the default and the association files went.
  Registry r = registry();
  // Written before start(), so the feature takes them as options already applied and compares
  // later applies with them.
  r.writeBool(keys::settings(), "AssKLQ", true);
  r.writeBool(keys::settings(), "AssKLQL", false);
  const std::string list = config_.path() + "/mimeapps.list";
  writeFileAtomic(list, "[Default Applications]\ntext/x-klq-script=other.desktop;\n");
  start();
  FileAssociations files(programDir() + "/klq-se", [](const std::vector<std::string>&) { return true; });
  const auto& script = fileTypeRecords()[0];
  const auto& library = fileTypeRecords()[1];
  EXPECT_FALSE(files.isRegistered(script));  // the start registered nothing
  // Compared as a whole: the user's choice of another default program must stay byte for byte.
  EXPECT_EQ(readFile(list), "[Default Applications]\ntext/x-klq-script=other.desktop;\n");

  // An Apply that leaves the options as they were changes nothing either.
  associations()->applySettings();
  EXPECT_FALSE(files.isRegistered(script));
  EXPECT_FALSE(files.isRegistered(library));

  // Ticking the other option registers that type alone.
  r.writeBool(keys::settings(), "AssKLQL", true);
  associations()->applySettings();
  // AssKLQ is still true but did not change, so script files are left alone. Only the step of
  // AssKLQL from false to true causes a registration.
  EXPECT_FALSE(files.isRegistered(script));
  EXPECT_TRUE(files.isRegistered(library));
}

}  // namespace
}  // namespace klq::test
