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
#include "host/ui/CommandRows.h"
#include "app/StatusPanels.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/ui/PanelHeading.h"
#include "settings/ExternalTools.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/SyntaxPanel.h"

using klq::app::ToolPicture;
namespace cmd = klq::app::cmd;

using klq::app::MenuId;

QToolButton* TMainForm::addToolButton(const QString& name, bool separatorAfter) {
  auto* b = new QToolButton(toolBar_);
  b->setObjectName(name);
  b->setAutoRaise(true);
  toolBar_->addWidget(b);
  if (separatorAfter) toolBar_->addSeparator();
  return b;
}

void TMainForm::buildToolBar() {
  auto* bar = toolBar_ = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(20, 20));
  bar->toggleViewAction()->setVisible(false);
  addToolBar(Qt::TopToolBarArea, bar);
  // The go-to box is handed to the editor commands before the buttons are made; it takes
  // its place on the bar with the go-to button's row.
  goToBox_ = new QSpinBox(bar);
  goToBox_->setObjectName(klq::app::kGoToBox);
  goToBox_->setRange(1, 9999999);
  goToBox_->setValue(1);
  goToBox_->setFixedWidth(90);
  goToBox_->hide();
}

void TMainForm::fillToolBar() {
  QWidget* before = toolBar_;
  auto place = [&before](QWidget* w) {
    // The bar is filled after the panels were made: its controls keep coming first in
    // the tab order, left to right.
    QWidget::setTabOrder(before, w);
    before = w;
  };
  for (const klq::app::ToolButtonRow& row : rows_.buttons) {
    if (row.goToBoxBefore) {
      toolBar_->addWidget(goToBox_);
      goToBox_->show();
      place(goToBox_);
    }
    QToolButton* b = addToolButton(row.name, row.separatorAfter);
    b->setIcon(klq::app::toolIcon(row.themeIcon, row.picture));
    place(b);
  }
  // Disabled at start: check syntax, quick save, information about the selection.
  for (cmd::Id id : {cmd::CheckSyntax, cmd::QuickSave, cmd::LookUpSelection}) button(id.name)->setEnabled(false);
}

QAction* TMainForm::addItem(QMenu* menu, const QString& name, const QString& text,
                            const QString& keys) {
  auto* a = new QAction(text, menu);
  a->setObjectName(name);
  if (!keys.isEmpty()) a->setShortcut(QKeySequence(keys));
  menu->addAction(a);
  // The item fires its command in the table.
  connect(a, &QAction::triggered, this, [this, name] { commands_->run(name); });
  return a;
}

void TMainForm::buildMenus() {
  // The menus are made empty; the command rows fill them once the features are made.
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  for (const klq::app::MenuRow& row : klq::app::menuRows()) {
    QMenu* m = nullptr;
    if (row.parent != MenuId::None) {
      // A submenu; its row among the items of the menu above puts it in place.
      m = new QMenu(klq::app::builtInCaption(row.name, row.title), menus_.at(row.parent));
      if (row.nameOnItem)
        m->menuAction()->setObjectName(row.name);
      else
        m->setObjectName(row.name);
    } else if (row.onBar) {
      m = bar->addMenu(klq::app::builtInCaption(row.name, row.title));
      m->menuAction()->setObjectName(QString(row.name) + "Item");
      m->setObjectName(row.name);
    } else {
      m = new QMenu(this);
      m->setObjectName(row.name);
    }
    menus_[row.id] = m;
    // The Tools menu's programs come first; they are enabled once their files are known
    // to exist.
    if (row.id == MenuId::Tools)
      for (const klq::ExternalTool& tool : klq::externalTools())
        addItem(m, tool.command, tool.caption, tool.keys)->setEnabled(false);
  }
  reopenMenu_ = menus_.at(MenuId::Reopen);
  helpMenu_ = menus_.at(MenuId::Help);
  syntaxListMenu_ = menus_.at(MenuId::SyntaxList);
  editorMenu_ = menus_.at(MenuId::Editor);
  editorCopyMenu_ = menus_.at(MenuId::Copy)->menuAction();
  goToMenu_ = menus_.at(MenuId::GoTo);
  saveMenu_ = menus_.at(MenuId::Save);
}

