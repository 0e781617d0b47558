// The main window's commands and keys: every control has one handler, keys never change
// the script unless the key table gives them, the editor commands follow the editor's
// state, and the panels, the status bar and the tool bar show what they should.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <Qsci/qsciscintilla.h>

#include <fstream>

#include "MainFormFixture.h"
#include "host/ui/AppIcon.h"
#include "host/ui/CommandRows.h"
#include "host/ui/Commands.h"
#include "settings/InterfaceTexts.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/SyntaxPanel.h"

namespace klq::test {
namespace {

namespace cmd = klq::app::cmd;

class MainFormCommands : public MainFormFixture {
 protected:
  QAction* item(const char* name) { return form_->command(name); }
  QToolButton* button(const char* name) { return form_->findChild<QToolButton*>(name); }
  ui::ScriptEditor* editor() { return form_->editor(); }
  // Starts, shows the window and puts the focus in the editor.
  void ready() {
    start();
    activate();
    editor()->setFocus();
    QApplication::processEvents();
  }
};

bool onList(std::span<const cmd::Id> list, const QString& name) {
  for (const cmd::Id& id : list)
    if (name == QLatin1String(id.name)) return true;
  return false;
}

TEST_F(MainFormCommands, EveryCommandHasOneHandlerOrIsListedAsInert) {
  std::vector<QString> faults;
  app::CommandTable::setFailureHook([&](const QString& what) { faults.push_back(what); });
  start();
  app::CommandTable::setFailureHook({});
  EXPECT_TRUE(faults.empty()) << faults.front().toStdString();

  const app::CommandTable& table = form_->commands();
  QStringList commands;
  // The panels' own items (picture menu checks) act on the panels, not through the table.
  auto panelItem = [&](const QObject* o) {
    for (; o; o = o->parent())
      if (o == form_->syntaxPanel() || o == form_->commentPanel()) return true;
    return false;
  };
  for (QAction* a : form_->findChildren<QAction*>()) {
    const QString name = a->objectName();
    if (!name.isEmpty() && !a->menu() && !name.endsWith("Item") && !panelItem(a)) commands << name;
  }
  for (QToolButton* b : form_->findChild<QToolBar*>("ToolBar1")->findChildren<QToolButton*>()) {
    if (b->objectName().startsWith("qt_") || (b->menu() && b->popupMode() == QToolButton::InstantPopup))
      continue;
    commands << table.commandOf(b);
  }
  for (const cmd::Id& id : cmd::windowlessCommands()) commands << id.name;
  for (const QString& name : commands) {
    EXPECT_TRUE(table.isKnown(name)) << name.toStdString();
    EXPECT_TRUE(table.hasHandler(name) || onList(cmd::inertCommands(), name))
        << name.toStdString() << " has no handler and is not listed as inert";
  }
  // Every handler belongs to a command the window has.
  for (const QString& name : table.attachedNames()) EXPECT_TRUE(commands.contains(name)) << name.toStdString();
}

// The menus, the tool bar and the window keys are made from the command rows of the host
// and the features: each entry is an item (or submenu) of its row's menu with its key,
// each tool button stands in row order and fires its row's command, each window key is
// taken.
TEST_F(MainFormCommands, MenusToolBarAndKeysFollowTheCommandRows) {
  start();
  auto menuOf = [&](app::MenuId id) -> QMenu* {
    const app::MenuRow& row = app::menuRow(id);
    if (row.nameOnItem) return item(row.name) ? item(row.name)->menu() : nullptr;
    return form_->findChild<QMenu*>(row.name);
  };
  const app::CollectedRows& rows = form_->commandRows();
  for (const app::MenuEntry& e : rows.entries) {
    SCOPED_TRACE(e.name);
    QMenu* menu = menuOf(e.menu);
    ASSERT_NE(menu, nullptr);
    if (e.opens == app::MenuId::None) {
      QAction* a = item(e.name);
      ASSERT_NE(a, nullptr);
      EXPECT_TRUE(menu->actions().contains(a));
      EXPECT_EQ(a->shortcut(), QKeySequence(QString(e.keys)));
    } else {
      ASSERT_NE(menuOf(e.opens), nullptr);
      EXPECT_TRUE(menu->actions().contains(menuOf(e.opens)->menuAction()));
    }
  }
  QStringList shown, rowNames;
  auto* bar = form_->findChild<QToolBar*>("ToolBar1");
  for (QAction* a : bar->actions())
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) shown << b->objectName();
  for (const app::ToolButtonRow& row : rows.buttons) {
    rowNames << row.name;
    if (*row.fires.name) EXPECT_EQ(form_->commands().commandOf(button(row.name)), row.fires.name) << row.name;
  }
  EXPECT_EQ(shown, rowNames);
  for (const app::WindowKeyRow& k : rows.keys)
    EXPECT_TRUE(form_->commands().takesKey(QKeySequence(k.key))) << k.command.name;
}

// The rows come from many features; the menus and the tool bar still stand as they always
// did ("-" a separator, "name>" a submenu).
TEST_F(MainFormCommands, MenusAndToolBarStandInTheirOrderWhoeverContributesTheRows) {
  start();
  auto listed = [](QWidget* w) {
    QStringList names;
    for (QAction* a : w->actions()) {
      if (a->isSeparator())
        names << "-";
      else if (a->menu())
        names << (a->objectName().isEmpty() ? a->menu()->objectName() : a->objectName()) + ">";
      else if (!a->objectName().isEmpty())
        names << a->objectName();
    }
    return names.join(' ');
  };
  struct Case {
    const char* menu;
    const char* items;
  };
  const Case cases[] = {
      {"File1", "Newcopy1 Load1 Save1 New1> - Print1 - Reopen1> - Exit1"},
      {"New1", "Script1 Library1"},
      {"SettingsMenu", "ReLoadKLQINI1 ReLoadLibrary1 - Mainsettings1"},
      {"View1", "ShowLeftPanel1 ShowBottomPanel1"},
      {"PopupMenu1", "Setflags1"},
      {"PopupMenu6", "Undo1 Redo1 - Remark1 Bookmark1> - Date1 Time1 - SelectAll1 Cut1 Copy1> Paste1 Delete1"},
      {"PopupMenu4", "Symbol1 Line1"},
      {"PopupMenu7", "Createbackup1"},
  };
  for (const Case& c : cases) {
    auto* menu = form_->findChild<QMenu*>(c.menu);
    ASSERT_NE(menu, nullptr) << c.menu;
    EXPECT_EQ(listed(menu).toStdString(), c.items) << c.menu;
  }
  // The Tools menu: its programs, then the two windows; the "?" menu: the links, then help.
  EXPECT_TRUE(listed(form_->findChild<QMenu*>("Tools1")).endsWith("- TRM1 KLQConvert1"));
  EXPECT_TRUE(listed(form_->findChild<QMenu*>("Help2")).endsWith("- KLQHelp1 Help1 KLQScriptEditor2 - KLQScriptEditor1"));
  EXPECT_EQ(listed(item("Bookmark1")->menu()).toStdString(), "CreateBookmark1 DeleteBookmark1 DeleteAllBookmarks1");
  EXPECT_EQ(listed(item("Copy1")->menu()).toStdString(), "CopyasText1 CopyasKLQ1");

  QStringList bar;
  auto* toolBar = form_->findChild<QToolBar*>("ToolBar1");
  for (QAction* a : toolBar->actions()) {
    QWidget* w = toolBar->widgetForAction(a);
    bar << (a->isSeparator() ? QString("-") : w ? w->objectName() : QString("?"));
  }
  EXPECT_EQ(bar.join(' ').toStdString(),
            "ToolButton37 ToolButton26 - ToolButton1 ToolButton9 - ToolButton5 ToolButton10 - "
            "ToolButton6 ToolButton14 - ToolButton7 ToolButton21 - RxSpinEdit1 ToolButton15 - "
            "ToolButton23 - ToolButton33 ToolButton35 - ToolButton2 ToolButton31 - ToolButton3 "
            "ToolButton38 ToolButton39");
  // The bar is filled after the panels are made; its controls still come first in the tab
  // order, left to right.
  QStringList order;
  QWidget* w = toolBar;
  for (int i = 0; i < 2000 && order.size() < 22; ++i) {
    w = w->nextInFocusChain();
    if (w == toolBar) break;
    if (w->parentWidget() == toolBar && (qobject_cast<QToolButton*>(w) || w->objectName() == "RxSpinEdit1") &&
        !w->objectName().startsWith("qt_"))
      order << w->objectName();
    else if (!order.isEmpty() && !toolBar->isAncestorOf(w))
      break;
  }
  EXPECT_EQ(order.join(' ').toStdString(),
            "ToolButton37 ToolButton26 ToolButton1 ToolButton9 ToolButton5 ToolButton10 "
            "ToolButton6 ToolButton14 ToolButton7 ToolButton21 RxSpinEdit1 ToolButton15 "
            "ToolButton23 ToolButton33 ToolButton35 ToolButton2 ToolButton31 ToolButton3 "
            "ToolButton38 ToolButton39");
}

// A caption has one home: the interface texts' table when it is a language text, else
// the row's fixed caption; the menus show it either way.
TEST_F(MainFormCommands, EachCaptionHasOneHome) {
  start();
  auto isLanguageText = [](const char* name) { return !klq::mainWindowBuiltInText(name).empty(); };
  for (const app::MenuEntry& e : form_->commandRows().entries)
    EXPECT_NE(e.text != nullptr, isLanguageText(e.name)) << e.name;
  for (const app::MenuRow& row : app::menuRows())
    if (row.parent != app::MenuId::None || row.onBar)
      EXPECT_NE(row.title != nullptr, isLanguageText(row.name)) << row.name;

  struct Case {
    const char* item;
    const char* caption;
  };
  const Case cases[] = {
      {"Newcopy1", "New copy..."}, {"TRM1", "Text resources manager..."}, {"Script1", "New script"},
      {"Bookmark1", "Bookmarks"},  {"KLQHelp1", "KLQ - Help ..."},       {"KLQScriptEditor1", "About..."},
  };
  for (const Case& c : cases) {
    ASSERT_NE(item(c.item), nullptr) << c.item;
    EXPECT_EQ(item(c.item)->text().toStdString(), c.caption) << c.item;
  }
  EXPECT_EQ(form_->findChild<QMenu*>("File1")->title(), "File");
  EXPECT_EQ(form_->findChild<QMenu*>("Help2")->title(), "    ?    ");
}

TEST_F(MainFormCommands, TheTableRefusesUnknownAndRepeatedNames) {
  start();
  std::vector<QString> faults;
  app::CommandTable::setFailureHook([&](const QString& what) { faults.push_back(what); });
  EXPECT_FALSE(form_->commands().on(cmd::Save, [] {}));  // the script files attached it
  EXPECT_FALSE(form_->commands().on(cmd::Id("NoSuchControl"), [] {}));
  app::CommandTable::setFailureHook({});
  EXPECT_EQ(faults.size(), 2u);
}

// ---- keys: the script changes only by a key the key table gives ------------------------

TEST_F(MainFormCommands, TheTextComponentsOwnBindingsAreGone) {
  ready();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* what;
  };
  const Case cases[] = {
      {Qt::Key_L, Qt::ControlModifier, "line cut"},
      {Qt::Key_T, Qt::ControlModifier, "line swap"},
      {Qt::Key_U, Qt::ControlModifier, "lower case"},
      {Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, "upper case"},
      {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, "line copy"},
      {Qt::Key_Plus, Qt::ControlModifier, "zoom in"},
      {Qt::Key_Minus, Qt::ControlModifier, "zoom out"},
      {Qt::Key_F, Qt::AltModifier, "a menu key"},
      {Qt::Key_V, Qt::AltModifier, "a menu key"},
      {Qt::Key_Q, Qt::AltModifier, "Alt and a letter"},
  };
  for (const Case& c : cases) {
    editor()->setText("abc\r\nDEF\r\n");
    editor()->setSelection(2, 3);
    QApplication::clipboard()->setText("user's clipboard");
    editor()->setFocus();
    key(c.key, c.mods);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_EQ(editor()->text(), "abc\r\nDEF\r\n") << c.what;
    EXPECT_EQ(QApplication::clipboard()->text(), "user's clipboard") << c.what;
    EXPECT_EQ(editor()->component()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 0) << c.what;
  }
}

