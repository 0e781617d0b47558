/*
 * Drives a real TMainForm through its start-up, keys, panels, menus, texts and shutdown. Tests
 * seed the settings store or the temporary program folder, call start(), and then read the window,
 * its splash rows, startupSteps() or the store. start() only constructs the window; activate()
 * shows it, and it is needed where focus, visibility, key routing or the work of the first
 * activation matters. finish() destroys the window, which writes the shutdown settings, so a
 * start() after it behaves as the next session on the same store. Where only the routing of a
 * command matters, a counter takes its place, and message boxes are recorded and answered through
 * messages_.
 */
#include <QAction>
#include <QDialog>
#include <QTimer>
#include <QDockWidget>

#include <functional>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

#include <deque>
#include <limits>

#include "settings/InterfaceTexts.h"
#include "MainFormFixture.h"
#include "app/FeatureTestHelpers.h"
#include "editor/ui/DocumentInformationWindow.h"
#include "editor/ui/ScriptInformationEditor.h"
#include "app/StartupWindow.h"
#include "platform/Files.h"
#include "settings/ExternalTools.h"
#include "settings/ui/ExternalToolsFeature.h"
#include "syntax/ReferenceDatabase.h"
#include "editor/ui/CompletionPopup.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "syntax/ui/SyntaxPanel.h"

using klq::ui::MsgAnswer;
using klq::ui::MsgButtons;
using klq::ui::MsgIcon;
namespace keys = klq::app::keys;
namespace cmd = klq::app::cmd;

namespace klq::test {
namespace {

// The lookups go through form_ by object name, so they need a start() first, and the pointers they
// return are dead after finish(). The tests use the results without a null check, so renaming a
// control in the window means renaming it here too.
class MainForm : public MainFormFixture {
 protected:
  // findChild matches both name and type: a control of this name that is not a QToolButton gives
  // null.
  QToolButton* button(const char* name) { return form_->findChild<QToolButton*>(name); }
  QAction* item(const char* name) { return form_->command(name); }
  QWidget* widget(const char* name) { return form_->findChild<QWidget*>(name); }
  QTabWidget* pages() { return form_->syntaxPanel()->pages(); }
  // Pages are told apart by object name because a language file can replace the tab texts.
  QString currentPage() { return pages()->currentWidget()->objectName(); }
  // Reads a second set of tabs, so its answer does not say which page of pages() is in front;
  // check currentPage() along with it.
  QString currentKindPage() { return form_->syntaxPanel()->scriptPages()->currentWidget()->objectName(); }
  // Counts how often a command ran.
  int* count(app::cmd::Id id) {
    // Each counter is a separate heap int, so the returned pointer stays valid when counters_
    // grows.
    auto* n = new int(0);
    counters_.emplace_back(n);
    // The replacement takes the place of the real action, so a counted command opens no dialog and
    // changes no script. It is made on the current window's commands: call count() after start(),
    // and again after the next start().
    form_->commands().replaceForTest(id, [n] { ++*n; });
    return n;
  }
  // Owns the ints that the replaced commands write to. TearDown() destroys the window before these
  // go, so a command cannot reach a freed counter.
  std::vector<std::unique_ptr<int>> counters_;
  std::deque<std::string> names_;
};

// ---- start-up and shutdown --------------------------------------------------------------

TEST_F(MainForm, EmptyStoreStartsWithDefaultsAndWritesSettingsAtExit) {
  TMainForm& f = start();
  EXPECT_EQ(f.startNum(), 1);
  // "?" is the text for a game folder that is not known; the splash row below shows the same.
  EXPECT_EQ(f.gameDir(), "?");
  EXPECT_EQ(f.workDir().toStdString(), programDir());
  EXPECT_TRUE(item("ShowLeftPanel1")->isChecked());
  EXPECT_TRUE(item("ShowBottomPanel1")->isChecked());
  EXPECT_FALSE(f.fastLoad());
  EXPECT_EQ(f.editor()->font().pointSize(), 10);
  EXPECT_TRUE(f.windowTitle().startsWith("KLQ Script Editor v."));
  EXPECT_EQ(f.splash()->info(TSplashF::RowStarts), "1");
  EXPECT_EQ(f.splash()->info(TSplashF::RowInterfaceLanguage), "?");  // no language file
  EXPECT_EQ(f.splash()->info(TSplashF::RowGameDir), "?");
  EXPECT_FALSE(f.splash()->sectionVisible());
  // Rows filled by the syntax load from the sample configuration.
  EXPECT_EQ(f.splash()->info(TSplashF::RowKlqVersion), "1.00");
  EXPECT_EQ(f.splash()->info(TSplashF::RowKlqLanguage), "English");
  EXPECT_EQ(f.documentPath(), "Untitled");

  // registry() first makes the running window flush what it holds back, so the values written at
  // start-up can be read while the window is still alive.
  Registry r = registry();
  EXPECT_EQ(r.readInt32(keys::settings(), "StartNum"), 1);
  EXPECT_TRUE(r.readString(keys::maker(), "Version").has_value());
  EXPECT_EQ(r.readString(keys::editor(), "AppPath"), programDir() + "/klq-se");
  // The tuning defaults have to be in the file after the first start, not just in use in memory.
  EXPECT_EQ(r.readInt32(keys::tuning(), "ListBox_TabWidth"), 4);
  EXPECT_EQ(r.readInt32(keys::tuning(), "FlagsDialogue_MaxFlagNumber"), 999);
  EXPECT_EQ(r.readString(keys::tuning(), "SynCompletionProposal_BiggestWord"), "WWWWWWWWW");
  EXPECT_EQ(r.readBool(keys::tuning(), "WritePoweredBy"), true);
  EXPECT_FALSE(r.valueExists(keys::sizes(), "MWinWidth"));  // written only at exit

  // From here the same r is read again, so it has to show what the window wrote to the file after
  // r was made.
  finish();
  // Only the presence of the sizes is checked, since their values depend on the screen and the
  // style.
  EXPECT_TRUE(r.readInt32(keys::sizes(), "MWinWidth").has_value());
  EXPECT_TRUE(r.readInt32(keys::sizes(), "MWinHeight").has_value());
  EXPECT_TRUE(r.readInt32(keys::sizes(), "SyntaxPanelWidth").has_value());
  EXPECT_TRUE(r.readInt32(keys::sizes(), "CommentPanelHeight").has_value());
  EXPECT_TRUE(r.readInt32(keys::sizes(), "ScriptDescrPanelHeight").has_value());
  EXPECT_EQ(r.readBool(keys::settings(), "ShowSyntaxPanel"), true);
  EXPECT_EQ(r.readBool(keys::settings(), "ShowCommentPanel"), true);
  EXPECT_EQ(r.readString(keys::settings(), "LastWorkDir"), programDir());
  EXPECT_EQ(r.readBool(keys::settings(), "TransparentBackgroundDI"), false);
  EXPECT_EQ(r.readBool(keys::settings(), "StretchDI"), false);
  EXPECT_FALSE(r.valueExists(keys::settings(), "LastFile"));  // "Untitled" is no file
  EXPECT_FALSE(r.valueExists(keys::settings(), "ReOpen0"));
}

// The counter goes up by one per start and stays at the largest 32-bit value instead of
// overflowing: 1 becomes 2, the maximum less one becomes the maximum, and the maximum stays.
TEST_F(MainForm, StartCounterCountsAndStopsAtItsMaximum) {
  struct Case {
    std::int32_t stored, expected;
  };
  for (Case c : {Case{1, 2}, Case{std::numeric_limits<std::int32_t>::max() - 1,
                                  std::numeric_limits<std::int32_t>::max()},
                 Case{std::numeric_limits<std::int32_t>::max(),
                      std::numeric_limits<std::int32_t>::max()}}) {
    // Written before start(), because construction reads the stored number and writes the raised
    // one back. No window is alive at this point, as each round ends with finish().
    registry().writeInt32(keys::settings(), "StartNum", c.stored);
    start();
    EXPECT_EQ(form_->startNum(), c.expected);
    EXPECT_EQ(registry().readInt32(keys::settings(), "StartNum"), c.expected);
    EXPECT_EQ(form_->splash()->info(TSplashF::RowStarts), QString::number(c.expected));
    finish();
  }
}

// Two sessions on one store: the first changes size and panel state, the second has to come up
// with them. The comment panel is left alone in the first, to show that the two panels are stored
// separately.
TEST_F(MainForm, GeometryAndPanelStatesComeBackAtTheNextStart) {
  start();
  form_->resize(700, 500);  // inside the offscreen screen: kept as it is
  form_->setSyntaxPanelShown(false);
  finish();
  EXPECT_EQ(registry().readInt32(keys::sizes(), "MWinWidth"), 700);
  EXPECT_EQ(registry().readBool(keys::settings(), "ShowSyntaxPanel"), false);

  start();
  EXPECT_EQ(form_->width(), 700);
  EXPECT_EQ(form_->height(), 500);
  EXPECT_FALSE(item("ShowLeftPanel1")->isChecked());
  // The window is never shown in this test, so isVisible() would be false for every child.
  // isHidden() tells whether this panel itself was hidden.
  EXPECT_TRUE(widget("SyntaxPanel")->isHidden());
  EXPECT_TRUE(item("ShowBottomPanel1")->isChecked());
}

TEST_F(MainForm, DamagedFilesAroundTheProgramDoNotStopTheStart) {
  // A settings store that is not in the registry file form, a folder where the bookmark
  // store should be, a language setting that names a folder and a broken configuration.
  config_.write("klq-se/registry.reg", "this is not a registry file\n\x01\x02");
  // A folder with the name of the file makes reading and writing the bookmark store fail, whatever
  // the user's rights are.
  std::filesystem::create_directories(programDir() + "/Bookmarks.ini");
  program_.config("Descriptions=\nLinks=Links.txt\nTrigger_HintList=../../etc\n\xff\xfe");
  start();
  EXPECT_EQ(form_->startNum(), 1);  // the damaged store reads as empty
  EXPECT_EQ(form_->documentPath(), "Untitled");
  // The damaged store must be kept under another name, not overwritten. Only the start of that
  // name is compared, so any ending is accepted, and |= makes the order of the folder's entries
  // irrelevant.
  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(config_.path() + "/klq-se"))
    keptAside |= e.path().filename().string().find("registry.reg.damaged") == 0;
  EXPECT_TRUE(keptAside);
  finish();

