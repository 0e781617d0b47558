// Building the main window's controls (tool bar, menus, the editor menu, panels) and
// wiring them to the command table. Control names are the ones commands and tests find
// them by.
#include "app/MainWindow.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "host/ui/AppIcon.h"
#include "app/StatusPanels.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/ui/PanelHeading.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/SyntaxPanel.h"

using klq::app::ToolPicture;
namespace cmd = klq::app::cmd;

namespace {

// Tool bar buttons, left to right: control name, the icon theme's standard name ("" when
// the command has none), the bundled picture, separator after.
struct ToolButtonRow {
  const char* name;
  const char* themeIcon;
  ToolPicture picture;
  bool separatorAfter;
};
constexpr ToolButtonRow kToolButtons[] = {
    {"ToolButton37", "document-open", ToolPicture::Open, false},
    {"ToolButton26", "document-save", ToolPicture::Save, true},
    {"ToolButton1", "document-new", ToolPicture::NewScript, false},
    {"ToolButton9", "", ToolPicture::NewLibraryItem, true},
    {"ToolButton5", "edit-undo", ToolPicture::Undo, false},
    {"ToolButton10", "edit-redo", ToolPicture::Redo, true},
    {"ToolButton6", "tools-check-spelling", ToolPicture::Check, false},
    {"ToolButton14", "", ToolPicture::NextArgument, true},
    {"ToolButton7", "edit-find", ToolPicture::Find, false},
    {"ToolButton21", "edit-find-replace", ToolPicture::Replace, true},
    // the go-to box and ToolButton15 follow ToolButton21
    {"ToolButton23", "", ToolPicture::LookUp, true},
    {"ToolButton33", "document-properties", ToolPicture::DocumentInfo, false},
    {"ToolButton35", "", ToolPicture::EditInfo, true},
    {"ToolButton2", "", ToolPicture::Formats, false},
    {"ToolButton31", "edit-paste", ToolPicture::Clipboard, true},
    {"ToolButton3", "dialog-information", ToolPicture::Advice, false},
    {"ToolButton38", "help-contents", ToolPicture::Help, false},
    {"ToolButton39", "help-faq", ToolPicture::EditorHelp, false},
};

// Tool buttons that fire the menu command of the same meaning.
const std::pair<const char*, cmd::Id> kSharedButtons[] = {
    {"ToolButton37", cmd::Open},      {"ToolButton1", cmd::NewScript},
    {"ToolButton9", cmd::NewLibraryItem}, {"ToolButton5", cmd::Undo},
    {"ToolButton10", cmd::Redo},      {"ToolButton38", cmd::LanguageHelp},
    {"ToolButton39", cmd::EditorHelp},
};

}  // namespace

QToolButton* TMainForm::addToolButton(const QString& name, bool separatorAfter) {
  auto* bar = findChild<QToolBar*>("ToolBar1");
  auto* b = new QToolButton(bar);
  b->setObjectName(name);
  b->setAutoRaise(true);
  bar->addWidget(b);
  if (separatorAfter) bar->addSeparator();
  return b;
}

void TMainForm::buildToolBar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(20, 20));
  bar->toggleViewAction()->setVisible(false);
  addToolBar(Qt::TopToolBarArea, bar);

  for (const ToolButtonRow& row : kToolButtons) {
    addToolButton(row.name, row.separatorAfter)->setIcon(klq::app::toolIcon(row.themeIcon, row.picture));
    if (QString(row.name) == "ToolButton21") {
      goToBox_ = new QSpinBox(bar);
      goToBox_->setObjectName("RxSpinEdit1");
      goToBox_->setRange(1, 9999999);
      goToBox_->setValue(1);
      goToBox_->setFixedWidth(90);
      bar->addWidget(goToBox_);
      auto* go = addToolButton("ToolButton15", true);
      go->setIcon(klq::app::toolIcon("go-jump", ToolPicture::GoTo));
      goToMenu_ = new QMenu(this);
      goToMenu_->setObjectName("PopupMenu4");
      addItem(goToMenu_, "Symbol1", "Symbol");
      addItem(goToMenu_, "Line1", "Line");
      go->setMenu(goToMenu_);
      go->setPopupMode(QToolButton::InstantPopup);
    }
  }
  saveMenu_ = new QMenu(this);
  saveMenu_->setObjectName("PopupMenu7");
  addItem(saveMenu_, "Createbackup1", "Create backup");
  button("ToolButton26")->setMenu(saveMenu_);
  button("ToolButton26")->setPopupMode(QToolButton::MenuButtonPopup);
  button("ToolButton2")->setPopupMode(QToolButton::InstantPopup);

  // Disabled at start: check syntax, quick save.
  button("ToolButton6")->setEnabled(false);
  button("ToolButton26")->setEnabled(false);
  button("ToolButton23")->setEnabled(false);
}