TEST_F(MainFormCommands, WindowKeysWinOverTheTextComponent) {
  ready();
  editor()->setText("abc\r\n");
  key(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(form_->syntaxPanel()->pages()->currentWidget(), form_->syntaxPanel()->libraryPage());
  editor()->setFocus();
  key(Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "BoxTriggers");
  // Ctrl+D is the menu's "Delete", not a duplicate of the selection.
  editor()->setText("abcdef");
  editor()->setSelection(2, 4);
  editor()->setFocus();
  key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(editor()->text(), "adef\r\n");
}

TEST_F(MainFormCommands, EnterShiftEnterAndCtrlMStartANewLine) {
  ready();
  for (auto [k, mods] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
                         std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                         std::pair{Qt::Key_M, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
    editor()->setText("ab");
    editor()->setSelection(2, 2);
    key(k, mods);
    EXPECT_EQ(editor()->lines(), (std::vector<std::string>{"a", "b"})) << mods;
  }
}

TEST_F(MainFormCommands, AltAndTheFirstLetterOpensTheMenu) {
  ready();
  key(Qt::Key_F, Qt::AltModifier);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->objectName(), "File1");
  popup->close();
  EXPECT_EQ(editor()->text(), "XJQE\r\n\r\n");
}

// ---- the editor commands follow the editor ----------------------------------------------

TEST_F(MainFormCommands, UndoAndEditCommandsFollowTheEditorAfterTheMenuWasOpened) {
  ready();
  editor()->setText("abc");
  editor()->clearUndoHistory();
  emit form_->editorMenu()->aboutToShow();  // nothing to undo, no selection
  EXPECT_FALSE(button("ToolButton5")->isEnabled());
  EXPECT_FALSE(item("Remark1")->isEnabled());

  editor()->setSelection(4, 4);
  key(Qt::Key_X);
  EXPECT_TRUE(button("ToolButton5")->isEnabled());
  EXPECT_TRUE(item("Undo1")->isEnabled());
  button("ToolButton5")->click();
  EXPECT_EQ(editor()->text(), "abc\r\n");
  EXPECT_TRUE(button("ToolButton10")->isEnabled());
  key(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);  // redo
  EXPECT_EQ(editor()->text(), "abcx\r\n");

  editor()->setSelection(1, 3);
  key(Qt::Key_Q, Qt::ControlModifier);  // remark
  EXPECT_EQ(editor()->text(), "* abcx\r\n");

  editor()->setCaret(1, 1);
  key(Qt::Key_B, Qt::ControlModifier);  // a bookmark: its deletions follow
  EXPECT_TRUE(item("DeleteBookmark1")->isEnabled());
  key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(form_->bookmarkTabs()->isHidden());
  EXPECT_FALSE(item("DeleteBookmark1")->isEnabled());
}

// ---- panels, status bar, tool bar ----------------------------------------------------------

TEST_F(MainFormCommands, DescriptionsPanelAndItsViewItemStayInStep) {
  ready();
  auto* holder = form_->findChild<QDockWidget*>("Panel18Holder");
  QAction* view = item("ShowBottomPanel1");
  ASSERT_TRUE(view->isChecked());
  holder->close();  // its own "X"
  EXPECT_FALSE(view->isChecked());
  view->trigger();
  EXPECT_TRUE(view->isChecked());
  EXPECT_TRUE(holder->isVisible());

  // A reload shows the panel while it runs and hides it again when it was hidden; a
  // search shows it: either way the item says what is on screen.
  holder->close();
  form_->commands().run(cmd::ReloadSyntax);
  EXPECT_EQ(view->isChecked(), holder->isVisible());
  editor()->setText("!!VR");
  editor()->setSelection(1, 4);
  editor()->setFocus();
  key(Qt::Key_F1, Qt::ControlModifier);
  EXPECT_TRUE(view->isChecked());
  EXPECT_TRUE(holder->isVisible());

  holder->setFloating(true);
  holder->close();
  button("CommentPanelCaption")->click();
  EXPECT_TRUE(view->isChecked());
  EXPECT_TRUE(holder->isVisible());
}

TEST_F(MainFormCommands, StatusPanelsGrowToTheirTexts) {
  const std::string folder = programDir() + "/" + std::string(120, 'd');
  QDir().mkpath(QString::fromStdString(folder));
  const std::string path = folder + "/script.klq";
  std::ofstream(path) << std::string(300000, 'a') << "\r\n";
  ready();
  ASSERT_TRUE(form_->context().feature<ui::ScriptFiles>()->OpenDocument(QString::fromStdString(path)));
  editor()->selectAll();
  QApplication::processEvents();
  for (int i = 1; i <= 7; ++i) {
    auto* panel = form_->findChild<QLabel*>(QString("StatusPanel%1").arg(i));
    EXPECT_GE(panel->width(), panel->sizeHint().width()) << i << ": " << panel->text().toStdString();
  }
  // The path takes the rest of the bar: elided in the middle, whole in the tool tip.
  auto* pathPanel = form_->findChild<QLabel*>("StatusPanel8");
  EXPECT_EQ(form_->statusPanel(8).toStdString(), path);
  EXPECT_EQ(pathPanel->toolTip().toStdString(), path);
  const QString shown = pathPanel->text();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("script.klq")) << shown.toStdString();
  EXPECT_LE(pathPanel->fontMetrics().horizontalAdvance(shown), pathPanel->contentsRect().width());
  EXPECT_LE(form_->width(), form_->screen()->availableGeometry().width());
}