  // Set only now, because the first start had to find the damaged store; a value written earlier
  // would have been part of that file.
  registry().writeString(keys::settings(), "LangFile", programDir() + "/Languages");
  start();
  // The built-in text here and "?" in the splash row show that a folder given as language file
  // counts as no language file.
  EXPECT_EQ(button("ToolButton6")->toolTip(), "Check syntax (F6)");
  EXPECT_EQ(form_->splash()->info(TSplashF::RowInterfaceLanguage), "?");
}

// Extreme stored numbers must neither overflow in the fitting nor leave the window out of reach:
// sizes at the largest int and a left edge far off the screen.
TEST_F(MainForm, StoredGeometryIsFittedToTheScreen) {
  {
    Registry r = registry();
    for (const char* name : {"MWinWidth", "MWinHeight", "SyntaxPanelWidth", "CommentPanelHeight"})
      r.writeInt32(keys::sizes(), name, std::numeric_limits<int>::max());
    r.writeInt32(keys::sizes(), "MWinLeft", -100000);
  }
  start();
  // The available area leaves out space that the desktop reserves. The checks are bounds and not
  // exact values, so they hold on any screen size.
  const QRect area = form_->screen()->availableGeometry();
  EXPECT_LE(form_->width(), area.width());
  EXPECT_LE(form_->height(), area.height());
  EXPECT_GE(form_->x(), area.x());
  EXPECT_LE(widget("SyntaxPanel")->width(), area.width());
}

TEST_F(MainForm, ADamagedSettingsFileIsSaidOnScreenOnce) {
  // The result is dropped on purpose: file problems noted before this test would otherwise be
  // reported by this window and counted below.
  klq::takeFileProblems();
  config_.write("klq-se/registry.reg", "this is not a registry file\n");
  start();
  activate();
  // Messages are picked by their text, so an unrelated message at start-up does not disturb the
  // count.
  int shown = 0;
  for (const auto& m : messages_.shown)
    if (m.text.contains("damaged") && m.text.contains("registry.reg")) ++shown;
  EXPECT_EQ(shown, 1);
  // Not again at the next activation.
  form_->hide();
  activate();
  // messages_.shown is not cleared between the activations, so a total that is still 1 means the
  // second one added nothing.
  shown = 0;
  for (const auto& m : messages_.shown)
    if (m.text.contains("damaged")) ++shown;
  EXPECT_EQ(shown, 1);
}

TEST_F(MainForm, WorkFolderFromTheLastSession) {
  // The test does not create this folder: the stored text is expected back as it is, whereas the
  // game folder is accepted only when it exists.
  registry().writeString(keys::settings(), "LastWorkDir", "/srv/scripts");
  start();
  EXPECT_EQ(form_->workDir(), "/srv/scripts");
  form_->setWorkDir("/srv/other");
  finish();
  EXPECT_EQ(registry().readString(keys::settings(), "LastWorkDir"), "/srv/other");
}

TEST_F(MainForm, CommentPanelFollowsItsSettingUnlessTheLoadWarns) {
  registry().writeBool(keys::settings(), "ShowCommentPanel", false);
  start();
  // The precondition of the first half: with a warning or an error in the load, the panel would be
  // shown in spite of its setting.
  EXPECT_EQ(form_->database().warningCount + form_->database().errorCount, 0);
  EXPECT_FALSE(item("ShowBottomPanel1")->isChecked());
  EXPECT_TRUE(widget("CommentPanel")->isHidden());
  finish();

  // A configuration that names no descriptions file makes the load warn.
  program_.config("Version=1.00\nLanguage=English\n");
  start();
  EXPECT_GT(form_->database().warningCount + form_->database().errorCount, 0);
  // The stored setting is still false here, from the seed and from the first session's exit, so
  // only the warnings can have brought the panel up.
  EXPECT_TRUE(item("ShowBottomPanel1")->isChecked());
  EXPECT_FALSE(widget("CommentPanel")->isHidden());
}

// The switch ignores letter case but needs its exclamation mark, and it wins over the setting.
// Without it, a stored false means fast load, while true or no value means a full one: "/FAST"
// with nothing stored gives false, "/FAST!" with true stored gives true.
TEST_F(MainForm, FastLoadFromLastArgumentOrSetting) {
  struct Case {
    QStringList args;
    std::optional<bool> loadAtStart;
    bool fast;
  };
  const Case cases[] = {
      {{"/fast!"}, std::nullopt, true},
      {{"/FAST"}, std::nullopt, false},
      {{}, false, true},
      {{"/FAST!"}, true, true},
      {{}, true, false},
  };
  for (const Case& c : cases) {
    Registry r = registry();
    if (c.loadAtStart)
      r.writeBool(keys::settings(), "LoadKLQAtStart", *c.loadAtStart);
    else
      r.deleteValue(keys::settings(), "LoadKLQAtStart");
    // The store lives on from case to case, so "no value" has to be made by deleting, which the
    // branch above does before the window reads it.
    start(c.args);
    EXPECT_EQ(form_->fastLoad(), c.fast) << c.args.join(" ").toStdString();
    EXPECT_TRUE(form_->sortFlag());
    EXPECT_TRUE(form_->startupSteps().contains(c.fast ? "LoadSyntax fast" : "LoadSyntax"));
    finish();
  }
}

// An argument of whatever kind keeps the last file closed, even when it opens nothing itself, as
// with the missing file and the "/FAST!" switch.
TEST_F(MainForm, LastFileIsOpenedOnlyWithoutACommandLineArgument) {
  const std::string last = program_.file("scripts/last.klq", "!?GS;\n");
  const std::string other = program_.file("scripts/other.klq", "!?GL;\n");
  Registry r = registry();
  r.writeString(keys::settings(), "LastFile", last);
  r.writeBool(keys::settings(), "OpenLastFile", true);
  struct Case {
    QStringList args;
    QString opened;  // "" when nothing is opened
  };
  // The case without arguments has to come first: closing a session stores the open script as
  // LastFile, so after the second case the setting no longer names last.klq.
  const Case cases[] = {
      {{}, QString::fromStdString(last)},
      {{QString::fromStdString(other)}, QString::fromStdString(other)},
      {{QString::fromStdString(programDir() + "/scripts/missing.klq")}, ""},
      {{"/FAST!"}, ""},
  };
  for (const Case& c : cases) {
    start(c.args);
    // Comparing the whole filtered list, not just looking for an entry, also catches a script that
    // is opened twice or a second one opened besides it.
    QStringList opened = form_->startupSteps().filter("OpenScript");
    if (c.opened.isEmpty())
      EXPECT_TRUE(opened.isEmpty()) << opened.join(",").toStdString();
    else
      EXPECT_EQ(opened, QStringList{"OpenScript " + c.opened});
    finish();
  }

  // The other half of the rule: there is no argument now, so only the switched-off setting can
  // keep the file closed.
  r.writeBool(keys::settings(), "OpenLastFile", false);
  start();
  EXPECT_TRUE(form_->startupSteps().filter("OpenScript").isEmpty());
}

TEST_F(MainForm, ScriptFromTheCommandLineIsOpenedAndRememberedAtExit) {
  const std::string path = program_.file("scripts/a.klq", "!?GS;\n!!VR:S1;\n");
  start({QString::fromStdString(path)});
  EXPECT_EQ(form_->documentPath().toStdString(), path);
  // Looks for a part of the text because the editor returns its lines with CRLF ends, while the
  // file was written with LF.
  EXPECT_NE(form_->editor()->text().find("!?GS;"), std::string::npos);
  finish();
  EXPECT_EQ(registry().readString(keys::settings(), "LastFile"), path);
}

// Each section of the store is headed by a script's full path. The file behind gone is never
// created, so its section must be removed while the other one stays.
TEST_F(MainForm, BookmarkSectionsOfDeletedFilesGoAtStart) {
  const std::string kept = program_.file("scripts/kept.klq", "!?GS;\n");
  const std::string gone = programDir() + "/scripts/gone.klq";
  program_.file("Bookmarks.ini", "[" + kept + "]\n1=a\n[" + gone + "]\n2=b\n");
  start();
  // An unreadable store becomes an empty text, which fails the next check; the check for the
  // removed section alone would pass on it.
  const std::string store = klq::readFile(programDir() + "/Bookmarks.ini").value_or("");
  EXPECT_NE(store.find(kept), std::string::npos);
  EXPECT_EQ(store.find(gone), std::string::npos);
}

// The setting stays on through all three starts. The first has what the advice needs, the second
// differs by an argument, the third by a language file that does not exist.
TEST_F(MainForm, AdviceAtStartNeedsTheLanguageFileAndNoArgument) {
  const std::string lang = program_.file("Languages/English.ini", "[Information]\nLanguage=English\n");
  Registry r = registry();
  r.writeString(keys::settings(), "LangFile", lang);
  r.writeBool(keys::settings(), "ShowAdvicesAtStart", true);
  start();
  EXPECT_TRUE(form_->startupSteps().contains("AdviceWindow"));
  EXPECT_TRUE(button("ToolButton3")->isEnabled());
  EXPECT_EQ(form_->splash()->info(TSplashF::RowInterfaceLanguage), "English");
  finish();

  // The script does not exist, and it need not: the presence of an argument is enough to suppress
  // the advice.
  start({"some.klq"});
  EXPECT_FALSE(form_->startupSteps().contains("AdviceWindow"));
  finish();

  r.writeString(keys::settings(), "LangFile", programDir() + "/Languages/Missing.ini");
  start();
  EXPECT_FALSE(form_->startupSteps().contains("AdviceWindow"));
  // The button depends on the language file as the advice at start does, but not on the argument.
  EXPECT_FALSE(button("ToolButton3")->isEnabled());
}

TEST_F(MainForm, LanguagesFolderIsCreatedOrStartUpStopsWithItsMessage) {
  start();
  EXPECT_TRUE(QFileInfo(QString::fromStdString(programDir() + "/Languages")).isDir());
  finish();

  // A program folder where nothing can be created.
  const std::string readOnly = "/proc/self";
  try {
    // Built directly because start() passes the fixture's own folder, which is writable. A folder
    // under /proc cannot be created even by root, so the failure does not depend on who runs the
    // test.
    TMainForm f(QString::fromStdString(readOnly), {});
    FAIL() << "start-up went on without its Languages folder";
  } catch (const std::exception& e) {
    // The whole text is compared, CRLF and closing part included, so a change of the message in
    // the window has to be made here too.
    EXPECT_EQ(std::string(e.what()),
              "Cannot create \"" + readOnly + "/Languages\" directory.\r\nTMainForm::FormCreate: 423");
  }
}

// The stored path ends in a separator and the window must report it without one. A path to a
// folder that is not there gives "?", not the stored text.
TEST_F(MainForm, GameFolderFromTheGameKeyWhenItExists) {
  TempDir game;
  Registry r = registry();
  r.writeString(keys::game(), "AppPath", game.path() + "/");
  start();
  EXPECT_EQ(form_->gameDir().toStdString(), game.path());  // one trailing separator dropped
  EXPECT_EQ(form_->splash()->info(TSplashF::RowGameDir).toStdString(), game.path());
  finish();

  r.writeString(keys::game(), "AppPath", game.path() + "/not-there");
  start();
  EXPECT_EQ(form_->gameDir(), "?");
}

// One tool has a real file; the others cover the ways to have none: a folder, a file that is gone,
// and for the last two items no stored path.
TEST_F(MainForm, ToolCommandsAreEnabledOnlyForExistingProgramFiles) {
  const std::string tool = program_.file("tools/mapeditor", "#!/bin/sh\n");
  Registry r = registry();
  r.writeString(keys::settings(), "PathToMapEditor", tool);
  r.writeString(keys::settings(), "PathToCMDEditor", programDir() + "/tools");  // a folder
  r.writeString(keys::settings(), "PathToVael3", programDir() + "/tools/deleted.exe");
  start();
  EXPECT_TRUE(item("Mapeditor1")->isEnabled());
  EXPECT_FALSE(item("Cmdeditor")->isEnabled());
  EXPECT_FALSE(item("RunVael3")->isEnabled());
  EXPECT_FALSE(item("Klqsm1")->isEnabled());
  EXPECT_FALSE(item("ResEd1")->isEnabled());
}

// Entries are numbered from ReOpen0 and reading ends at the first missing number. With 0 and 2
// stored, only "/a.klq" is taken.
TEST_F(MainForm, ReopenListReadsUpToTheFirstGapAndShrinksOnDisk) {
  Registry r = registry();
  r.writeString(keys::settings(), "ReOpen0", "/a.klq");
  r.writeString(keys::settings(), "ReOpen2", "/c.klq");
  start();
  ASSERT_EQ(form_->reopenMenu()->actions().size(), 1);
  EXPECT_EQ(form_->reopenMenu()->actions()[0]->text(), "/a.klq");
  finish();
  EXPECT_EQ(r.readString(keys::settings(), "ReOpen0"), "/a.klq");
  // The stale entry after the gap is gone, so it cannot come back later.
  EXPECT_FALSE(r.valueExists(keys::settings(), "ReOpen2"));

  // Four entries without a gap, "/0" to "/3", so that removing one from the middle shows the
  // renumbering.
  for (int i = 0; i < 4; ++i) r.writeString(keys::settings(), "ReOpen" + std::to_string(i), "/" + std::to_string(i));
  start();
  // The list itself is kept, not the menu's texts.
  form_->context().feature<ui::ScriptFiles>()->reopenList().remove("/1");
  // Emptying the menu must not empty the stored list: what is written at exit comes from
  // reopenList().
  form_->reopenMenu()->clear();
  finish();
  // The entries after the removed one move up: "/2" goes from number 2 to 1 and "/3" from 3 to 2.
  // Number 3 is left over and must be deleted, or the next start would read "/3" twice.
  EXPECT_EQ(r.readString(keys::settings(), "ReOpen0"), "/0");
  EXPECT_EQ(r.readString(keys::settings(), "ReOpen1"), "/2");
  EXPECT_EQ(r.readString(keys::settings(), "ReOpen2"), "/3");
  EXPECT_FALSE(r.valueExists(keys::settings(), "ReOpen3"));
}

TEST_F(MainForm, FirstActivationOpensTheSettingsDialogOnTheFirstRunOnly) {
  // Without this, activate() would replace the settings command on the first run and no dialog
  // could appear.
  quietFirstRun_ = false;
  int shown = 0;
  QTimer closer;
  // The modal dialog holds activate() in its own event loop, so it has to be closed from within
  // that loop. The timer keeps firing there, and closeModal() adds 1 only when it really closed a
  // dialog of that name.
  QObject::connect(&closer, &QTimer::timeout, [&] { shown += closeModal("TSettings_F"); });
  closer.start(0);
  // The second round counts as run 2 because the start number is kept in the store, which both
  // rounds share.
  for (int run = 1; run <= 2; ++run) {
    shown = 0;
    start();
    activate();
    EXPECT_EQ(shown, run == 1 ? 1 : 0) << "run " << run;
    // Later activations do not repeat it.
    QApplication::setActiveWindow(nullptr);
    activate();
    EXPECT_EQ(shown, run == 1 ? 1 : 0);
    finish();
  }
}

TEST_F(MainForm, MissingConfigurationRefusesTheStart) {
  // The fixture's SetUp() copied the sample SYNTAX folder, so the check passes and must stay
  // silent. It takes just a folder and needs no window.
  EXPECT_TRUE(checkSyntaxConfiguration(QString::fromStdString(programDir())));
  EXPECT_TRUE(messages_.shown.empty());

  // A folder without a SYNTAX subfolder: the check must both return false and tell the user which
  // file it looked for.
  TempDir empty;
  EXPECT_FALSE(checkSyntaxConfiguration(QString::fromStdString(empty.path())));
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].title, "Error!");
  EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(messages_.shown[0].text.toStdString(),
            "File \"" + empty.path() + "/SYNTAX/KLQ.CFG\" not found.\nKLQ Script Editor can not be started.");
}