QAction* TMainForm::addItem(QMenu* menu, const QString& name, const QString& text,
                            const QString& keys) {
  auto* a = new QAction(text, menu);
  a->setObjectName(name);
  if (!keys.isEmpty()) a->setShortcut(QKeySequence(keys));
  menu->addAction(a);
  return a;
}

void TMainForm::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  auto menu = [&](const QString& name, const QString& title) {
    auto* m = bar->addMenu(title);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name + "Item");
    return m;
  };

  QMenu* file = menu("File1", "File");
  addItem(file, "Newcopy1", "New copy...", "Ctrl+Alt+N");
  addItem(file, "Load1", "Open...", "Ctrl+O");
  addItem(file, "Save1", "Save...");
  QMenu* fileNew = file->addMenu("New");
  fileNew->setObjectName("New1");
  addItem(fileNew, "Script1", "New script");
  addItem(fileNew, "Library1", "New library item");
  file->addSeparator();
  addItem(file, "Print1", "Print...");
  file->addSeparator();
  reopenMenu_ = file->addMenu("Reopen");
  reopenMenu_->setObjectName("Reopen1");
  file->addSeparator();
  addItem(file, "Exit1", "Exit", "Ctrl+Alt+X");

  QMenu* settings = menu("SettingsMenu", "Settings");
  addItem(settings, "ReLoadKLQINI1", "Reload KLQ syntax", "Ctrl+Alt+S");
  addItem(settings, "ReLoadLibrary1", "Reload Library", "Ctrl+Alt+L");
  settings->addSeparator();
  addItem(settings, "Mainsettings1", "Common settings...");

  QMenu* tools = menu("Tools1", "Tools");
  addItem(tools, "RunVael3", "Run Vael3", "Shift+F1");
  addItem(tools, "Mapeditor1", "Run Map Editor", "Shift+F2");
  addItem(tools, "Cmdeditor", "Run CMD Editor", "Shift+F3");
  addItem(tools, "Klqsm1", "Run KLQ Script Master", "Shift+F4");
  addItem(tools, "ResEd1", "Run Resource Editor", "Shift+F5");
  tools->addSeparator();
  addItem(tools, "TRM1", "Text resources manager...", "F7");
  addItem(tools, "KLQConvert1", "KLQ File Converter...", "F8");
  for (const char* name : {"RunVael3", "Mapeditor1", "Cmdeditor", "Klqsm1", "ResEd1"})
    command(name)->setEnabled(false);

  QMenu* view = menu("View1", "View");
  QAction* left = addItem(view, "ShowLeftPanel1", "Show/Hide Syntax panel");
  QAction* bottom = addItem(view, "ShowBottomPanel1", "Show/Hide Comment panel");
  left->setCheckable(true);
  left->setChecked(true);
  bottom->setCheckable(true);
  bottom->setChecked(true);

  // The last menu's captions are fixed texts.
  QMenu* help = menu("Help2", "    ?    ");
  help->addSeparator();
  addItem(help, "KLQHelp1", "KLQ - Help ...", "F1");
  addItem(help, "Help1", "KLQ - Help (HTML) ...", "Ctrl+F4");
  addItem(help, "KLQScriptEditor2", "KLQ Script Editor - Help...", "Ctrl+F2");
  help->addSeparator();
  addItem(help, "KLQScriptEditor1", "About...", "Ctrl+F3");

  // The syntax list menu, shown by the flags feature when it is used.
  syntaxListMenu_ = new QMenu(this);
  syntaxListMenu_->setObjectName("PopupMenu1");
  addItem(syntaxListMenu_, "Setflags1", "Set flags...");
}

