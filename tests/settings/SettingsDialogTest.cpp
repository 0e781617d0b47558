/*
 * Drives the real settings dialog through the main window: a test prepares the registry and the
 * files of the program folder, calls start(), then works on the dialog's widgets by object name
 * inside withDialog. What Apply or Ok did is read back from three places, the settings store, the
 * main window and the files on disk. Whatever must be found at opening has to be written before
 * start() or before the withDialog call that reads it. Tests of lasting effects call finish(), and
 * one then calls start() again to see what a restart brings back.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QTabBar>
#include <QUrl>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <Qsci/qsciscintilla.h>

#include "syntax/ui/SyntaxPanel.h"
#include "app/MainFormFixture.h"
#include "platform/ui/Desktop.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ui/TextsFit.h"
#include "editor/InsertListFile.h"
#include "editor/KlqTokenizer.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/ScriptEditor.h"
#include "settings/ExternalTools.h"
#include "settings/IniFile.h"
#include "settings/SettingsStore.h"
#include "advice/ui/AdviceWindow.h"
#include "settings/ui/ColourBox.h"
#include "settings/ui/InterfacePage.h"
#include "settings/ui/SettingsDialog.h"
#include "settings/ui/SettingsFeature.h"

using klq::ui::ColourBox;
using klq::ui::MsgIcon;
namespace keys = klq::app::keys;

namespace klq::test {
namespace {

// The fixture gives its name to the test suite; the dialog under test is TSettings_F.
class SettingsDialog : public MainFormFixture {
 protected:
  // Opens the dialog from its menu item and runs `use` on it while it is shown; the
  // dialog is closed afterwards unless `use` closed it.
  void withDialog(const std::function<void(TSettings_F&)>& use) {
    // Tells whether the queued lambda got hold of the dialog. An ASSERT inside the lambda leaves
    // just the lambda, so the check after the command is what catches a dialog that never came up.
    bool ran = false;
    // Queued before the command runs, because the command does not return until the modal dialog
    // closes. The timer fires from the dialog's own event loop, when it is already the active
    // modal widget.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TSettings_F*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ran = true;
      use(*dialog);
      // Rejecting drops edits that were not applied, so a test can leave changes behind in the
      // boxes and expect them to be lost. It also ends the modal loop, without which the command
      // would not return.
      if (dialog->isVisible()) dialog->reject();
    });
    form_->commands().run(app::cmd::Settings);
    EXPECT_TRUE(ran);
  }
  // Looks up by object name and class together, so a widget that keeps its name but changes to an
  // unrelated class is reported as missing.
  template <class W>
  static W* find(TSettings_F& d, const char* name) {
    W* w = d.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static QString text(TSettings_F& d, const char* box) { return find<QLineEdit>(d, box)->text(); }
  static void click(TSettings_F& d, const char* name) { find<QAbstractButton>(d, name)->click(); }
  // Makes a new store at each call over the same registry and program folder, so a check after the
  // dialog has closed does not depend on a store object created earlier.
  SettingsStore store() { return SettingsStore(registry_, programDir()); }

  // Set up before the test body runs, so values can be written through it ahead of start().
  Registry registry_ = registry();
};


// Without a highlighter the result is an invalid colour, so a comparison with a real colour fails
// as a normal check and no null pointer is followed.
QColor styleColour(ui::ScriptEditor& editor, TtkTokenKind kind) {
  ui::KlqLexer* lexer = editor.highlighter();
  return lexer ? lexer->color(lexer->styleOf(kind)) : QColor();
}

// ---- opening ---------------------------------------------------------------------------

TEST_F(SettingsDialog, EmptyStoreOpensWithTheDialogsOwnDefaults) {
  start();
  withDialog([&](TSettings_F& d) {
    EXPECT_EQ(d.windowTitle(), "Settings");
    EXPECT_EQ(d.pages()->count(), 3);
    EXPECT_EQ(d.pages()->currentIndex(), 0);
    EXPECT_EQ(d.pages()->tabText(0), "Paths");
    EXPECT_EQ(d.pages()->tabText(1), "Options");
    EXPECT_EQ(d.pages()->tabText(2), "Interface");
    for (const char* box : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6"})
      EXPECT_EQ(text(d, box), "") << box;
    QListWidget* options = find<QListWidget>(d, "CheckListBox1");
    ASSERT_EQ(options->count(), 14);
    for (int i = 0; i < 14; ++i) {
      const bool unticked = i == 4 || i == 5 || i == 12;  // options 5, 6 and 13
      EXPECT_EQ(options->item(i)->checkState(), unticked ? Qt::Unchecked : Qt::Checked) << i + 1;
    }
    EXPECT_EQ(options->item(13)->text(), "Formats links ON");
    EXPECT_EQ(find<QSpinBox>(d, "SpinEdit1")->value(), 10);
    // No element of the highlighter list is selected yet, so the colour boxes and the style list
    // have nothing to act on.
    EXPECT_FALSE(find<QWidget>(d, "ColorComboBox1")->isEnabled());
    EXPECT_FALSE(find<QWidget>(d, "ColorComboBox2")->isEnabled());
    EXPECT_FALSE(find<QWidget>(d, "CheckListBox2")->isEnabled());
    EXPECT_EQ(find<QTreeWidget>(d, "ListView1")->topLevelItemCount(), 0);
    // The insert list and its two boxes are empty, so there is no row to delete (8) or change (9)
    // and no text to add (10).
    for (const char* b : {"ToolButton8", "ToolButton9", "ToolButton10", "ToolButton7"})
      EXPECT_FALSE(find<QWidget>(d, b)->isEnabled()) << b;
    // Later tests address these elements by row: 0 KeyWords, 2 Strings, 7 Whitespace, 8 Selection,
    // 9 RightEdge. A change of their order breaks those tests.
    EXPECT_EQ(find<QListWidget>(d, "ListBox1")->count(), 10);
  });
}

// Gives the path settings different fates, so that each opening rule shows in a box of its own:
// kept, replaced from the game folder, left empty because absent, and left empty because nothing
// can replace it.
TEST_F(SettingsDialog, FilledStoreOpensWithItsValues) {
  TempDir game;
  const std::string mapEditor = game.write("J7WMAPED.EXE", "MZ");
  game.write("CmdEdit.exe", "MZ");
  const std::string vael = game.write("bin/J7Zyx.EXE", "MZ");
  // The game folder is what the map editor's path falls back on, so it has to be known before the
  // dialog opens.
  registry_.writeString(keys::game(), "AppPath", game.path() + "/");
  SettingsStore s = store();
  s.setString(Setting::PathToVael3, vael);                          // names a file
  s.setString(Setting::PathToMapEditor, game.path() + "/gone.exe");  // falls back to the game's
  // PathToCMDEditor absent: empty although the game folder holds the program.
  s.setString(Setting::PathToResEditor, "/nowhere/ResEdit.exe");     // nothing to fall back on
  s.setString(Setting::PathToLibrary, "/nowhere/library");           // falls back to the program's
  // Both options are stored as the opposite of their state in an empty store, item 4 ticked and
  // item 0 unticked, so the ticks checked below can come from nowhere but the store.
  s.setBool(Setting::OpenLastFile, true);
  s.setBool(Setting::SmartCaret, false);
  s.setInt(Setting::FontSize, 14);
  program_.file("InsList.INI", "[Captions]\n0=First\n1=Second\n3=Fourth\n[Items]\n0=one\n1=two\n3=four\n");
  // Writing a file creates the Library folder as well, and that folder is what the dead library
  // path is replaced with.
  program_.file("Library/a.klql", "");
  start();
  withDialog([&](TSettings_F& d) {
    EXPECT_EQ(text(d, "Edit2").toStdString(), vael);
    EXPECT_EQ(text(d, "Edit1").toStdString(), mapEditor);
    EXPECT_EQ(text(d, "Edit4"), "");
    EXPECT_EQ(text(d, "Edit6"), "");
    EXPECT_EQ(text(d, "Edit3").toStdString(), programDir() + "/Library");
    QListWidget* options = find<QListWidget>(d, "CheckListBox1");
    EXPECT_EQ(options->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(options->item(4)->checkState(), Qt::Checked);
    EXPECT_EQ(find<QSpinBox>(d, "SpinEdit1")->value(), 14);
    QTreeWidget* list = find<QTreeWidget>(d, "ListView1");
    ASSERT_EQ(list->topLevelItemCount(), 2);  // entry 2 is missing: reading stops there
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Second");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "two");
  });
}

// ---- Apply -----------------------------------------------------------------------------

TEST_F(SettingsDialog, ApplyEmptiesPathsThatNameNoFileAndDisablesTheirTools) {
  TempDir tools;
  const std::string game = tools.write("J7Zyx.EXE", "MZ");
  store().setString(Setting::PathToVael3, game);
  start();
  // Enabled at first because the stored path names an existing file; this makes the disabled state
  // after Apply a real change.
  ASSERT_TRUE(form_->command("RunVael3")->isEnabled());
  withDialog([&](TSettings_F& d) {
    find<QLineEdit>(d, "Edit2")->setText(QString::fromStdString(tools.path() + "/missing.exe"));
    find<QLineEdit>(d, "Edit1")->setText(QString::fromStdString(game));  // any existing file will do
    find<QLineEdit>(d, "Edit3")->setText("/nowhere");
    click(d, "ApplyButton");
    EXPECT_TRUE(d.isVisible());  // Apply keeps the dialog open
    EXPECT_EQ(text(d, "Edit2"), "");
    // The user's library folder (here the writable program folder's).
    EXPECT_EQ(text(d, "Edit3").toStdString(), programDir() + "/Library");
  });
  // The setting is present with an empty text, not removed: an absent one would give no value and
  // would not equal "".
  EXPECT_EQ(store().findString(Setting::PathToVael3), "");
  EXPECT_EQ(store().findString(Setting::PathToMapEditor), game);
  EXPECT_EQ(store().findString(Setting::PathToLibrary), programDir() + "/Library");
  // The menu follows Apply in the same session. The first tool lost its path, the map editor
  // gained one.
  EXPECT_FALSE(form_->command("RunVael3")->isEnabled());
  EXPECT_TRUE(form_->command("Mapeditor1")->isEnabled());
}

// One row per program drives the Tools menu, the paths page and what Apply stores: a
// row whose parts disagreed (a box stored into another program's setting, a menu item
// enabled by another's path) fails here.
TEST_F(SettingsDialog, EachToolRowHasItsMenuItemItsBoxAndItsSetting) {
  TempDir tools;
  start();
  QStringList menu;
  // The actions come in menu order, so the list below fixes both which items exist and how they
  // are arranged.
  for (QAction* a : form_->findChild<QMenu*>("Tools1")->actions())
    if (!a->isSeparator()) menu << a->objectName();
  EXPECT_EQ(menu, QStringList({"RunVael3", "Mapeditor1", "Cmdeditor", "Klqsm1", "ResEd1", "TRM1", "KLQConvert1"}));
  for (const ExternalTool& tool : externalTools()) {
    SCOPED_TRACE(tool.command);
    EXPECT_EQ(form_->command(tool.command)->shortcut(), QKeySequence(tool.keys));
    EXPECT_EQ(form_->command(tool.command)->text(), tool.caption);
    // The file is named after the command, so each tool gets a different path and a value stored
    // under the wrong setting cannot match by chance.
    const std::string file = tools.write(std::string(tool.command) + ".exe", "MZ");
    withDialog([&](TSettings_F& d) {
      // The boxes from the top, the library folder's fourth.
      QStringList boxes;
      for (QLineEdit* box : d.findChild<QWidget*>("TabSheet1")->findChildren<QLineEdit*>())
        if (box->objectName() != "EditLauncher") boxes << box->objectName();
      EXPECT_EQ(boxes, QStringList({"Edit1", "Edit2", "Edit4", "Edit3", "Edit5", "Edit6"}));
      // Clears what the previous round left, so after Apply a single tool has a path and the
      // others must be both empty and disabled.
      for (const ExternalTool& other : externalTools()) find<QLineEdit>(d, other.pathBox)->clear();
      find<QLineEdit>(d, tool.pathBox)->setText(QString::fromStdString(file));
      click(d, "ApplyButton");
    });
    // Rows are told apart by address, which works because both loops walk the same table. With
    // seven tools each round checks one filled and six empty settings.
    for (const ExternalTool& other : externalTools()) {
      EXPECT_EQ(store().findString(other.pathSetting), &other == &tool ? file : "") << other.command;
      EXPECT_EQ(form_->command(other.command)->isEnabled(), &other == &tool) << other.command;
    }
  }
}

TEST_F(SettingsDialog, ApplyAndOkReloadTheLibraryWhenItsFolderChanged) {
  TempDir other;
  other.write("x.klql", "Title=Elsewhere\r\n");
  program_.file("Library/own.klql", "Title=Own\r\n");
  start();
  auto* box = form_->findChild<klq::ui::SyntaxList*>("BoxLibrary");
  // Reads the titles at the moment of the call, so the same lambda serves before, during and after
  // the dialog.
  const auto names = [&] {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->text(i);
    return out;
  };
  ASSERT_EQ(names(), QStringList{"Own"});  // no folder set: the user's library
  withDialog([&](TSettings_F& d) {
    EXPECT_EQ(text(d, "Edit3"), "");
    find<QLineEdit>(d, "Edit3")->setText(QString::fromStdString(other.path()));
    click(d, "ApplyButton");
    // The main window's list changes while the dialog is still open; Apply does not wait for
    // closing.
    EXPECT_EQ(names(), QStringList{"Elsewhere"});
    // Emptied again: the user's library; Ok applies as Apply does.
    find<QLineEdit>(d, "Edit3")->clear();
    click(d, "OkButton");
  });
  EXPECT_EQ(names(), QStringList{"Own"});
  // The emptied box is stored as empty and not as the path of the user's library, although that
  // library is what gets loaded.
  EXPECT_EQ(store().findString(Setting::PathToLibrary), "");
  // An Apply that leaves the folder keeps the list and its selection.
  box->setCurrentRow(0);
  // The selected row is the sign to look for: a list filled anew would not be expected to keep it.
  // Ok is pressed with the folder unchanged.
  withDialog([&](TSettings_F& d) { click(d, "OkButton"); });
  EXPECT_EQ(box->currentRow(), 0);
}

TEST_F(SettingsDialog, OptionsAreStoredAndTakeEffect) {
  start();
  ASSERT_TRUE(form_->editor()->gutterShown());
  ASSERT_NE(form_->editor()->highlighter(), nullptr);
  withDialog([&](TSettings_F& d) {
    // Items are addressed from 0, so item 8 is the ninth option of the list.
    QListWidget* options = find<QListWidget>(d, "CheckListBox1");
    options->item(8)->setCheckState(Qt::Unchecked);  // Show gutter
    options->item(9)->setCheckState(Qt::Unchecked);  // Highlighter ON
    options->item(12)->setCheckState(Qt::Checked);   // information about script
    click(d, "OkButton");
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(store().findBool(Setting::ShowGutter), false);
  EXPECT_EQ(store().findBool(Setting::HighlighterOn), false);
  EXPECT_EQ(store().findBool(Setting::AutoInformAboutScript), true);
  // This option was not touched above, yet the store holds a value for it: Apply writes the ticks
  // as they are shown, not just the changed ones.
  EXPECT_EQ(store().findBool(Setting::AssKLQ), true);
  EXPECT_FALSE(form_->editor()->gutterShown());
  // Switching highlighting off leaves the editor without a lexer, which is the case styleColour()
  // allows for.
  EXPECT_EQ(form_->editor()->highlighter(), nullptr);
}

TEST_F(SettingsDialog, CancelDropsWhatWasNotApplied) {
  start();
  withDialog([&](TSettings_F& d) {
    find<QSpinBox>(d, "SpinEdit1")->setValue(20);
    click(d, "CancelButton");
  });
  // Asks whether the setting exists rather than for its value, so writing the default 10 on Cancel
  // would fail as well.
  EXPECT_FALSE(store().exists(Setting::FontSize));
}

TEST_F(SettingsDialog, EnterActsAsOkAndEscAsCancel) {
  start();
  withDialog([&](TSettings_F& d) {
    find<QSpinBox>(d, "SpinEdit1")->setValue(20);
    // The key goes to a text box and not to a button, so it has to reach Ok through the dialog.
    QTest::keyClick(find<QLineEdit>(d, "Edit7"), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(store().findInt(Setting::FontSize), 20);
  // The new size must be in the open editor too, not just in the store.
  EXPECT_EQ(form_->editor()->font().pointSize(), 20);
  withDialog([&](TSettings_F& d) {
    find<QSpinBox>(d, "SpinEdit1")->setValue(12);
    QTest::keyClick(find<QWidget>(d, "CheckListBox1"), Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
  });
  // The 12 entered before Esc is gone and the 20 from the first round stays.
  EXPECT_EQ(store().findInt(Setting::FontSize), 20);
}

TEST_F(SettingsDialog, TheLauncherOfWindowsProgramsIsAPathOfThePathsPage) {
  start();
  withDialog([&](TSettings_F& d) {
    // An empty store shows the usual launcher in the box, unlike the tool paths, which start
    // empty.
    EXPECT_EQ(text(d, "EditLauncher"), "wine");
    find<QLineEdit>(d, "EditLauncher")->setText("/opt/runner/bin/runner");
    click(d, "ApplyButton");
    find<QLineEdit>(d, "EditLauncher")->setText("  ");
  });
  // The blanks typed after Apply are lost when withDialog rejects the dialog, so the applied path
  // is still the one stored.
  EXPECT_EQ(store().getString(Setting::WindowsLauncher), "/opt/runner/bin/runner");
  withDialog([&](TSettings_F& d) {
    EXPECT_EQ(text(d, "EditLauncher"), "/opt/runner/bin/runner");
    find<QLineEdit>(d, "EditLauncher")->clear();
    click(d, "OkButton");
  });
  EXPECT_EQ(store().getString(Setting::WindowsLauncher), "wine");  // empty: the usual one
}

TEST_F(SettingsDialog, EnterOnAFocusedButtonPressesThatButton) {
  start();
  withDialog([&](TSettings_F& d) {
    find<QSpinBox>(d, "SpinEdit1")->setValue(20);
    // Starts from the same edit as the Enter test above. Were Enter to mean Ok wherever the focus
    // is, 20 would be stored here.
    QTest::keyClick(find<QPushButton>(d, "CancelButton"), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_FALSE(store().exists(Setting::FontSize));
  withDialog([&](TSettings_F& d) {
    find<QSpinBox>(d, "SpinEdit1")->setValue(18);
    // Key_Enter is the key of the numeric keypad and Key_Return the main one; between them the
    // tests cover both.
    QTest::keyClick(find<QPushButton>(d, "ApplyButton"), Qt::Key_Enter);
    EXPECT_TRUE(d.isVisible());  // applied, still open
  });
  EXPECT_EQ(store().findInt(Setting::FontSize), 18);
}

TEST_F(SettingsDialog, EveryPageShowsItsTextsWholeWithinTheScreen) {
  start();
  withDialog([&](TSettings_F& d) {
    auto* pages = find<QTabWidget>(d, "PageControl1");
    for (int i = 0; i < pages->count(); ++i) {
      // A page has to be the current one, with its events processed, before its widgets have their
      // final sizes; measuring a page not yet shown would prove nothing about cut texts.
      pages->setCurrentIndex(i);
      QCoreApplication::processEvents();
      EXPECT_EQ(cutTexts(&d), QStringList()) << pages->tabText(i).toStdString();
    }
    const QRect screen = d.screen()->availableGeometry();
    // The frame geometry counts the title bar and borders, and the available geometry leaves out
    // room reserved by the desktop, so the whole window must fit in what is really free.
    EXPECT_LE(d.frameGeometry().width(), screen.width());
    EXPECT_LE(d.frameGeometry().height(), screen.height());
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Fixed, so that no window manager offers to maximise it.
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
  });
}

// ---- highlighter -------------------------------------------------------------------------

TEST_F(SettingsDialog, HighlighterNoneAndDefault) {
  start();
  withDialog([&](TSettings_F& d) {
    // The page gives direct access to the sample editor and its lexer, so a choice in a box can be
    // checked at the attribute it changes.
    auto& page = form_->context().feature<ui::SettingsFeature>()->interfacePage();
    TSynKLQSyn& syn = page.sampleLexer()->tokenizer();
    QListWidget* items = find<QListWidget>(d, "ListBox1");
    auto* fg = find<ColourBox>(d, "ColorComboBox1");
    auto* bg = find<ColourBox>(d, "ColorComboBox2");
    QListWidget* styles = find<QListWidget>(d, "CheckListBox2");

    items->setCurrentRow(0);  // KeyWords
    EXPECT_TRUE(fg->isEnabled() && bg->isEnabled() && styles->isEnabled());
    EXPECT_EQ(styles->item(0)->checkState(), Qt::Checked);  // bold
    // Taken before any change, because both "None" for the foreground and "Default" for the
    // background are expected to give this colour.
    const QColor paper = page.sample()->paperColour();
    fg->choose(ColourBox::Choice::None);
    EXPECT_EQ(ui::toQColor(syn.KeyAttri.Foreground), paper);  // invisible keywords
    // The attribute alone is not enough: the lexer's style must have taken the colour over, since
    // that is what the sample draws with.
    EXPECT_EQ(page.sampleLexer()->color(page.sampleLexer()->styleOf(tkKey)), paper);
    fg->choose(ColourBox::Choice::Default);
    EXPECT_EQ(syn.KeyAttri.Foreground, rgbColor(128, 0, 0));
    bg->choose(ColourBox::Choice::Default);
    EXPECT_EQ(ui::toQColor(syn.KeyAttri.Background), paper);
    styles->item(1)->setCheckState(Qt::Checked);
    // Styles add up as flags, so ticking italic keeps the bold that keywords already had.
    EXPECT_EQ(syn.KeyAttri.Style, fsBold | fsItalic);

    items->setCurrentRow(2);  // Strings: Default keeps no colour of its own
    // The same choice gave keywords the paper colour; strings store the "no colour" value instead.
    bg->choose(ColourBox::Choice::Default);
    EXPECT_EQ(syn.StringAttri.Background, kColorNone);
    // Strings have no foreground of their own either; Default offers navy.
    fg->choose(ColourBox::Choice::Default);
    EXPECT_EQ(syn.StringAttri.Foreground, rgbColor(0, 0, 128));

    // Whitespace has a background and nothing else, and that background is the paper of the whole
    // sample.
    items->setCurrentRow(7);  // Whitespace
    EXPECT_FALSE(fg->isEnabled());
    EXPECT_FALSE(styles->isEnabled());
    EXPECT_TRUE(bg->isEnabled());
    bg->choose(ColourBox::Choice::Colour, QColor(255, 255, 0));
    EXPECT_EQ(page.sample()->paperColour(), QColor(255, 255, 0));

    // The right edge is the opposite case, a line with a foreground and no background.
    items->setCurrentRow(9);  // RightEdge
    EXPECT_FALSE(bg->isEnabled());
    fg->choose(ColourBox::Choice::Default);
    EXPECT_EQ(page.sample()->rightEdgeColour(), QColor(128, 128, 128));

    // Going back to an element with all parts must enable again what the last two rows switched
    // off.
    items->setCurrentRow(0);
    EXPECT_TRUE(fg->isEnabled() && styles->isEnabled());
    // Nothing reaches the main window before Apply.
    EXPECT_NE(form_->editor()->paperColour(), QColor(255, 255, 0));
  });
}

TEST_F(SettingsDialog, ColourSetInTheDialogShowsInTheEditorAndAfterARestart) {
  start();
  const QColor blue(0, 0, 255), yellow(255, 255, 0), red(255, 0, 0);
  withDialog([&](TSettings_F& d) {
    QListWidget* items = find<QListWidget>(d, "ListBox1");
    items->setCurrentRow(0);  // KeyWords
    find<ColourBox>(d, "ColorComboBox1")->choose(ColourBox::Choice::Colour, blue);
    items->setCurrentRow(7);  // Whitespace
    find<ColourBox>(d, "ColorComboBox2")->choose(ColourBox::Choice::Colour, yellow);
    items->setCurrentRow(8);  // Selection
    find<ColourBox>(d, "ColorComboBox2")->choose(ColourBox::Choice::Colour, red);
    click(d, "ApplyButton");
  });
  // Run twice, in the session that applied the colours and after a restart. It asks form_ for the
  // editor at each call, so the second run looks at the restarted window.
  auto check = [&] {
    ui::ScriptEditor& editor = *form_->editor();
    EXPECT_EQ(styleColour(editor, tkKey), blue);
    EXPECT_EQ(editor.paperColour(), yellow);
    // Plain identifiers take the whitespace colour as their paper, so the yellow also lies behind
    // text and not just beside it.
    EXPECT_EQ(editor.highlighter()->paper(editor.highlighter()->styleOf(tkIdentifier)), yellow);
    EXPECT_EQ(editor.selectionBackground(), red);
  };
  check();
  // Ends the session, so the colours seen after the next start() must come from what was stored.
  finish();
  start();
  check();
  // The dialog starts from what the editor shows.
  withDialog([&](TSettings_F&) {
    auto& page = form_->context().feature<ui::SettingsFeature>()->interfacePage();
    EXPECT_EQ(ui::toQColor(page.sampleLexer()->tokenizer().KeyAttri.Foreground), blue);
    EXPECT_EQ(page.sample()->paperColour(), yellow);
  });
}

// ---- insert list ----------------------------------------------------------------------------

TEST_F(SettingsDialog, InsertListEditingAndAnEmptiedRowAfterApplyAndReopen) {
  start();
  withDialog([&](TSettings_F& d) {
    auto* caption = find<QLineEdit>(d, "Edit7");
    auto* item = find<QLineEdit>(d, "Edit8");
    QTreeWidget* list = find<QTreeWidget>(d, "ListView1");
    auto* add = find<QToolButton>(d, "ToolButton10");
    for (const char* row : {"A", "B", "C"}) {
      // The box still holds the item of the previous pass. Emptying it first lets the next check
      // show that a caption alone does not enable the add button.
      item->clear();
      caption->setText(row);
      EXPECT_FALSE(add->isEnabled());
      item->setText(QString(row).toLower());
      EXPECT_TRUE(add->isEnabled());
      add->click();
    }
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // An auto preset fills both boxes and adds nothing.
    QMenu* presets = find<QToolButton>(d, "ToolButton12")->menu();
    // Triggered straight on the menu's action, so no popup has to be opened.
    presets->actions().at(0)->trigger();
    EXPECT_EQ(caption->text(), "Line number");
    EXPECT_EQ(item->text(), "[_LINE#_]");
    EXPECT_EQ(list->topLevelItemCount(), 3);
    // The second row loses both texts through "Change item": it goes, the third moves up.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_TRUE(find<QWidget>(d, "ToolButton9")->isEnabled());
    EXPECT_EQ(caption->text(), "B");
    caption->clear();
    item->clear();
    // Emptying both texts is how a change removes a row: A, B, C becomes A, C, and C is now at
    // index 1.
    click(d, "ToolButton9");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "C");
    caption->setText("D");
    item->setText("d");
    click(d, "ToolButton10");
    click(d, "OkButton");
  });
  using E = InsertListEntry;
  // An entry holds the inserted text first and the caption second, the reverse of the list's
  // columns. The removed row must leave no gap in the numbers, since reading stops at the first
  // missing one.
  EXPECT_EQ(readInsertListFile(programDir() + "/InsList.INI"), (std::vector<E>{{"a", "A"}, {"c", "C"}, {"d", "D"}}));
  withDialog([&](TSettings_F& d) {
    QTreeWidget* list = find<QTreeWidget>(d, "ListView1");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(0), "D");
    list->setCurrentItem(list->topLevelItem(0));
    click(d, "ToolButton8");
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // After the deletion no row is current, so the button goes off and the caption box is emptied
    // with it.
    EXPECT_FALSE(find<QWidget>(d, "ToolButton8")->isEnabled());
    EXPECT_EQ(find<QLineEdit>(d, "Edit7")->text(), "");
  });
  // Not applied: the file keeps its rows.
  EXPECT_EQ(readInsertListFile(programDir() + "/InsList.INI").size(), 3u);
}

// ---- language ---------------------------------------------------------------------------------

TEST_F(SettingsDialog, LanguageListShowsTheInformationAndApplyReTextsTheWindows) {
  // The language files have to be in place before start(), which picks the active one.
  program_.file("Languages/Default.ini", "[Information]\nLanguage=English\n[Advices]\n1=Tip\n");
  const std::string other = program_.file(
      "Languages/Other.INI",
      "[Information]\nLanguage=Testsprache\nAuthor=Someone\n[MainMenu]\n1=Datei\n"
      "[AdvForm]\nCaption=Rat!\n[Advices]\n1=Tipp\n[Settings]\nCaption=Einstellungen\n");
  program_.file("Languages/notes.txt", "");
  start();
  // The advice window is opened first so that the change of language meets a window already on
  // screen.
  form_->commands().run(app::cmd::AdviceWindow);
  auto* advice = form_->context().feature<ui::AdviceFeature>()->window();
  ASSERT_NE(advice, nullptr);
  ASSERT_TRUE(advice->isVisible());
  withDialog([&](TSettings_F& d) {
    QListWidget* files = find<QListWidget>(d, "FileListBox1");
    ASSERT_EQ(files->count(), 2);  // *.ini in any case, nothing else
    EXPECT_EQ(files->currentItem()->text(), "Default.ini");
    EXPECT_EQ(find<QLabel>(d, "LanguageInformation")->text(),
              " Languge: English\r\n Author: ?\r\n Version: ?\r\n Comment: ");
    // Selecting a file changes the information text; the language itself changes with Apply.
    files->setCurrentRow(1);
    EXPECT_EQ(find<QLabel>(d, "LanguageInformation")->text(),
              " Languge: Testsprache\r\n Author: Someone\r\n Version: ?\r\n Comment: ");
    click(d, "ApplyButton");
  });
  EXPECT_EQ(form_->findChild<QMenu*>("File1")->title(), "Datei");
  EXPECT_EQ(form_->activeLanguageFile().toStdString(), other);
  // The full path is stored, not the bare file name shown in the list.
  EXPECT_EQ(store().findString(Setting::LangFile), other);
  EXPECT_FALSE(advice->isVisible());  // closed by the new language
  EXPECT_EQ(advice->windowTitle(), "Rat!");
  // The window kept its object when it was closed, so it can be shown again, now with a tip from
  // the new file.
  form_->commands().run(app::cmd::AdviceWindow);
  EXPECT_EQ(advice->tipText(), "Tipp");
  // A dialog opened afterwards takes its caption from the new language as well.
  withDialog([&](TSettings_F& d) { EXPECT_EQ(d.windowTitle(), "Einstellungen"); });
}

TEST_F(SettingsDialog, MissingLanguagesFolderWarnsAndKeepsTheLanguage) {
  start();
  // Remembered before the folder goes, because the language in use must outlive the loss of its
  // folder.
  const QString before = form_->activeLanguageFile();
  std::filesystem::remove_all(programDir() + "/Languages");
  withDialog([&](TSettings_F& d) {
    EXPECT_EQ(find<QListWidget>(d, "FileListBox1")->count(), 0);
    click(d, "ApplyButton");
  });
  // One warning for the whole visit: opening the dialog with an empty list and pressing Apply must
  // not each add their own.
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text.toStdString(),
            "Directory \"" + programDir() + "/Languages\" not found!");
  EXPECT_EQ(messages_.shown[0].title, "Settings");
  EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(form_->activeLanguageFile(), before);
}

// ---- maintenance -------------------------------------------------------------------------------

TEST_F(SettingsDialog, ClearBookmarksForAllFilesEmptiesTheStoreForGood) {
  const std::string a = program_.file("scripts/a.klq", "!?GS;\n");
  const std::string b = program_.file("scripts/b.klq", "!?GL;\n");
  // The section names are the full paths of the scripts, one section per file with its bookmarks.
  program_.file("Bookmarks.ini", "[" + a + "]\n1=first\n[" + b + "]\n1=second\n");
  // Opens just the first script, so the second one's bookmarks exist in the file alone and
  // clearing has to reach those too.
  start({QString::fromStdString(a)});
  // isVisibleTo asks whether the tabs would show if the form did, so the answer does not depend on
  // the form being on screen.
  ASSERT_TRUE(form_->bookmarkTabs()->isVisibleTo(form_.get()));
  withDialog([&](TSettings_F& d) {
    QMenu* menu = find<QToolButton>(d, "ToolButton6")->menu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Clear bookmarks for all files");
    menu->actions()[0]->trigger();
  });
  EXPECT_FALSE(form_->bookmarkTabs()->isVisibleTo(form_.get()));
  // Closing comes before the file is read, so bookmarks written back at the end of the session
  // would be noticed.
  finish();
  IniFile stored(programDir() + "/Bookmarks.ini");
  EXPECT_TRUE(stored.sections().empty());
}

TEST_F(SettingsDialog, EditSyntaxConfigurationOpensTheFileOrSaysItIsMissing) {
  // Takes the place of the desktop and records what would be opened, so no outside program is
  // started.
  ui::RecordingDesktop desktop;
  start();
  withDialog([&](TSettings_F& d) { click(d, "ToolButton4"); });
  ASSERT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(desktop.opened[0].toLocalFile().toStdString(), programDir() + "/SYNTAX/KLQ.CFG");
  EXPECT_TRUE(messages_.shown.empty());

  // Nothing opens it, and no plain text program is set up: the user is told.
  TempDir empty;
  // Points the desktop's search folders at an empty place. Otherwise a text editor installed on
  // the machine running the test could be found and no message would appear.
  ScopedEnv dataHome("XDG_DATA_HOME", empty.file("data")), dataDirs("XDG_DATA_DIRS", empty.file("dirs")),
      configHome("XDG_CONFIG_HOME", empty.file("config")), configDirs("XDG_CONFIG_DIRS", empty.file("cdirs"));
  desktop.noProgram = true;
  withDialog([&](TSettings_F& d) { click(d, "ToolButton4"); });
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].text.toStdString(),
            "No program is set up to open \"" + programDir() + "/SYNTAX/KLQ.CFG\".");
  // Back to a desktop that opens files, so the next message can have no cause but the missing
  // file.
  desktop.noProgram = false;

  std::filesystem::remove(programDir() + "/SYNTAX/KLQ.CFG");
  withDialog([&](TSettings_F& d) { click(d, "ToolButton4"); });
  // Two requests in all, the successful one and the one no program answered. The missing file is
  // noticed before the desktop is asked, so it adds none.
  EXPECT_EQ(desktop.opened.size(), 2u);
  ASSERT_EQ(messages_.shown.size(), 2u);
  EXPECT_EQ(messages_.shown[1].text.toStdString(),
            "File \"" + programDir() + "/SYNTAX/KLQ.CFG\" not found!");
  EXPECT_EQ(messages_.shown[1].title, "Settings");
}

}  // namespace
}  // namespace klq::test