TEST_F(MainForm, AboutShowsTheStartUpWindowWithItsCloseButton) {
  start();
  activate();
  EXPECT_FALSE(form_->splash()->isVisible());
  // Ctrl+F3 is the shortcut of the about item; the start-up window doubles as the about box.
  QTest::keyClick(form_.get(), Qt::Key_F3, Qt::ControlModifier);
  EXPECT_TRUE(form_->splash()->isVisible());
  EXPECT_TRUE(form_->splash()->closeButtonVisible());
  EXPECT_EQ(form_->splash()->info(TSplashF::RowStarts), "1");  // as filled at start-up
  // Sent to the splash itself, since key() redirects to the main window when the focus is in
  // another window.
  QTest::keyClick(form_->splash(), Qt::Key_Escape);
  EXPECT_FALSE(form_->splash()->isVisible());
}

TEST_F(MainForm, FirstActivationShowsScriptInformationForAnOpenedScript) {
  const std::string path = program_.file("scripts/a.klq", "!?GS;\n");
  registry().writeBool(keys::settings(), "AutoInformAboutScript", true);
  struct Case {
    QStringList args;
    int shown;
  };
  for (const Case& c : {Case{{QString::fromStdString(path)}, 1}, Case{{}, 0}}) {
    start(c.args);
    // Must stand between start() and activate(): the commands belong to the new window, and its
    // first activation is what runs this one.
    int* info = count(cmd::ScriptInformationAtStart);
    activate();
    EXPECT_EQ(*info, c.shown);
    finish();
  }
}