void TMainForm::buildEditorMenu() {
  editorMenu_ = new QMenu(this);
  editorMenu_->setObjectName("PopupMenu6");
  addItem(editorMenu_, "Undo1", "Undo", "Ctrl+Z");
  addItem(editorMenu_, "Redo1", "Redo", "Ctrl+Alt+Z");
  editorMenu_->addSeparator();
  addItem(editorMenu_, "Remark1", "Remark", "Ctrl+Q");
  QMenu* marks = editorMenu_->addMenu("Bookmarks");
  marks->menuAction()->setObjectName("Bookmark1");
  addItem(marks, "CreateBookmark1", "Create bookmark", "Ctrl+B");
  addItem(marks, "DeleteBookmark1", "Delete bookmark", "Ctrl+Alt+B");
  addItem(marks, "DeleteAllBookmarks1", "Delete all bookmarks", "Ctrl+Alt+A");
  editorMenu_->addSeparator();
  addItem(editorMenu_, "Date1", "Current date", "Ctrl+Alt+D");
  addItem(editorMenu_, "Time1", "Current time", "Ctrl+Alt+T");
  editorMenu_->addSeparator();
  addItem(editorMenu_, "SelectAll1", "Select all", "Ctrl+A");
  addItem(editorMenu_, "Cut1", "Cut", "Ctrl+X");
  QMenu* copy = editorMenu_->addMenu("Copy");
  copy->menuAction()->setObjectName("Copy1");
  addItem(copy, "CopyasText1", "Copy as text", "Ctrl+C");
  addItem(copy, "CopyasKLQ1", "Copy as KLQ script", "Ctrl+E");
  addItem(editorMenu_, "Paste1", "Paste", "Ctrl+V");
  addItem(editorMenu_, "Delete1", "Delete", "Ctrl+D");

  // The items act while the editor has the focus: their shortcuts belong to the editor.
  for (QAction* a : editorMenu_->findChildren<QAction*>()) {
    if (a->shortcut().isEmpty()) continue;
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    editor_->addAction(a);
  }
  editor_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(editor_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { editorMenu_->popup(editor_->mapToGlobal(at)); });
  if (QWidget* inner = editor_->findChild<QAbstractScrollArea*>()) {
    inner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(inner, &QWidget::customContextMenuRequested, this,
            [this, inner](const QPoint& at) { editorMenu_->popup(inner->mapToGlobal(at)); });
  }
}