TEST_F(MainFormCommands, ToolBarPicturesComeFromTheIconThemeByStandardName) {
  // A small theme with one picture: the open button takes it, the others fall back to
  // the bundled pictures; the hints stay the language file's.
  TempDir themes;
  themes.write("klqtest/index.theme",
               "[Icon Theme]\nName=klqtest\nDirectories=22x22/actions\n\n"
               "[22x22/actions]\nSize=22\nType=Fixed\n");
  QDir().mkpath(QString::fromStdString(themes.file("klqtest/22x22/actions")));
  QImage picture(22, 22, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(themes.file("klqtest/22x22/actions/document-open.png"))));
  const QStringList oldPaths = QIcon::themeSearchPaths();
  const QString oldTheme = QIcon::themeName();
  QIcon::setThemeSearchPaths({QString::fromStdString(themes.path())});
  QIcon::setThemeName("klqtest");
  start();
  EXPECT_EQ(button("ToolButton37")->icon().name(), "document-open");
  EXPECT_EQ(button("ToolButton37")->toolTip(), "Open... (Ctrl+O)");
  for (QToolButton* b : form_->findChild<QToolBar*>("ToolBar1")->findChildren<QToolButton*>())
    EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
  EXPECT_TRUE(button("ToolButton7")->icon().name().isEmpty());  // not in this theme: bundled
  finish();
  QIcon::setThemeName(oldTheme);
  QIcon::setThemeSearchPaths(oldPaths);
}