// ---- close question --------------------------------------------------------------------

TEST_F(MainForm, ClosingAnUnchangedScriptAsksNothing) {
  start();
  activate();
  EXPECT_TRUE(form_->close());
  EXPECT_TRUE(messages_.shown.empty());
}

// No closes without saving, Cancel keeps the window, and Yes closes only when the save reports
// success.
TEST_F(MainForm, CloseQuestionOnAChangedScript) {
  struct Case {
    MsgAnswer answer;
    bool saveSucceeds;
    bool closes;
    int saves;
  };
  const Case cases[] = {
      {MsgAnswer::No, false, true, 0},
      {MsgAnswer::Cancel, false, false, 0},
      {MsgAnswer::Yes, true, true, 1},
      {MsgAnswer::Yes, false, false, 1},  // the save was cancelled or failed: keep the text
  };
  for (const Case& c : cases) {
    start();
    activate();
    int saves = 0;
    form_->context().feature<ui::ScriptFiles>()->setCloseSave([&] {
      ++saves;
      return c.saveSucceeds;
    });
    form_->editor()->setText("!?GS;");
    // Drops messages from the activation and from earlier cases, so that exactly one, the
    // question, is expected below.
    messages_.shown.clear();
    messages_.answers = {c.answer};
    EXPECT_EQ(form_->close(), c.closes);
    EXPECT_EQ(saves, c.saves);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              "The current document has changed. Do you want to save the document?");
    EXPECT_EQ(messages_.shown[0].title, form_->windowTitle());
    EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(messages_.shown[0].buttons, MsgButtons::YesNoCancel);
    // Also ends the windows that refused to close: destroying a window asks nothing, so no further
    // answer is needed.
    finish();
  }
}