void TMainForm::buildPanels() {
  auto* central = new QWidget(this);
  central->setObjectName("CentralArea");
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  verticalSplitter_ = new QSplitter(Qt::Vertical, central);
  verticalSplitter_->setObjectName("VerticalSplit");
  verticalSplitter_->setHandleWidth(5);
  verticalSplitter_->setChildrenCollapsible(false);
  outer->addWidget(verticalSplitter_);
  setCentralWidget(central);

  // MainPanel: syntax panel | editor panel.
  mainSplitter_ = new QSplitter(Qt::Horizontal, verticalSplitter_);
  mainSplitter_->setObjectName("MainPanel");
  mainSplitter_->setHandleWidth(5);
  mainSplitter_->setChildrenCollapsible(false);
  syntaxPanel_ = new klq::ui::SyntaxPanel(mainSplitter_);
  syntaxPanel_->pages()->setCurrentWidget(syntaxPanel_->pages()->findChild<QWidget*>("PageScript"));
  syntaxPanel_->showKindPage(0);
  syntaxPanel_->setContextMenuPolicy(Qt::DefaultContextMenu);

  auto* editorPanel = new QWidget(mainSplitter_);
  editorPanel->setObjectName("EditorPanel");
  auto* ed = new QVBoxLayout(editorPanel);
  ed->setContentsMargins(0, 0, 0, 0);
  ed->setSpacing(0);
  ed->addWidget(klq::ui::makePanelHeading("EDITOR", "Label18", editorPanel));

  editorSplitter_ = new QSplitter(Qt::Vertical, editorPanel);
  editorSplitter_->setObjectName("EditorSplit");
  editorSplitter_->setHandleWidth(5);
  editorSplitter_->setChildrenCollapsible(false);
  ed->addWidget(editorSplitter_, 1);

  // The library item panel: title and description of a library item being edited.
  scriptDescrPanel_ = new QWidget(editorSplitter_);
  scriptDescrPanel_->setObjectName("ScriptDescrPanel");
  {
    auto* lay = new QVBoxLayout(scriptDescrPanel_);
    lay->setContentsMargins(2, 2, 4, 2);  // the title box stays 4 pixels inside the panel
    lay->setSpacing(2);
    auto* label2 = new QLabel(" Title:", scriptDescrPanel_);
    label2->setObjectName("Label2");
    auto* edit2 = new QLineEdit(scriptDescrPanel_);
    edit2->setObjectName("Edit2");
    edit2->setAccessibleName("Title");
    auto* label1 = new QLabel(" Description:", scriptDescrPanel_);
    label1->setObjectName("Label1");
    auto* memo1 = new QPlainTextEdit(scriptDescrPanel_);
    memo1->setObjectName("Memo1");
    memo1->setAccessibleName("Description");
    label2->setBuddy(edit2);
    lay->addWidget(label2);
    lay->addWidget(edit2);
    lay->addWidget(label1);
    lay->addWidget(memo1, 1);
  }
  scriptDescrPanel_->hide();

  auto* panel17 = new QWidget(editorSplitter_);
  panel17->setObjectName("Panel17");
  auto* p17 = new QVBoxLayout(panel17);
  p17->setContentsMargins(0, 0, 0, 0);
  p17->setSpacing(0);
  auto* label3 = new QLabel(" Script:", panel17);
  label3->setObjectName("Label3");
  p17->addWidget(label3);
  editor_ = new klq::ui::ScriptEditor(panel17);
  editor_->setObjectName("Editor");
  editor_->setAccessibleName("Script");
  p17->addWidget(editor_, 1);
  bookmarkTabs_ = new QTabBar(panel17);
  bookmarkTabs_->setObjectName("TabControl1");
  bookmarkTabs_->setShape(QTabBar::RoundedSouth);
  bookmarkTabs_->setAccessibleName("Bookmarks");
  bookmarkTabs_->hide();
  p17->addWidget(bookmarkTabs_);
  editorSplitter_->setStretchFactor(1, 1);

  mainSplitter_->setStretchFactor(0, 0);
  mainSplitter_->setStretchFactor(1, 1);
  mainSplitter_->setSizes({273, 522});
  mainSplitter_->handle(1)->setObjectName("RxSplitter3");

  // CommentPanel holds Panel18, which can float as a window of its own.
  commentFrame_ = new QFrame(verticalSplitter_);
  commentFrame_->setObjectName("CommentPanel");
  commentFrame_->setAccessibleName("Descriptions");
  auto* cf = new QVBoxLayout(commentFrame_);
  cf->setContentsMargins(0, 0, 0, 0);
  cf->setSpacing(0);
  commentRestore_ = new QToolButton(commentFrame_);
  commentRestore_->setObjectName("CommentPanelCaption");
  commentRestore_->setText("X");
  commentRestore_->setAccessibleName("Show the description panel");
  commentRestore_->setAutoRaise(true);
  commentRestore_->hide();
  cf->addWidget(commentRestore_, 0, Qt::AlignCenter);
  // A small dock host of its own, so Panel18 docks back into the comment panel and
  // nowhere else.
  auto* dockHost = new QMainWindow(commentFrame_);
  dockHost->setObjectName("CommentDockHost");
  dockHost->setWindowFlags(Qt::Widget);
  commentDock_ = new QDockWidget("Descriptions", dockHost);
  commentDock_->setObjectName("Panel18Holder");
  commentDock_->setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  commentDock_->setAllowedAreas(Qt::TopDockWidgetArea);
  commentPanel_ = new klq::ui::CommentPanel(commentDock_);
  commentDock_->setWidget(commentPanel_);
  dockHost->addDockWidget(Qt::TopDockWidgetArea, commentDock_);
  cf->addWidget(dockHost, 1);
  // Away from its place (floating or closed), the panel leaves the "X" caption behind.
  auto placeChanged = [this] {
    const bool inPlace = commentDock_->isVisibleTo(commentFrame_) && !commentDock_->isFloating();
    commentRestore_->setVisible(!inPlace);
  };
  connect(commentDock_, &QDockWidget::topLevelChanged, this, placeChanged);
  connect(commentDock_, &QDockWidget::visibilityChanged, this, placeChanged);
  connect(commentRestore_, &QToolButton::clicked, this, &TMainForm::showCommentPanelAgain);
  // Closed with its own "X", the panel is hidden as far as the View item is concerned,
  // so the item can bring it back.
  connect(commentDock_->toggleViewAction(), &QAction::toggled, this, [this](bool shown) {
    // The panel is hidden with the window as it closes: that is not the user's choice,
    // and the shutdown stores the item's state.
    if (!isVisible()) return;
    if (QAction* item = command("ShowBottomPanel1")) item->setChecked(shown);
  });

  verticalSplitter_->setStretchFactor(0, 1);
  verticalSplitter_->setStretchFactor(1, 0);
  verticalSplitter_->setSizes({460, 105});
  verticalSplitter_->handle(1)->setObjectName("RxSplitter2");
}