void TMainForm::fillMenus() {
  for (const klq::app::MenuEntry& entry : rows_.entries) {
    QMenu* in = menus_.at(entry.menu);
    if (entry.separatorBefore) in->addSeparator();
    if (entry.opens == MenuId::None)
      addItem(in, entry.name, klq::app::builtInCaption(entry.name, entry.text), entry.keys);
    else
      in->addMenu(menus_.at(entry.opens));
  }

  for (cmd::Id id : {cmd::ToggleSyntaxPanel, cmd::ToggleCommentPanel}) {
    command(id.name)->setCheckable(true);
    command(id.name)->setChecked(true);
  }

  // The tool buttons' menus: the go-to button only drops its menu down, the save button
  // saves and drops the backup item down from its arrow.
  for (const klq::app::ToolButtonRow& row : rows_.buttons) {
    if (row.menu == MenuId::None) continue;
    QToolButton* b = button(row.name);
    b->setMenu(menus_.at(row.menu));
    b->setPopupMode(*row.fires.name ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  }
  // The formats button drops the syntax panel's formats menu down.
  button(cmd::FormatsMenu.name)->setPopupMode(QToolButton::InstantPopup);
}

void TMainForm::buildEditorMenu() {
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
  syntaxPanel_->pages()->setCurrentWidget(syntaxPanel_->scriptPages()->parentWidget());
  syntaxPanel_->showKindPage(0);
  syntaxPanel_->setContextMenuPolicy(Qt::DefaultContextMenu);

  auto* editorPanel = editorPanel_ = new QWidget(mainSplitter_);
  editorPanel->setObjectName("EditorPanel");
  auto* ed = new QVBoxLayout(editorPanel);
  ed->setContentsMargins(0, 0, 0, 0);
  ed->setSpacing(0);
  editorHeading_ = klq::ui::makePanelHeading("EDITOR", "Label18", editorPanel);
  ed->addWidget(editorHeading_);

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
    auto* edit2 = itemTitleBox_ = new QLineEdit(scriptDescrPanel_);
    edit2->setObjectName("Edit2");
    edit2->setAccessibleName("Title");
    auto* label1 = new QLabel(" Description:", scriptDescrPanel_);
    label1->setObjectName("Label1");
    auto* memo1 = itemDescriptionBox_ = new QPlainTextEdit(scriptDescrPanel_);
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
    if (QAction* item = commands_->action(cmd::ToggleCommentPanel)) item->setChecked(shown);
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
    if (name.isEmpty() && commands_->commandOf(b) == cmd::EditorHelp.name) name = "KLQ Script Editor - Help";
    if (!name.isEmpty()) b->setAccessibleName(name);
  }
  goToBox_->setAccessibleName(button(klq::app::kGoToButton)->toolTip());
  syntaxPanel_->setAccessibleName(syntaxPanel_->heading()->text());
  editorPanel_->setAccessibleName(editorHeading_->text());
  commentFrame_->setAccessibleName(commentDock_->windowTitle());
  commentPanel_->setAccessibleName(commentDock_->windowTitle());
  if (QWidget* box = commentPanel_->commentBox(); box && box->accessibleName().isEmpty())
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
  // The menu items fire their commands from addItem(); the tool buttons here.
  for (const klq::app::ToolButtonRow& row : rows_.buttons) {
    // A button whose only job is to drop its menu down is no command.
    if (!*row.fires.name) continue;
    QToolButton* b = button(row.name);
    if (std::string_view(row.name) != row.fires.name) commands_->shareButton(b, row.fires);
    connect(b, &QToolButton::clicked, this, [this, b] { commands_->run(commands_->commandOf(b)); });
    // New script from the button: afterwards the caret goes to the last line (this runs
    // after the command, which was connected first).
    if (std::string_view(row.fires.name) == cmd::NewScript.name)
      connect(b, &QToolButton::clicked, this, [this] {
        editor_->setCaret(std::max(1, editor_->lineCount()), 1);
        editor_->setFocus();
      });
  }

  // --- this window's own commands ---------------------------------------------------
  commands_->on(cmd::Exit, [this] { close(); });
  // The item's check mark has already been flipped by the menu.
  commands_->on(cmd::ToggleSyntaxPanel, [this] { setSyntaxPanelShown(syntaxPanelShown()); });
  commands_->on(cmd::ToggleCommentPanel, [this] { setCommentPanelShown(commentPanelShown()); });
  commands_->on(cmd::About, [this] { showAbout(); });
}