TEST_F(MainForm, ExitClosesThroughTheCloseQuestion) {
  start();
  activate();
  form_->editor()->setText("!?GS;");
  // Cancel is the telling answer: a quit that went past the question would leave no visible
  // window.
  messages_.answers = {MsgAnswer::Cancel};
  item("Exit1")->trigger();
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(messages_.shown.size(), 1u);
}

// ---- window-level keys ------------------------------------------------------------------

TEST_F(MainForm, F5WalksThroughTheMarkersThenBackToTheStart) {
  start();
  activate();
  ui::ScriptEditor* ed = form_->editor();
  // Positions count from 1 and a selection ends just after its last character. The two "#" are the
  // 5th and 8th characters, so F5 selects 5 to 6, then 8 to 9, and then goes back to 1 without a
  // selection.
  ed->setText("!!VR#:S#;");
  ed->setSelection(1, 1);
  key(Qt::Key_F5);
  EXPECT_EQ(ed->selStart(), 5);
  EXPECT_EQ(ed->selEnd(), 6);
  key(Qt::Key_F5);
  EXPECT_EQ(ed->selStart(), 8);
  EXPECT_EQ(ed->selEnd(), 9);
  key(Qt::Key_F5);
  EXPECT_EQ(ed->selStart(), 1);
  EXPECT_FALSE(ed->hasSelection());
  // The button does the same.
  button("ToolButton14")->click();
  EXPECT_EQ(ed->selStart(), 5);
  EXPECT_EQ(ed->selEnd(), 6);
}

TEST_F(MainForm, F5WithoutMarkersLeavesTheCaretAtTheStart) {
  start();
  activate();
  form_->editor()->setText("abc;\r\ndef;");
  // The caret starts away from the beginning, so that ending at 1 shows a move and not just the
  // place it was in.
  form_->editor()->setSelection(3, 3);
  key(Qt::Key_F5);
  EXPECT_EQ(form_->editor()->selStart(), 1);
  EXPECT_FALSE(form_->editor()->hasSelection());
}

TEST_F(MainForm, CheckSyntaxIsEnabledWithAScriptAndLeavesItAlone) {
  start();
  activate();
  EXPECT_TRUE(button("ToolButton6")->isEnabled());
  form_->editor()->setText("!?GS;");
  key(Qt::Key_F6);
  EXPECT_TRUE(button("ToolButton6")->isEnabled());
  // The script as it was set, with the CRLF that ends its line; the check must not change, add or
  // remove anything else.
  EXPECT_EQ(form_->editor()->text(), "!?GS;\r\n");
  button("ToolButton6")->click();
  EXPECT_TRUE(button("ToolButton6")->isEnabled());
}

// The keys are real key presses to the focused control, while the commands are counters, so this
// covers the path from key to command and none of the dialogs.
TEST_F(MainForm, FunctionKeysReachTheirCommands) {
  start();
  activate();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    app::cmd::Id command;
  };
  const Case cases[] = {
      {Qt::Key_F2, Qt::NoModifier, cmd::ClipboardViewer},
      {Qt::Key_F2, Qt::AltModifier, cmd::ClipboardViewer},  // any modifier no menu item takes
      {Qt::Key_F3, Qt::NoModifier, cmd::SearchAgain},
      {Qt::Key_F4, Qt::NoModifier, cmd::ReplaceDialog},
      {Qt::Key_I, Qt::ControlModifier | Qt::AltModifier, cmd::DocumentInformation},
      {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, cmd::EditScriptInformation},
  };
  for (const Case& c : cases) {
    int* n = count(c.command);
    key(c.key, c.mods);
    EXPECT_EQ(*n, 1) << c.command.name;
  }
  // A disabled command's key does nothing, not another command's.
  ASSERT_FALSE(item("Mapeditor1")->isEnabled());
  // A new counter replaces the one from the table, so it starts at 0. Shift+F2 belongs to the
  // disabled map editor item, which keeps it from falling through to the viewer as Alt+F2 does.
  int* viewer = count(cmd::ClipboardViewer);
  key(Qt::Key_F2, Qt::ShiftModifier);
  EXPECT_EQ(*viewer, 0);
}