TEST_F(MainFormCommands, BundledPicturesAreDistinctPerCommand) {
  auto imageOf = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
  std::vector<QImage> pictures;
  for (app::ToolPicture p : app::kAllToolPictures) {
    const QImage image = imageOf(app::bundledIcon(p));
    for (std::size_t i = 0; i < pictures.size(); ++i)
      EXPECT_NE(image, pictures[i]) << "pictures " << i << " and " << pictures.size() << " look alike";
    pictures.push_back(image);
  }
  // Without a theme every button of the window shows its bundled picture: one per command.
  const QString oldTheme = QIcon::themeName();
  QIcon::setThemeName("klq-no-such-theme");
  start();
  std::vector<std::pair<QString, QImage>> shown;  // command, picture
  for (QToolButton* b : form_->findChildren<QToolButton*>()) {
    // Qt's own extension arrows are no commands.
    if (b->icon().isNull() || b->objectName().isEmpty() || b->objectName().startsWith("qt_")) continue;
    const QString command = form_->commands().commandOf(b);
    const QImage image = imageOf(b->icon());
    for (const auto& [other, picture] : shown)
      if (other != command && picture == image)
        ADD_FAILURE() << command.toStdString() << " and " << other.toStdString() << " share a picture";
    shown.emplace_back(command, image);
  }
  EXPECT_GT(shown.size(), 20u);
  finish();
  QIcon::setThemeName(oldTheme);
}

}  // namespace
}  // namespace klq::test