void TMainForm::setAccessibleNames() {
  // Buttons without a visible text of their own are named by their hint.
  for (QToolButton* b : findChildren<QToolButton*>()) {
    if (!b->text().isEmpty() && b->toolButtonStyle() != Qt::ToolButtonIconOnly) continue;
    QString name = b->toolTip();
    if (name.isEmpty() && b->objectName() == "ToolButton39") name = "KLQ Script Editor - Help";
    if (!name.isEmpty()) b->setAccessibleName(name);
  }
  goToBox_->setAccessibleName(button("ToolButton15")->toolTip());
  if (auto* l = findChild<QLabel*>("Label17")) syntaxPanel_->setAccessibleName(l->text());
  if (auto* l = findChild<QLabel*>("Label18")) findChild<QWidget*>("EditorPanel")->setAccessibleName(l->text());
  commentFrame_->setAccessibleName(commentDock_->windowTitle());
  commentPanel_->setAccessibleName(commentDock_->windowTitle());
  if (auto* box = findChild<QWidget*>("CommentBox"); box && box->accessibleName().isEmpty())
    box->setAccessibleName(commentDock_->windowTitle());
  // Lists are named by the page they sit on when they have no name of their own.
  for (QListWidget* list : syntaxPanel_->findChildren<QListWidget*>()) {
    if (!list->accessibleName().isEmpty()) continue;
    list->setAccessibleName(list->objectName().mid(3));
  }
}

void TMainForm::bindMenuKeys() {
  // Alt and the first letter of a top-level menu's caption opens that menu (the first
  // menu wins when two start alike); the captions come from the language file.
  for (QShortcut* s : menuKeys_) delete s;
  menuKeys_.clear();
  std::vector<QChar> taken;
  for (QAction* top : menuBar()->actions()) {
    const QString title = top->text().trimmed();
    if (title.isEmpty() || !title.at(0).isLetterOrNumber()) continue;
    const QChar letter = title.at(0).toUpper();
    if (std::find(taken.begin(), taken.end(), letter) != taken.end()) continue;
    taken.push_back(letter);
    auto* key = new QShortcut(QKeySequence(QStringLiteral("Alt+") + letter), this);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, [this, top] { menuBar()->setActiveAction(top); });
    menuKeys_.push_back(key);
  }
}

void TMainForm::wireCommands() {
  // Every named menu item and tool button fires its command in the table.
  for (QAction* a : findChildren<QAction*>()) {
    const QString name = a->objectName();
    if (name.isEmpty() || a->menu() || isPanelControl(a)) continue;
    connect(a, &QAction::triggered, this, [this, name] { commands_->run(name); });
  }
  for (const auto& [name, id] : kSharedButtons) commands_->shareButton(button(name), id);
  for (QToolButton* b : findChild<QToolBar*>("ToolBar1")->findChildren<QToolButton*>()) {
    // A button whose only job is to drop its menu down is no command.
    if (!b->objectName().startsWith("ToolButton") || (b->popupMode() == QToolButton::InstantPopup && b->menu()))
      continue;
    connect(b, &QToolButton::clicked, this, [this, b] { commands_->run(commands_->commandOf(b)); });
  }
  // New script from the button: afterwards the caret goes to the last line (this runs
  // after the command, which was connected first).
  connect(button("ToolButton1"), &QToolButton::clicked, this, [this] {
    editor_->setCaret(std::max(1, editor_->lineCount()), 1);
    editor_->setFocus();
  });

  // --- this window's own commands ---------------------------------------------------
  commands_->on(cmd::Exit, [this] { close(); });
  // The item's check mark has already been flipped by the menu.
  commands_->on(cmd::ToggleSyntaxPanel, [this] { setSyntaxPanelShown(syntaxPanelShown()); });
  commands_->on(cmd::ToggleCommentPanel, [this] { setCommentPanelShown(commentPanelShown()); });
  commands_->on(cmd::About, [this] { showAbout(); });
}