TEST_F(MainForm, CtrlAltIDoesNotOpenTheInstructionsTab) {
  start();
  activate();
  int* info = count(cmd::DocumentInformation);
  // Both combinations contain Ctrl and I, so handling that looks only for Ctrl would switch the
  // tab here as well. The page must still be the one shown at start.
  key(Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(*info, 1);
  EXPECT_EQ(currentKindPage(), "PageTriggers");
  key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(*info, 1);
  EXPECT_EQ(currentKindPage(), "PageInstructions");
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "BoxInstructions");
}

TEST_F(MainForm, SyntaxKeysShowTheHiddenPanel) {
  start();
  activate();
  struct Case {
    Qt::Key key;
    const char* page;
    const char* kindPage;
    const char* focus;
  };
  const Case cases[] = {
      {Qt::Key_T, "PageScript", "PageTriggers", "BoxTriggers"},
      {Qt::Key_R, "PageScript", "PageReceivers", "BoxReceivers"},
      {Qt::Key_I, "PageScript", "PageInstructions", "BoxInstructions"},
      {Qt::Key_L, "PageLibrary", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The item toggles, so this hides the panel only because the key of the round before showed it
    // again. The assertion after it stops the test if the two get out of step.
    item("ShowLeftPanel1")->trigger();  // hide through View
    ASSERT_TRUE(widget("SyntaxPanel")->isHidden());
    // Puts the focus elsewhere first, so that the focus check at the end proves that the key moved
    // it.
    form_->editor()->setFocus();
    key(c.key, Qt::ControlModifier);
    EXPECT_FALSE(widget("SyntaxPanel")->isHidden()) << c.page;
    // The menu's check mark must follow when a key, and not the menu item, shows the panel.
    EXPECT_TRUE(item("ShowLeftPanel1")->isChecked());
    EXPECT_EQ(currentPage(), c.page);
    // The library page has no inner tab or list to check, so its row holds null for both.
    if (c.kindPage) {
      EXPECT_EQ(currentKindPage(), c.kindPage);
      EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
    }
  }
}

TEST_F(MainForm, CtrlFOpensTheFormatsTabAndDropsTheMenuWhenItHasItems) {
  start();
  activate();
  // The precondition of the first half: the sample configuration supplies formats, so there is a
  // menu to drop.
  ASSERT_FALSE(form_->syntaxPanel()->formatMenu()->actions().isEmpty());
  item("ShowLeftPanel1")->trigger();
  key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(widget("SyntaxPanel")->isHidden());
  EXPECT_EQ(currentPage(), "PageFormats");
  EXPECT_TRUE(form_->syntaxPanel()->formatMenu()->isVisible());
  // An open popup takes the input, so it is closed before the window goes.
  form_->syntaxPanel()->formatMenu()->close();
  finish();

  program_.config("Version=1.00\nLanguage=English\n");  // no formats
  start();
  activate();
  ASSERT_TRUE(form_->syntaxPanel()->formatMenu()->actions().isEmpty());
  item("ShowLeftPanel1")->trigger();
  key(Qt::Key_F, Qt::ControlModifier);
  EXPECT_FALSE(widget("SyntaxPanel")->isHidden());
  EXPECT_EQ(currentPage(), "PageFormats");
  // With no formats the tab still opens, but no empty menu may pop up.
  EXPECT_FALSE(form_->syntaxPanel()->formatMenu()->isVisible());
}

TEST_F(MainForm, CtrlSSavesOnlyWhileTheSaveButtonIsEnabled) {
  start();
  activate();
  int* saves = count(cmd::QuickSave);
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(*saves, 0);
  // The script is not changed here; enabling the button by hand shows that its state alone decides
  // whether the key saves.
  button("ToolButton26")->setEnabled(true);
  key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(*saves, 1);
}

TEST_F(MainForm, CtrlF1LooksUpOnlyASelection) {
  start();
  activate();
  int* lookups = count(cmd::LookUpSelection);
  form_->editor()->setText("!!VR:S1;");
  form_->editor()->setSelection(1, 1);
  key(Qt::Key_F1, Qt::ControlModifier);
  EXPECT_EQ(*lookups, 0);
  // Selects "VR", the 3rd and 4th characters. The empty selection above it must not start a
  // lookup.
  form_->editor()->setSelection(3, 5);
  key(Qt::Key_F1, Qt::ControlModifier);
  EXPECT_EQ(*lookups, 1);
}

TEST_F(MainForm, MenuShortcutTakesTheKeyFirst) {
  // Shift+F1 belongs to "Run Vael3" when that item is enabled; F1 alone to the help.
  start();
  activate();
  int* help = count(cmd::LanguageHelp);
  // The id of a tool's command is derived from the setting that holds its path, so it is looked up
  // through the tool table and not taken from cmd.
  int* game = count(klq::ui::toolCommand(*klq::externalToolBySetting(klq::Setting::PathToVael3)));
  // No path is stored in this test, so the item starts disabled and would leave its shortcut
  // without effect.
  item("RunVael3")->setEnabled(true);
  key(Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_EQ(*game, 1);
  EXPECT_EQ(*help, 0);
  key(Qt::Key_F1);
  EXPECT_EQ(*help, 1);
}

TEST_F(MainForm, ToolItemsOpenTheirWindowsModallyForOneShowing) {
  start();
  activate();
  for (const char* name : {"TRM1", "KLQConvert1"}) {
    QString shown;
    // Queued before the trigger, because trigger() returns only when the modal window is closed.
    // The shot runs inside that window's event loop, notes its class and closes it.
    QTimer::singleShot(0, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shown = modal->metaObject()->className();
        modal->close();
      }
    });
    item(name)->trigger();
    EXPECT_FALSE(shown.isEmpty()) << name;
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  // Each showing has to delete its window; one that was merely hidden would still be found as a
  // child here.
  EXPECT_EQ(form_->findChildren<QDialog*>().size(), 0);  // destroyed after use
}

TEST_F(MainForm, NewScriptButtonLeavesTheCaretOnTheLastLine) {
  start();
  activate();
  button("ToolButton1")->click();
  ui::ScriptEditor* ed = form_->editor();
  EXPECT_EQ(form_->documentPath(), "Untitled");
  EXPECT_GE(ed->lineCount(), 1);
  // Holds for whatever number of lines a new script gets, so a changed template does not break the
  // test.
  EXPECT_EQ(ed->caretLine(), std::max(1, ed->lineCount()));
  EXPECT_EQ(ed->caretColumn(), 1);
}

// ---- panels ------------------------------------------------------------------------------

TEST_F(MainForm, ViewItemsToggleThePanelsAndTheirSplitters) {
  start();
  activate();
  item("ShowLeftPanel1")->trigger();
  EXPECT_FALSE(item("ShowLeftPanel1")->isChecked());
  EXPECT_FALSE(widget("SyntaxPanel")->isVisible());
  // The splitter has to go with its panel, or a handle that resizes nothing would stay in the
  // window.
  EXPECT_FALSE(widget("RxSplitter3")->isVisible());
  item("ShowLeftPanel1")->trigger();
  EXPECT_TRUE(widget("SyntaxPanel")->isVisible());
  EXPECT_TRUE(widget("RxSplitter3")->isVisible());

  item("ShowBottomPanel1")->trigger();
  EXPECT_FALSE(item("ShowBottomPanel1")->isChecked());
  EXPECT_FALSE(widget("CommentPanel")->isVisible());
  EXPECT_FALSE(widget("RxSplitter2")->isVisible());
  // Panel18 lies in the comment panel's area and follows the same item.
  EXPECT_FALSE(widget("Panel18")->isVisible());
  item("ShowBottomPanel1")->trigger();
  EXPECT_TRUE(widget("CommentPanel")->isVisible());
  EXPECT_TRUE(widget("RxSplitter2")->isVisible());
  EXPECT_TRUE(widget("Panel18")->isVisible());
}

TEST_F(MainForm, DescriptionPanelComesBackFromFloating) {
  start();
  activate();
  auto* holder = form_->findChild<QDockWidget*>("Panel18Holder");
  auto* caption = button("CommentPanelCaption");
  ASSERT_TRUE(holder && caption);
  EXPECT_FALSE(caption->isVisible());
  holder->setFloating(true);
  EXPECT_TRUE(caption->isVisible());  // the "X" left in its place
  // Closing the floating holder hides it, so the caption has two things to undo: it must dock the
  // panel and show it again.
  holder->close();
  caption->click();
  EXPECT_FALSE(holder->isFloating());
  EXPECT_TRUE(holder->isVisible());
  EXPECT_FALSE(caption->isVisible());
}

// What is stored is the user's choice: a floating panel counts as shown, while hiding it by the
// menu or by its own button counts as hidden.
TEST_F(MainForm, DescriptionPanelIsStoredAsTheUserLeftIt) {
  struct Case {
    const char* name;
    std::function<void(TMainForm&)> before;
    bool stored;
  };
  const Case cases[] = {
      {"in place", [](TMainForm&) {}, true},
      {"floating", [](TMainForm& f) { f.findChild<QDockWidget*>("Panel18Holder")->setFloating(true); }, true},
      {"hidden from the View menu", [](TMainForm& f) { f.findChild<QAction*>("ShowBottomPanel1")->trigger(); }, false},
      {"closed with its own X", [](TMainForm& f) { f.findChild<QDockWidget*>("Panel18Holder")->close(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, since the "hidden" cases store false and the next start would come
    // up without the panel.
    registry().writeBool(keys::settings(), "ShowCommentPanel", true);
    start();
    activate();
    c.before(*form_);
    // Closing makes every child invisible, so the stored value must not come from plain visibility
    // at that moment; the "in place" case would then give false.
    ASSERT_TRUE(form_->close());  // as the user closes the window
    finish();
    EXPECT_EQ(registry().readBool(keys::settings(), "ShowCommentPanel"), c.stored);
  }
}

TEST_F(MainForm, EnterOnTheTriggersListInsertsTheTrigger) {
  start();
  activate();
  auto* triggers = form_->findChild<klq::ui::SyntaxList*>("BoxTriggers");
  ASSERT_GT(triggers->count(), 0);
  // Moves the focus into the list; the assertion guards the Return below, which key() sends to
  // whatever has the focus.
  key(Qt::Key_T, Qt::ControlModifier);
  ASSERT_EQ(QApplication::focusWidget(), triggers);
  triggers->setCurrentRow(0);
  const std::string before = form_->editor()->text();
  // Return in the editor would also change the text by a new line, so the inserted trigger itself
  // is looked for as well.
  key(Qt::Key_Return);
  EXPECT_NE(form_->editor()->text(), before);
  EXPECT_NE(form_->editor()->text().find("!?GS;"), std::string::npos);
}

// ---- enabling rules ----------------------------------------------------------------------

TEST_F(MainForm, ControlsDisabledAtStart) {
  start();
  for (const char* name : {"ToolButton26", "ToolButton23"})
    EXPECT_FALSE(button(name)->isEnabled()) << name;
  // Check syntax: enabled whenever a script is open, as the start-up script is.
  for (const char* name : {"ToolButton6", "ToolButton37", "ToolButton1", "ToolButton14", "ToolButton7", "ToolButton31"})
    EXPECT_TRUE(button(name)->isEnabled()) << name;
  // No tool paths are stored, so the external tools are off; the built-in windows in the next list
  // need no path.
  for (const char* name : {"RunVael3", "Mapeditor1", "Cmdeditor", "Klqsm1", "ResEd1"})
    EXPECT_FALSE(item(name)->isEnabled()) << name;
  for (const char* name : {"TRM1", "KLQConvert1", "Load1", "Save1", "Exit1"})
    EXPECT_TRUE(item(name)->isEnabled()) << name;
}

TEST_F(MainForm, EditorMenuFollowsSelectionUndoAndBookmarks) {
  start();
  activate();
  ui::ScriptEditor* ed = form_->editor();
  ed->setText("!?GS;");
  ed->setSelection(1, 1);
  // The Undo and Redo items take their state from these two buttons. They are set against each
  // other by hand, so that a mix-up of the two would show.
  button("ToolButton5")->setEnabled(true);
  button("ToolButton10")->setEnabled(false);
  // Emitting the signal refreshes the items as opening the menu would, without a popup that waits
  // for input.
  emit form_->editorMenu()->aboutToShow();
  EXPECT_TRUE(item("Undo1")->isEnabled());
  EXPECT_FALSE(item("Redo1")->isEnabled());
  for (const char* name : {"Remark1", "Copy1", "Delete1", "DeleteBookmark1", "DeleteAllBookmarks1"})
    EXPECT_FALSE(item(name)->isEnabled()) << name;
  // Cut1 stays enabled without a selection, unlike Copy1 and Delete1.
  for (const char* name : {"CreateBookmark1", "Date1", "Time1", "SelectAll1", "Cut1"})
    EXPECT_TRUE(item(name)->isEnabled()) << name;

  ed->setSelection(1, 3);
  // A tab added by hand stands for a bookmark, because the bookmark items go by the tab bar and
  // not by the stored bookmarks.
  form_->bookmarkTabs()->addTab("1: ");
  form_->bookmarkTabs()->show();
  // The items change only when the menu is about to show, so the signal is needed again after each
  // change.
  emit form_->editorMenu()->aboutToShow();
  for (const char* name : {"Remark1", "Copy1", "Delete1", "DeleteBookmark1", "DeleteAllBookmarks1"})
    EXPECT_TRUE(item(name)->isEnabled()) << name;
}

// ---- texts and names -----------------------------------------------------------------------

TEST_F(MainForm, BuiltInTextsWithoutALanguageFile) {
  start();
  EXPECT_EQ(form_->findChild<QMenu*>("File1")->title(), "File");
  // The item and its button have separate built-in texts that differ in a capital; a language file
  // gives both the same one.
  EXPECT_EQ(item("Script1")->text(), "New script");
  EXPECT_EQ(button("ToolButton1")->toolTip(), "New Script");
  EXPECT_EQ(button("ToolButton6")->toolTip(), "Check syntax (F6)");
  EXPECT_EQ(button("ToolButton39")->toolTip(), "");
  EXPECT_EQ(item("TRM1")->text(), "Text resources manager...");
  EXPECT_EQ(item("Bookmark1")->text(), "Bookmarks");
  EXPECT_EQ(form_->findChild<QLabel*>("Label3")->text(), " Script:");
  EXPECT_EQ(pages()->tabText(pages()->indexOf(widget("PageLibrary"))), "Library");
  EXPECT_EQ(form_->messageTemplate(klq::Message::Message3), "File \"%s\" not found!");
  EXPECT_EQ(form_->textSlot("FlagsForm", "Text2"), "Flags for");
  EXPECT_EQ(form_->textSlot("Messages", "Text1"), "Count:");
  ASSERT_NE(form_->findChild<klq::ui::CompletionPopup*>(), nullptr);
  EXPECT_EQ(form_->findChild<klq::ui::CompletionPopup*>()->title(), "Fast insert list");
  EXPECT_EQ(form_->findChild<QMenu*>("Help2")->title(), "    ?    ");
}

// Keys are matched without regard to letter case, as hint5 and Hint1 in one section show. A key
// that is absent keeps its built-in text, while one that is present but empty replaces it with
// nothing.
TEST_F(MainForm, LanguageFileReplacesTextsOneByOne) {
  const std::string lang = program_.file("Languages/Other.ini",
                                         "[mainmenu]\n1=Fichier\n"
                                         "[toolbar1]\nhint5=\nHint1=Neu\n"
                                         "[Messages]\nMessage6=Sichern?\n"
                                         "[Information]\nLanguage=Testsprache\n");
  registry().writeString(keys::settings(), "LangFile", lang);
  start();
  EXPECT_EQ(form_->findChild<QMenu*>("File1")->title(), "Fichier");
  // The file's menu section has only key 1, so the other menus keep their built-in titles.
  EXPECT_EQ(form_->findChild<QMenu*>("Tools1")->title(), "Tools");
  EXPECT_EQ(button("ToolButton6")->toolTip(), " (F6)");  // empty text, fixed suffix
  // Hint1 supplies both this menu item and the tool tip of the button below.
  EXPECT_EQ(item("Script1")->text(), "Neu");
  EXPECT_EQ(button("ToolButton1")->toolTip(), "Neu");
  EXPECT_EQ(button("ToolButton7")->toolTip(), "Search... (F3)");
  EXPECT_EQ(form_->messageTemplate(klq::Message::Message6), "Sichern?");
  EXPECT_EQ(form_->splash()->info(TSplashF::RowInterfaceLanguage), "Testsprache");
  EXPECT_EQ(form_->activeLanguageFile().toStdString(), lang);
}

TEST_F(MainForm, ControlsWithoutTextHaveAccessibleNames) {
  start();
  for (QToolButton* b : form_->findChildren<QToolButton*>()) {
    // isVisibleTo() asks whether the button would show if the window did, which works here though
    // the window is never shown. Buttons with a text are skipped, as that text already names them
    // for a screen reader.
    if (!b->isVisibleTo(form_.get()) || !b->text().isEmpty()) continue;
    EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
  }
  // A QListWidget is a QListView too, so both kinds of list are covered.
  for (QListView* l : form_->findChildren<QListView*>())
    EXPECT_FALSE(l->accessibleName().isEmpty()) << l->objectName().toStdString();
  EXPECT_EQ(button("ToolButton37")->accessibleName(), "Open... (Ctrl+O)");
  EXPECT_FALSE(widget("Editor")->accessibleName().isEmpty());
  EXPECT_FALSE(widget("RxSpinEdit1")->accessibleName().isEmpty());
}

// The lookups by name return a single match, so with two controls of one name a test could act on
// the wrong one.
TEST_F(MainForm, EveryControlNameIsUnique) {
  start();
  std::map<QString, int> seen;
  for (QObject* o : form_->findChildren<QObject*>()) {
    const QString name = o->objectName();
    // Only widgets and actions count; unnamed objects and those that Qt creates and names itself
    // are left out.
    if (name.isEmpty() || name.startsWith("qt_") || !(o->isWidgetType() || qobject_cast<QAction*>(o)))
      continue;
    if (name == "ScrollLeftButton" || name == "ScrollRightButton") continue;  // inside tab bars
    ++seen[name];
  }
  for (const auto& [name, n] : seen) EXPECT_EQ(n, 1) << name.toStdString();
  // Asking the map for a name it lacks gives 0, so this loop also fails for a control that is
  // missing, which the loop above cannot notice.
  for (const char* name : {"ToolBar1", "MainMenu1", "StatusBar1", "SyntaxPanel", "EditorPanel",
                           "CommentPanel", "Panel17", "Panel18", "ScriptDescrPanel", "Edit2",
                           "Memo1", "TabControl1", "RxSplitter2", "RxSplitter3", "Editor"})
    EXPECT_EQ(seen[name], 1) << name;
}

TEST_F(MainForm, NoTwoCommandsShareAShortcut) {
  // Two actions with one key in overlapping places would both stay silent.
  start();
  // Maps each key, as text, to the action that holds it, so that a clash can be reported with both
  // names.
  std::map<QString, QString> owner;
  for (QAction* a : form_->findChildren<QAction*>()) {
    for (const QKeySequence& k : a->shortcuts()) {
      const QString keys = k.toString();
      EXPECT_FALSE(owner.count(keys)) << keys.toStdString() << ": " << owner[keys].toStdString()
                                      << " and " << a->objectName().toStdString();
      owner[keys] = a->objectName();
    }
  }
  // A shortcut that no action has gives an empty name here, so a lost key fails as well as a moved
  // one.
  EXPECT_EQ(owner["Ctrl+Alt+N"], "Newcopy1");
  EXPECT_EQ(owner["Shift+F5"], "ResEd1");
  EXPECT_EQ(owner["Ctrl+E"], "CopyasKLQ1");
  EXPECT_EQ(owner["Ctrl+F3"], "KLQScriptEditor1");
}

TEST_F(MainForm, StatusBarLabels) {
  start();
  // The captions are found by panel number, so a panel inserted before them shifts the indexes
  // used here.
  EXPECT_EQ(form_->statusPanel(1), "Simbol #");
  EXPECT_EQ(form_->statusPanel(3), "Line #");
  EXPECT_EQ(form_->statusPanel(5), "Sel. Length:");
  EXPECT_EQ(form_->statusPanel(7), "Script:");
}

}  // namespace
}  // namespace klq::test
