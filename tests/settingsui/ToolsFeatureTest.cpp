// The tools feature in the main window: Run commands, help, links, associations.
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
#include "settings/FileAssociations.h"
#include "settings/SettingsStore.h"
#include "settings/ui/ToolsFeature.h"

namespace klq::test {
namespace {

namespace keys = klq::app::keys;
using klq::ui::RecordingDesktop;
using klq::ui::ToolsFeature;

// One feature object answers for all of this: running programs, help, links and file associations
// are reached through tools() or through a command of the window. What it does outside the window
// is read back from desktop_, messages_ and the files it leaves.
class ToolsFeatureTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    // An unset variable leaves oldPrefix_ without a value, which lets TearDown tell "unset" from
    // "set to an empty text".
    if (const char* old = std::getenv("WINEPREFIX")) oldPrefix_ = old;
    ::setenv("WINEPREFIX", data_.file("no-prefix").c_str(), 1);
  }
  void TearDown() override {
    MainFormFixture::TearDown();
    if (oldPrefix_) ::setenv("WINEPREFIX", oldPrefix_->c_str(), 1);
    else ::unsetenv("WINEPREFIX");
  }
  QAction* item(const char* name) { return form_->command(name); }
  ToolsFeature* tools() { return form_->context().feature<ToolsFeature>(); }
  // A shell script that writes its working folder and arguments, one a line, to `log`.
  std::string recorder(const std::string& rel, const std::string& log) {
    // Three steps: ">" starts the record afresh with the folder, ">>" adds the arguments, and the
    // rename makes the finished record appear under the log name at once. A reader that waits for
    // that name sees no half-written text.
    const std::string path = data_.write(rel, "#!/bin/sh\npwd > '" + log + ".part'\n"
                                              "for a in \"$@\"; do echo \"$a\"; done >> '" + log + ".part'\n"
                                              "mv '" + log + ".part' '" + log + "'\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    return path;
  }
  // Waits for the started script's record (it runs on its own).
  std::string waitFor(const std::string& log) {
    QElapsedTimer clock;
    // The wait ends when the log appears or after 10000 ms, whichever comes first. A script that
    // never ran thus costs ten seconds and yields a text that no expected record matches.
    clock.start();
    while (!pathExists(log) && clock.elapsed() < 10000) QTest::qWait(20);
    return readFile(log).value_or("(not started)");
  }
  // Gives an empty text when nothing was shown, so a comparison fails where back() on an empty
  // list would be undefined.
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
  // Two ways to have no program file: no stored path, shown as a single space, and a path that
  // leads to a folder.
  for (const Case& c : {Case{"Mapeditor1", " "}, Case{"Cmdeditor", programDir()}}) {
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
  // The log is written by the launcher script, so the desktop has to launch it and not just record
  // the call.
  desktop_.startPrograms = true;
  start();
  ASSERT_TRUE(item("RunVael3")->isEnabled());
  form_->commands().run(klq::app::cmd::RunGame);
  // The launcher runs in the game's folder and gets the unsplit game path, spaces included, as its
  // one argument.
  EXPECT_EQ(waitFor(log), data_.file("Vael 3/Game Files") + "\n" + game + "\n");
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ToolsFeatureTest, PlainExecutableStartsItselfWithoutArguments) {
  const std::string log = data_.file("tool.log");
  // The semicolon and the spaces belong to the file name. Passed through a shell, it would become
  // two commands.
  const std::string tool = recorder("tools/map editor; echo x", log);
  Registry r = registry();
  r.writeString(keys::settings(), "PathToMapEditor", tool);
  desktop_.startPrograms = true;
  start();
  form_->commands().run(klq::app::cmd::RunMapEditor);
  ASSERT_EQ(desktop_.started.size(), 1u);
  EXPECT_EQ(desktop_.started[0].program.toStdString(), tool);
  EXPECT_TRUE(desktop_.started[0].arguments.isEmpty());
  const std::string record = waitFor(log);
  // The record begins with the working folder; whatever came after that line's end would be
  // arguments.
  EXPECT_EQ(record.substr(record.find('\n') + 1), "");  // no arguments
}

TEST_F(ToolsFeatureTest, FailedStartIsReported) {
  const std::string game = data_.write("game/j7zyx.exe", pe::peFile("1.0", false));
  Registry r = registry();
  r.writeString(keys::settings(), "PathToVael3", game);
  // Nothing creates this file. The game itself is there, so the message must be about the
  // launcher, the program that is really started.
  r.writeString(keys::settings(), "WindowsLauncher", data_.file("no-such-launcher"));
  desktop_.startPrograms = true;
  start();
  form_->commands().run(klq::app::cmd::RunGame);
  EXPECT_TRUE(lastMessage().startsWith("Could not start \"" + QString::fromStdString(data_.file("no-such-launcher"))))
      << lastMessage().toStdString();
}

TEST_F(ToolsFeatureTest, HelpFilesOpenWithTheSystemsHandlerOrSayWhichIsMissing) {
  start();
  form_->commands().run(klq::app::cmd::LanguageHelp);
  // The message gives the name in lower case, as the program looks for it; further down a file
  // named KLQ.HLP answers to the same command.
  EXPECT_EQ(lastMessage().toStdString(), "File \"" + programDir() + "/klq.hlp\" not found!");
  form_->commands().run(klq::app::cmd::HtmlReference);
  EXPECT_EQ(lastMessage().toStdString(), "File \"" + programDir() + "/KLQ_Help/INDEX.htm\" not found!");
  EXPECT_TRUE(desktop_.opened.empty());

  // Created after the start: the commands look for their files when they run, so no restart is
  // needed.
  program_.raw("KLQ.HLP", "help");
  program_.raw("help/editor.htm", "<html/>");
  program_.raw("KLQ_Help/INDEX.htm", "<html/>");
  program_.raw("Languages/Default.ini", "[Information]\r\nKLQ_SE_Help=help\\editor.htm\r\n");
  // Makes the window read the KLQ_SE_Help entry, whose backslash becomes a forward slash in the
  // opened path.
  form_->ApplyLanguage(QString::fromStdString(programDir() + "/Languages/Default.ini"));
  // Taken after the two "not found" messages above, so the last check shows that the four commands
  // add none.
  const std::size_t shown = messages_.shown.size();
  form_->commands().run(klq::app::cmd::LanguageHelp);
  form_->commands().run(klq::app::cmd::EditorHelp);
  tools()->editorHelp(HelpTopic::LibraryBrowser);
  form_->commands().run(klq::app::cmd::HtmlReference);
  ASSERT_EQ(desktop_.opened.size(), 4u);
  EXPECT_EQ(desktop_.opened[0].toLocalFile().toStdString(), programDir() + "/KLQ.HLP");  // letter case found
  EXPECT_EQ(desktop_.opened[1].toLocalFile().toStdString(), programDir() + "/help/editor.htm");
  // The library browser's topic is passed on as the fragment of the manual's address.
  EXPECT_EQ(desktop_.opened[2].fragment(), "topic14");
  EXPECT_EQ(desktop_.opened[3].toLocalFile().toStdString(), programDir() + "/KLQ_Help/INDEX.htm");
  EXPECT_EQ(messages_.shown.size(), shown);
}

TEST_F(ToolsFeatureTest, HtmlReferenceComesFromTheGameFolderFirst) {
  TempDir game;
  game.write("KLQ_Help/INDEX.htm", "<html/>");
  program_.raw("KLQ_Help/INDEX.htm", "<html/>");
  // AppPath ends in a backslash, which must go before "/KLQ_Help" is appended. The copy in the
  // program folder is there to be passed over.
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

  registry().writeString(keys::settings(), "AuthorMailAddress", "author@mail.invalid");
  registry().writeString(keys::settings(), "TeamSiteAddress", "https://team.invalid/zyx");
  item("MailtoXJQ2")->trigger();
  item("XJQinWWW1")->trigger();
  item("RXLib1")->trigger();
  // Relies on the caption order checked above: the last action is Google Benchmark.
  other->actions().last()->trigger();
  ASSERT_EQ(desktop_.opened.size(), 4u);
  const QString caption = QString(QUrl::toPercentEncoding(form_->windowTitle()));
  // FullyEncoded keeps the caption's percent signs in the text; the default form would decode some
  // of them, and a title with spaces would then not match.
  EXPECT_EQ(desktop_.opened[0].toString(QUrl::FullyEncoded), "mailto:author@mail.invalid?subject=" + caption);
  EXPECT_EQ(desktop_.opened[1].toString(), "https://team.invalid/zyx");
  EXPECT_EQ(desktop_.opened[2].toString(), "https://www.qt.io/");
  EXPECT_EQ(desktop_.opened[3].toString(), "https://github.com/google/benchmark");
}

TEST_F(ToolsFeatureTest, AssociationsFollowTheirSettings) {
  start();
  // Sees the same registration as the feature, since both use this program path. The lambda
  // answers true to a command instead of running it.
  FileAssociations files(programDir() + "/klq-se", [](const std::vector<std::string>&) { return true; });
  const auto& script = fileTypeRecords()[0];
  const auto& library = fileTypeRecords()[1];
  // No value written by the settings dialog yet: nothing is registered at start.
  EXPECT_FALSE(files.isRegistered(script));

  Registry r = registry();
  r.writeBool(keys::settings(), "AssKLQ", true);
  r.writeBool(keys::settings(), "AssKLQL", false);
  tools()->applySettings();
  EXPECT_TRUE(files.isRegistered(script));
  EXPECT_FALSE(files.isRegistered(library));
  // A missing entry file reads as empty text, so the next check fails with a message and no empty
  // optional is accessed.
  const std::string entry = readFile(files.desktopEntryPath()).value_or("");
  EXPECT_NE(entry.find("Exec=" + desktopExecProgram(programDir() + "/klq-se") + " %f"), std::string::npos) << entry;

  // Both options change together, so a single apply has to remove the script type and add the
  // library type.
  r.writeBool(keys::settings(), "AssKLQ", false);
  r.writeBool(keys::settings(), "AssKLQL", true);
  tools()->applySettings();
  EXPECT_FALSE(files.isRegistered(script));
  EXPECT_TRUE(files.isRegistered(library));

  EXPECT_TRUE(tools()->unregisterAssociations());
  EXPECT_FALSE(files.isRegistered(library));
  EXPECT_FALSE(pathExists(files.desktopEntryPath()));
  // Registers both types regardless of AssKLQ, which is false at this point.
  EXPECT_TRUE(tools()->registerAssociations());
  EXPECT_TRUE(files.isRegistered(script) && files.isRegistered(library));
}

TEST_F(ToolsFeatureTest, AssociationsChangeOnlyWhenTheOptionsChange) {
  // The options were applied in an earlier run; the user then made another program
  // the default and the association files went.
  Registry r = registry();
  r.writeBool(keys::settings(), "AssKLQ", true);
  r.writeBool(keys::settings(), "AssKLQL", false);
  const std::string list = config_.path() + "/mimeapps.list";
  // The list must exist before start(), so that the comparison after it can tell whether the start
  // touched it.
  writeFileAtomic(list, "[Default Applications]\ntext/x-klq-script=other.desktop;\n");
  start();
  FileAssociations files(programDir() + "/klq-se", [](const std::vector<std::string>&) { return true; });
  const auto& script = fileTypeRecords()[0];
  const auto& library = fileTypeRecords()[1];
  EXPECT_FALSE(files.isRegistered(script));  // the start registered nothing
  EXPECT_EQ(readFile(list), "[Default Applications]\ntext/x-klq-script=other.desktop;\n");

  // An Apply that leaves the options as they were changes nothing either.
  tools()->applySettings();
  EXPECT_FALSE(files.isRegistered(script));
  EXPECT_FALSE(files.isRegistered(library));

  // Ticking the other option registers that type alone.
  r.writeBool(keys::settings(), "AssKLQL", true);
  // Only AssKLQL moved, from false to true. AssKLQ has been true throughout, so the script type
  // stays unregistered.
  tools()->applySettings();
  EXPECT_FALSE(files.isRegistered(script));
  EXPECT_TRUE(files.isRegistered(library));
}

}  // namespace
}  // namespace klq::test
