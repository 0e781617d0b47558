#include "app/MainWindow.h"

#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#include <QDockWidget>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/AppIcon.h"
#include "app/CommandTable.h"
#include "app/Feature.h"
#include "app/StartupRules.h"
#include "app/StartupWindow.h"
#include "converter/ui/FileConverterWindow.h"
#include "textres/ui/TextResourcesWindow.h"
#include "app/PleaseWaitWindow.h"
#include "converter/ui/FileConverterWindow.h"
#include "textres/ui/TextResourcesWindow.h"
#include "search/ui/SearchFeature.h"
#include "editor/Bookmarks.h"
#include "editor/CodePage.h"
#include "editor/ui/BookmarkBar.h"
#include "editor/ui/EditorCommands.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/LibraryItemDocuments.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "platform/Files.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PanelHeading.h"
#include "platform/PeVersion.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/InsertRules.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/SyntaxPanel.h"

using klq::ui::MsgAnswer;
using klq::ui::MsgButtons;
using klq::ui::MsgIcon;
namespace keys = klq::app::keys;

// ======================================================================================
// Helpers
// ======================================================================================
namespace {

std::string s(const QString& q) { return q.toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }

// The program's own version (its executable carries no version resource on this
// platform).
QString programVersion() { return QStringLiteral(KLQ_VERSION); }

// The file version of a program file of the game ("?" when it has none).
QString programFileVersion(const QString& path) {
  return QString::fromStdString(klq::fileVersion(klq::resolveCase(path.toStdString())));
}

bool exists(const QString& path) { return !path.isEmpty() && klq::pathExists(s(path)); }
bool isFile(const QString& path) { return exists(path) && !klq::isDirectory(s(path)); }

// Tool bar buttons, left to right: control name, picture text, separator after.
struct ToolButtonRow {
  const char* name;
  const char* glyph;
  bool separatorAfter;
};
constexpr ToolButtonRow kToolButtons[] = {
    {"ToolButton37", "Op", false}, {"ToolButton26", "Sv", true},  {"ToolButton1", "N", false},
    {"ToolButton9", "NL", true},   {"ToolButton5", "\u21B6", false}, {"ToolButton10", "\u21B7", true},
    {"ToolButton6", "\u2713", false}, {"ToolButton14", "#?", true}, {"ToolButton7", "F", false},
    {"ToolButton21", "R", true},
    // the go-to box and ToolButton15 are added by buildToolBar
    {"ToolButton23", "i?", true},  {"ToolButton33", "D", false},  {"ToolButton35", "DE", true},
    {"ToolButton2", "{}", false},  {"ToolButton31", "Cb", true},  {"ToolButton3", "!", false},
    {"ToolButton38", "?", false},  {"ToolButton39", "??", false},
};

// Tool bar buttons that fire a menu command of the same meaning.
const std::map<QString, QString>& buttonCommands() {
  static const std::map<QString, QString> m = {
      {"ToolButton37", "Load1"},  {"ToolButton1", "Script1"},  {"ToolButton9", "Library1"},
      {"ToolButton5", "Undo1"},   {"ToolButton10", "Redo1"},   {"ToolButton38", "KLQHelp1"},
      {"ToolButton39", "KLQScriptEditor2"},
  };
  return m;
}

// Web and mail links of the "    ?    " menu: control name, caption, address. The
// addresses are the project's own pages.
struct LinkRow {
  const char* menu;  // "" top level, else the submenu's control name
  const char* name;
  const char* caption;
  const char* address;
};
constexpr LinkRow kLinks[] = {
    {"XJQinWWW2", "XJQinWWW1", "Zyx Team site ->", "https://klq-se.example.org/zyx"},
    {"XJQinWWW2", "XJQinWWW3", "KLQ reference online ->", "https://klq-se.example.org/klq"},
    {"XJQinWWW2", "XJQinWWW4", "KLQ Script Editor home ->", "https://klq-se.example.org/"},
    {"", "MailtoXJQ1", "Mail to \"Oakrest 3\" ->", "mailto:team@klq-se.example.org"},
    {"", "MailtoXJQ2", "Mail to author ->", "mailto:author@klq-se.example.org"},
    {"Otherlinks1", "RXLib1", "RXLib ->", "https://klq-se.example.org/links/rxlib"},
    {"Otherlinks1", "SynEdit1", "SynEdit ->", "https://klq-se.example.org/links/synedit"},
    {"Otherlinks1", "GifImage1", "GifImage ->", "https://klq-se.example.org/links/gifimage"},
    {"Otherlinks1", "ASPack1", "ASPack ->", "https://klq-se.example.org/links/aspack"},
};

}  // namespace

// What features are given of the main window.
class MainWindowContext final : public klq::app::AppContext, private klq::app::Progress {
 public:
  explicit MainWindowContext(TMainForm& w) : w_(w) {}

  QWidget* mainWindow() override { return &w_; }
  QString caption() const override { return w_.windowTitle(); }
  QString programDir() const override { return w_.programDir(); }
  QString dataDir() const override { return w_.programDir(); }
  QString workDir() const override { return w_.workDir(); }
  void setWorkDir(const QString& dir) override { w_.setWorkDir(dir); }
  QString gameDir() const override { return w_.gameDir(); }
  klq::SettingsStore& settings() override { return w_.settingsStore(); }
  klq::Registry& registry() override { return w_.registry(); }
  klq::syntax::ReferenceDatabase& database() override { return w_.database(); }
  const klq::LanguageFile& language() const override { return w_.languageFile(); }
  klq::ui::ScriptEditor& editor() override { return *w_.editor(); }
  klq::ui::CurrentDocument& document() override { return w_.document(); }
  klq::ui::SyntaxPanel& syntaxPanel() override { return *w_.syntaxPanel(); }
  klq::ui::CommentPanel& commentPanel() override { return *w_.commentPanel(); }
  klq::app::CommandTable& commands() override { return w_.commands(); }
  klq::app::Progress& progress() override { return *this; }
  std::vector<klq::app::Feature*> features() override {
    std::vector<klq::app::Feature*> all;
    for (const auto& f : w_.features()) all.push_back(f.get());
    return all;
  }

 private:
  void begin(const QString& title, int maximum) override { w_.progressBegin(title, maximum); }
  void step(const QString& text) override { w_.progressStep(text); }
  void position(int position) override { w_.progressPosition(position); }
  void end() override { w_.progressEnd(); }

  TMainForm& w_;
};

// ======================================================================================
// Construction
// ======================================================================================

bool checkSyntaxConfiguration(const QString& programDir) {
  const QString config = programDir + "/SYNTAX/KLQ.CFG";
  if (klq::pathExists(klq::resolveCase(s(config)))) return true;
  klq::ui::message(nullptr,
                   "File \"" + QDir::toNativeSeparators(config) +
                       "\" not found.\nKLQ Script Editor can not be started.",
                   "Error!", MsgIcon::Warning);
  return false;
}

TMainForm::TMainForm(const QString& programDir, const QStringList& args, TSplashF* splash)
    : QMainWindow(nullptr), ProgramDir(programDir), args_(args), splash_(splash) {
  setObjectName("TMainForm");
  while (ProgramDir.size() > 1 && ProgramDir.endsWith('/')) ProgramDir.chop(1);
  if (!splash_) {
    ownSplash_ = std::make_unique<TSplashF>();
    splash_ = ownSplash_.get();
  }
  setWindowIcon(klq::app::appIcon());

  buildToolBar();
  buildPanels();
  buildMenus();
  buildEditorMenu();
  buildStatusBar();
  commands_ = std::make_unique<klq::app::CommandTable>(this);
  context_ = std::make_unique<MainWindowContext>(*this);
  createFeatureObjects();
  wireCommands();
  createFeatures();

  qApp->installEventFilter(this);
  runStartup();
}

TMainForm::~TMainForm() {
  qApp->removeEventFilter(this);
  writeShutdownSettings();
  forEachFeature([](klq::app::Feature& f) { f.shutdown(); });
  features_.clear();
  // The feature objects use the database, the settings store and the bookmark store,
  // which go with this object's members: release them first.
  delete files_;
  files_ = nullptr;
  delete bookmarks_;
  bookmarks_ = nullptr;
  delete editorCommands_;
  editorCommands_ = nullptr;
  delete panels_;
  panels_ = nullptr;
}

QToolButton* TMainForm::addToolButton(const QString& name, const QString& glyph,
                                      bool separatorAfter) {
  auto* bar = findChild<QToolBar*>("ToolBar1");
  auto* b = new QToolButton(bar);
  b->setObjectName(name);
  b->setAutoRaise(true);
  b->setIcon(klq::app::glyphIcon(glyph, QColor(40, 90, 160)));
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
    addToolButton(row.name, QString::fromUtf8(row.glyph), row.separatorAfter);
    if (QString(row.name) == "ToolButton21") {
      goToBox_ = new QSpinBox(bar);
      goToBox_->setObjectName("RxSpinEdit1");
      goToBox_->setRange(1, 9999999);
      goToBox_->setValue(1);
      goToBox_->setFixedWidth(90);
      bar->addWidget(goToBox_);
      auto* go = addToolButton("ToolButton15", "\u2192", true);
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
  QAction* backup = addItem(saveMenu_, "Createbackup1", "Create backup");
  backup->setCheckable(true);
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
  std::map<QString, QMenu*> submenus;
  QMenu* www = help->addMenu("\"Oakrest 3\" in WWW");
  www->setObjectName("XJQinWWW2");
  submenus["XJQinWWW2"] = www;
  for (const LinkRow& link : kLinks) {
    if (QString(link.menu) == "Otherlinks1" && !submenus.count("Otherlinks1")) {
      QMenu* other = help->addMenu("Other links");
      other->setObjectName("Otherlinks1");
      submenus["Otherlinks1"] = other;
    }
    QMenu* host = *link.menu ? submenus[link.menu] : help;
    QAction* a = addItem(host, link.name, link.caption);
    a->setData(QString(link.address));
  }
  www->setDefaultAction(command("XJQinWWW4"));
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
  connect(editorMenu_, &QMenu::aboutToShow, this, &TMainForm::updateEditorMenu);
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

  verticalSplitter_->setStretchFactor(0, 1);
  verticalSplitter_->setStretchFactor(1, 0);
  verticalSplitter_->setSizes({460, 105});
  verticalSplitter_->handle(1)->setObjectName("RxSplitter2");
}

void TMainForm::createFeatureObjects() {
  db_ = std::make_unique<klq::syntax::ReferenceDatabase>();
  store_ = std::make_unique<klq::SettingsStore>(registry_, s(ProgramDir));
  syntaxSettings_ = std::make_unique<klq::ui::StoreSyntaxSettings>(*store_);
  panels_ = new klq::ui::SyntaxPanels(*db_, s(ProgramDir), syntaxPanel_, commentPanel_, this);
  panels_->setEditor(editor_);
  panels_->setHost(this);
  connect(panels_, &klq::ui::SyntaxPanels::loadSection, this, [this](const QString& text) {
    if (splash_->sectionVisible()) splash_->setSection(text);
  });
  connect(panels_, &klq::ui::SyntaxPanels::loadStatus, this, [this](const QString& text) {
    if (splash_->sectionVisible()) splash_->setStatus(text);
  });
  connect(panels_, &klq::ui::SyntaxPanels::aboutRowsChanged, this,
          [this](const QString& version, const QString& date, const QString& language) {
            splash_->setInfo(TSplashF::RowKlqVersion, version);
            splash_->setInfo(TSplashF::RowKlqDate, date);
            splash_->setInfo(TSplashF::RowKlqLanguage, language);
          });
  lexer_ = new klq::ui::KlqLexer(this);
  editorCommands_ = new klq::ui::EditorCommands(editor_, this, this);
}

void TMainForm::showCommentPanelAgain() {
  commentDock_->setFloating(false);
  commentDock_->show();
  commentRestore_->hide();
}

void TMainForm::buildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(true);
  static const int widths[8] = {60, 110, 60, 90, 80, 60, 60, 400};
  static const char* labels[8] = {"Simbol #", "", "Line #", "", "Sel. Length:", "", "Script:", ""};
  for (int i = 0; i < 8; ++i) {
    auto* l = new QLabel(labels[i], bar);
    l->setObjectName(QString("StatusPanel%1").arg(i + 1));
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    if (i < 7)
      l->setFixedWidth(widths[i]);
    else
      l->setMinimumWidth(widths[i]);
    bar->addWidget(l, i == 7 ? 1 : 0);
    statusPanels_[i] = l;
  }
}

void TMainForm::setStatusPanel(int panel, const QString& text) {
  if (panel >= 1 && panel <= 8) statusPanels_[panel - 1]->setText(text);
  // Until the script files keep the document object themselves, the path panel feeds it
  // ("Saving" is only shown while a save runs).
  if (panel == 8 && text != QLatin1String("Saving"))
    document_.set(text, libraryItemShown() ? klq::ui::CurrentDocument::Kind::LibraryItem
                                           : klq::ui::CurrentDocument::Kind::Script);
}

QString TMainForm::statusPanel(int panel) const {
  return panel >= 1 && panel <= 8 ? statusPanels_[panel - 1]->text() : QString();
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

// ======================================================================================
// Commands: lookup, dispatch and wiring
// ======================================================================================

QAction* TMainForm::command(const QString& name) const {
  return findChild<QAction*>(name);
}

QToolButton* TMainForm::button(const QString& name) const {
  return findChild<QToolButton*>(name);
}

void TMainForm::onCommand(const QString& name, std::function<void()> handler) {
  handlers_[name] = std::move(handler);
}

bool TMainForm::runCommand(const QString& name) {
  if (QAction* a = command(name)) {
    if (!a->isEnabled()) return false;
  } else if (QToolButton* b = button(name)) {
    if (!b->isEnabled()) return false;
  }
  // A feature's handler comes before the window's own.
  if (commands_->hasHandler(name)) return commands_->run(name);
  auto it = handlers_.find(name);
  if (it != handlers_.end() && it->second) it->second();
  return true;
}

void TMainForm::createFeatures() {
  // One line per feature:
  // features_.push_back(std::make_unique<klq::library::LibraryFeature>(*context_));
  features_.push_back(std::make_unique<klq::search::SearchFeature>(*context_));
  for (auto& feature : features_) feature->attach(*commands_);
  connect(&document_, &klq::ui::CurrentDocument::changed, this,
          [this] { forEachFeature([](klq::app::Feature& f) { f.documentOpened(); }); });
}

void TMainForm::wireCommands() {
  // Every named action dispatches to its handler; a missing handler leaves it inert.
  for (QAction* a : findChildren<QAction*>()) {
    const QString name = a->objectName();
    if (name.isEmpty() || a->menu()) continue;
    connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
  }

  for (QToolButton* b : findChild<QToolBar*>("ToolBar1")->findChildren<QToolButton*>()) {
    const QString name = b->objectName();
    if (!name.startsWith("ToolButton") || name == "ToolButton15" || name == "ToolButton2") continue;
    auto shared = buttonCommands().find(name);
    const QString target = shared == buttonCommands().end() ? name : shared->second;
    connect(b, &QToolButton::clicked, this, [this, target] { runCommand(target); });
  }
  // New script from the button: afterwards the caret goes to the last line (this runs
  // after the command, which was connected first).
  connect(button("ToolButton1"), &QToolButton::clicked, this, [this] {
    editor_->setCaret(std::max(1, editor_->lineCount()), 1);
    editor_->setFocus();
  });

  // --- this window's own commands ---------------------------------------------------
  onCommand("Exit1", [this] { close(); });
  onCommand("ShowLeftPanel1", [this] { toggleSyntaxPanel(); });
  onCommand("ShowBottomPanel1", [this] { toggleCommentPanel(); });
  onCommand("KLQScriptEditor1", [this] { showAbout(); });
  onCommand("ToolButton14", [this] { nextNonFilledArgument(); });
  onCommand("ToolButton6", [this] { checkSyntax(); });
  onCommand("ToolButton23", [this] { lookUpSelection(); });
  onCommand("ToolButton26", [this] { quickSave(); });

  // --- plain editor operations --------------------------------------------------------
  onCommand("Undo1", [this] { editor_->undo(); });
  onCommand("Redo1", [this] { editor_->redo(); });
  onCommand("SelectAll1", [this] { editor_->selectAll(); });
  onCommand("Cut1", [this] { editor_->cut(); });
  onCommand("CopyasText1", [this] { editor_->copy(); });
  onCommand("Paste1", [this] { editor_->paste(); });
  onCommand("Delete1", [this] { editor_->deleteSelection(); });

  // --- web and mail links: the mail subject is the window caption ----------------------
  for (const LinkRow& link : kLinks) {
    const QString address = link.address;
    onCommand(link.name, [this, address] {
      QUrl url(address);
      if (url.scheme() == "mailto") url.setQuery("subject=" + QUrl::toPercentEncoding(windowTitle()));
      QDesktopServices::openUrl(url);
    });
  }

  // --- formats menu ---------------------------------------------------------------------
  connect(button("ToolButton2"), &QToolButton::clicked, this,
          [this] { showFormatsMenu(button("ToolButton2")); });
  connect(syntaxPanel_, &klq::ui::SyntaxPanel::formatMenuOpening, this,
          [this] { setSyntaxPanelShown(true); });

  // --- script files (created with the bookmark store at start-up) -----------------------
  onCommand("Script1", [this] { if (files_) files_->NewScript(); });
  onCommand("Load1", [this] { if (files_) files_->openCommand(); });
  onCommand("Save1", [this] { if (files_) files_->saveCommand(); });
  onCommand("QuickSave", [this] { if (files_) files_->quickSave(); });
  onCommand("Createbackup1", [this] { if (files_) files_->createBackup(); });
  onCommand("Newcopy1", [this] { if (files_) files_->newCopy(); });
  setOpenScript([this](const QString& path) { if (files_) files_->OpenDocument(path); });
  setCloseSave([this] { return files_ && files_->saveCommand(); });

  // --- editor commands and bookmarks ------------------------------------------------------
  onCommand("Remark1", [this] { editorCommands_->remark(); });
  onCommand("Date1", [this] { editorCommands_->insertCurrentDate(); });
  onCommand("Time1", [this] { editorCommands_->insertCurrentTime(); });
  onCommand("CopyasKLQ1", [this] { editorCommands_->copyAsKlqScript(); });
  onCommand("Symbol1", [this] { editorCommands_->goToSymbol(goToBox_); });
  onCommand("Line1", [this] { editorCommands_->goToLine(goToBox_); });
  onCommand("CreateBookmark1", [this] { if (bookmarks_) bookmarks_->createBookmark(); });
  onCommand("DeleteBookmark1", [this] { if (bookmarks_) bookmarks_->deleteBookmark(); });
  onCommand("DeleteAllBookmarks1", [this] { if (bookmarks_) bookmarks_->deleteAllBookmarks(); });

  // --- reference database -------------------------------------------------------------------
  onCommand("ReLoadKLQINI1", [this] {
    panels_->reload(true, false);
    forEachFeature([](klq::app::Feature& f) { f.syntaxLoaded(); });
  });
  onCommand("LookUpSelection", [this] { panels_->searchSelection(); });

  // --- modal tools, created for one showing ---------------------------------------------
  onCommand("TRM1", [this] {
    TTxtResMan dialog(editor_, ActiveLanguageFile, windowTitle(), this);
    dialog.exec();
  });
  onCommand("KLQConvert1", [this] {
    TForm_ReConvertKLQ dialog(registry_, ActiveLanguageFile, windowTitle(), this);
    dialog.exec();
  });

  // Leaving the library tab closes the library browser (a feature call site).
  // Features attach their commands below this line, one onCommand per command.
  onCommand("TRM1", [this] {
    TTxtResMan window(editor_, ActiveLanguageFile, windowTitle(), this);
    window.exec();
  });
  onCommand("KLQConvert1", [this] {
    TForm_ReConvertKLQ window(registry_, ActiveLanguageFile, windowTitle(), this);
    window.exec();
  });
}

// ======================================================================================
// Interface language
// ======================================================================================

void TMainForm::ApplyLanguage(const QString& path) {
  if (QToolButton* advice = button("ToolButton3")) advice->setEnabled(true);

  language_ = std::make_unique<klq::LanguageFile>(s(path));
  const klq::CodePage& page = klq::CodePage::byNameOrStandard(
      registry_.readString(keys::settings(), "CodePage").value_or(std::string()));
  auto shown = [&](const std::string& bytes) { return q(page.toUtf8(bytes)); };

  splash_->setInfo(TSplashF::RowInterfaceLanguage, shown(language_->languageName()));
  editorHelpFile_ = q(language_->editorHelpPath(s(ProgramDir)));
  languageHelpFile_ = q(language_->languageHelpPath(s(ProgramDir)));

  for (const klq::MainWindowText& t : klq::mainWindowTexts()) {
    const QString value =
        shown(std::string(t.prefix) + language_->text(t.section, t.key, t.fallback) + t.suffix);
    const QString name = t.target;
    switch (t.property) {
      case klq::TextProperty::Hint:
        if (QToolButton* b = findChild<QToolButton*>(name)) b->setToolTip(value);
        break;
      case klq::TextProperty::Title:
        if (name == "Panel18") {
          commentDock_->setWindowTitle(value);
          commentPanel_->setWindowTitle(value);
        } else {
          fastInsertTitle_ = value;  // the completion list's title
        }
        break;
      case klq::TextProperty::Text:
        if (QMenu* m = findChild<QMenu*>(name)) {
          m->setTitle(value);
        } else if (QAction* a = findChild<QAction*>(name)) {
          a->setText(value);
        } else if (QLabel* l = findChild<QLabel*>(name)) {
          l->setText(value);
        } else if (QWidget* w = findChild<QWidget*>(name)) {
          // A page of a tab control takes the text as its tab's caption.
          for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
              const int index = tabs->indexOf(w);
              if (index >= 0) tabs->setTabText(index, value);
              break;
            }
          }
        }
        break;
    }
  }

  templates_.clear();
  for (int i = 0; i < klq::kMessageTemplateCount; ++i) templates_ << shown(language_->messageTemplate(i));
  slots_.clear();
  for (const std::string& key : klq::textSlotKeys())
    slots_[QString("%1/%2").arg(klq::textSlotSection(key), q(key))] = shown(language_->textSlot(key));

  // The panels' own texts and the loader's texts.
  if (panels_) panels_->applyLanguage(*language_);
  // Auxiliary windows that exist take their new texts here (search dialogs, library
  // browser, advice window, clipboard viewer) when their features attach.

  // The library panel's browse-mode button is released and disabled.
  if (QToolButton* browse = button("ToolButton13")) {
    browse->setChecked(false);
    browse->setEnabled(false);
  }
  forEachFeature([](klq::app::Feature& f) { f.applyLanguage(); });
  setAccessibleNames();
}

QString TMainForm::messageTemplate(int position) const {
  return position >= 0 && position < templates_.size() ? templates_[position] : QString();
}

QString TMainForm::textSlot(const QString& section, const QString& key) const {
  for (const auto& [k, v] : slots_)
    if (k.compare(section + "/" + key, Qt::CaseInsensitive) == 0) return v;
  return {};
}

void TMainForm::showMessage(const QString& text, int icon) {
  klq::ui::message(this, text, windowTitle(), static_cast<MsgIcon>(icon));
}

// ======================================================================================
// Start-up sequence
// ======================================================================================

bool TMainForm::settingsKeyOpens() { return registry_.openKey(keys::settings(), true); }

void TMainForm::runStartup() {
  starting_ = true;
  // 1-2.
  firstActivation_ = true;
  splash_->setSection(" Initialization:");
  splash_->setStatus("Main parameters...");
  WorkDir = ProgramDir;
  StartNum = 0;

  // 3.
  const QString caption = "KLQ Script Editor v." + programVersion();
  setWindowTitle(caption);
  splash_->setInfo(TSplashF::RowVersion, programVersion());
  splash_->setInfo(TSplashF::RowProgramDir, QDir::toNativeSeparators(ProgramDir));

  // 4.
  {
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);
  }
  resize(800, 600);
  syntaxPanel_->showKindPage(0);

  // 5.
  createDatabaseLists();

  // 6. The Languages folder.
  const QString languages = ProgramDir + "/Languages";
  if (!exists(languages) && !QDir().mkpath(languages))
    throw std::runtime_error(s("Cannot create \"" + QDir::toNativeSeparators(languages) +
                               "\" directory.\r\nTMainForm::FormCreate: 423"));

  // 7.
  splash_->setStatus("Bookmarks settings...");
  openBookmarkStore();

  // 8.
  splash_->setStatus("Interface language...");
  const bool settingsOpen = settingsKeyOpens();
  if (settingsOpen) {
    const auto langFile = registry_.readString(keys::settings(), "LangFile");
    ActiveLanguageFile = langFile ? q(*langFile) : languages + "/Default.ini";
  } else {
    ActiveLanguageFile.clear();
  }
  ApplyLanguage(ActiveLanguageFile);

  // 9.
  splash_->setStatus("Registry settings...");
  readRegistrySettings();

  // 10. The options half of each syntax page takes half the page.
  for (int kind = 0; kind < klq::ui::SyntaxPanel::kKinds; ++kind) {
    QSplitter* split = syntaxPanel_->kindSplitter(kind);
    if (split && split->count() == 2) split->setSizes({1, 1});
  }

  // 11.
  std::vector<std::string> args;
  for (const QString& a : args_) args.push_back(s(a));
  fastFlag_ = klq::app::isFastLoad(args, registry_.readBool(keys::settings(), "LoadKLQAtStart"));
  sortFlag_ = true;
  loadSyntax();

  // 12-14.
  showFirstFormatPage();
  loadLibrary();
  newScript();

  // 15. Command line or last file.
  splash_->setSection(" Initialization:");
  splash_->setStatus("Command line...");
  const QString first = args_.isEmpty() ? QString() : args_.first();
  if (first.isEmpty()) {
    if (settingsKeyOpens()) {
      const auto last = registry_.readString(keys::settings(), "LastFile");
      const auto openLast = registry_.readBool(keys::settings(), "OpenLastFile");
      if (last && openLast && *openLast && isFile(q(*last))) openScript(q(*last));
      if (exists(ActiveLanguageFile)) {
        const auto advices = registry_.readBool(keys::settings(), "ShowAdvicesAtStart");
        if (advices && *advices) showAdviceWindow();
      } else {
        button("ToolButton3")->setEnabled(false);
      }
    }
  } else {
    // Paths are case-sensitive here, so the argument is taken as given (letter case
    // tolerated through the case-tolerant lookup), not upper-cased.
    const QString path = q(klq::resolveCase(s(first)));
    if (isFile(path)) openScript(path);
  }

  // 16-18.
  loadHighlighterColours();
  splash_->setStatus("Last operations...");
  if (QPlainTextEdit* box = commentPanel_->commentBox())
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
  splash_->setSection(" Initialization:");
  splash_->setStatus("Done!");

  // 19. Panels.
  const auto showComment = registry_.readBool(keys::settings(), "ShowCommentPanel");
  setCommentPanelShown(showComment.value_or(true) || syntaxProblems_ > 0);
  setSyntaxPanelShown(registry_.readBool(keys::settings(), "ShowSyntaxPanel").value_or(true));

  // 20.
  splash_->hideSection();
  forEachFeature([](klq::app::Feature& f) { f.applySettings(); });
  forEachFeature([](klq::app::Feature& f) { f.startupDone(); });
  starting_ = false;
}

void TMainForm::readRegistrySettings() {
  // The maker's key and the tuning values.
  store_->writeVersion(s(programVersion()));
  store_->seedTuningValues();

  // Window geometry, each value only when present.
  registry_.openKey(keys::sizes(), true);
  auto size = [&](const char* name) { return registry_.readInt32(keys::sizes(), name); };
  const auto top = size("MWinTop"), left = size("MWinLeft");
  const auto height = size("MWinHeight"), width = size("MWinWidth");
  if (top || left) move(left.value_or(x()), top.value_or(y()));
  if (height || width) resize(std::max(200, width.value_or(this->width())),
                              std::max(150, height.value_or(this->height())));
  if (const auto w = size("SyntaxPanelWidth"); w && *w > 0) {
    QList<int> sizes = mainSplitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    mainSplitter_->setSizes({*w, std::max(1, total - *w)});
    syntaxPanel_->resize(*w, syntaxPanel_->height());
  }
  if (const auto h = size("CommentPanelHeight"); h && *h > 0) {
    QList<int> sizes = verticalSplitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    verticalSplitter_->setSizes({std::max(1, total - *h), *h});
    commentFrame_->resize(commentFrame_->width(), *h);
  }
  if (const auto h = size("ScriptDescrPanelHeight"); h && *h > 0) {
    QList<int> sizes = editorSplitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    editorSplitter_->setSizes({*h, std::max(1, total - *h)});
    scriptDescrPanel_->resize(scriptDescrPanel_->width(), *h);
  }

  // Reopen list: "ReOpen0" upward, up to the first gap, at most 20 entries.
  if (files_) files_->loadReopenList();

  if (const auto last = registry_.readString(keys::settings(), "LastWorkDir")) WorkDir = q(*last);

  // Start counter.
  StartNum = store_->countStart();
  splash_->setInfo(TSplashF::RowStarts, QString::number(StartNum));

  applyEditorLook();
  enableToolCommands();
  store_->writeAppPath(s(ProgramDir + "/klq-se"));

  findGameDir();
  splash_->setInfo(TSplashF::RowLibVersion, programFileVersion(GameDir + "/xjqlib1.dll"));
  splash_->setInfo(TSplashF::RowGameVersion, programFileVersion(GameDir + "/j7zyx.exe"));
  splash_->setInfo(TSplashF::RowGameDir, GameDir == "?" ? GameDir : QDir::toNativeSeparators(GameDir));

  const int tabWidth = store_->getInt(klq::Setting::ListBox_TabWidth);
  syntaxPanel_->setTabWidth(tabWidth);
}

void TMainForm::findGameDir() { GameDir = q(store_->gameDir()); }

void TMainForm::applyEditorLook() {
  // Colours, font and gutter of the editor come with the editor's look settings; the
  // font size default is 10.
  const auto fontName = registry_.readString(keys::settings(), "FontName");
  const int fontSize = registry_.readInt32(keys::settings(), "FontSize").value_or(10);
  QFont f = editor_->font();
  if (fontName) f.setFamily(q(*fontName));
  if (fontSize > 0) f.setPointSize(fontSize);
  editor_->setFont(f);
  lexer_->setBaseFont(f);
  for (const char* name : {"Edit2", "Memo1"})
    if (QWidget* w = findChild<QWidget*>(name)) w->setFont(f);
}

void TMainForm::enableToolCommands() {
  static const std::pair<const char*, const char*> tools[] = {
      {"RunVael3", "PathToVael3"},   {"Mapeditor1", "PathToMapEditor"},
      {"Cmdeditor", "PathToCMDEditor"}, {"Klqsm1", "PathToKLQ_SM"},
      {"ResEd1", "PathToResEditor"},
  };
  for (const auto& [item, value] : tools) {
    const auto path = registry_.readString(keys::settings(), value);
    command(item)->setEnabled(path && isFile(q(*path)));
  }
}

// ======================================================================================
// Activation, close and shutdown
// ======================================================================================

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (firstActivation_) {
      firstActivation_ = false;
      onFirstActivation();
    }
    editor_->setFocus();
  }
}

void TMainForm::onFirstActivation() {
  if (StartNum == 1) runCommand("Mainsettings1");
  const auto inform = registry_.readBool(keys::settings(), "AutoInformAboutScript");
  if (isFile(documentPath()) && inform && *inform) showScriptInformation();
  forEachFeature([](klq::app::Feature& f) { f.firstActivation(); });
  emit firstActivationDone();
}

bool TMainForm::closeQuery() {
  for (auto& feature : features_)
    if (!feature->queryClose()) return false;
  if (!editor_->canUndo()) return true;
  switch (klq::ui::message(this, messageTemplate(6), windowTitle(), MsgIcon::Question,
                           MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
      // A save that did not happen (cancelled, failed) keeps the window open, so the
      // changes are not lost.
      return saveForClose();
    case MsgAnswer::No:
      return true;
    default:
      return false;
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (closeQuery())
    event->accept();
  else
    event->ignore();
}

void TMainForm::writeShutdownSettings() {
  if (shutdownWritten_) return;
  shutdownWritten_ = true;

  const QRect frame = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  const QPoint at = isMaximized() || isFullScreen() ? normalGeometry().topLeft() : pos();
  registry_.openKey(keys::sizes(), true);
  registry_.writeInt32(keys::sizes(), "MWinTop", at.y());
  registry_.writeInt32(keys::sizes(), "MWinLeft", at.x());
  registry_.writeInt32(keys::sizes(), "MWinHeight", frame.height());
  registry_.writeInt32(keys::sizes(), "MWinWidth", frame.width());
  registry_.writeInt32(keys::sizes(), "SyntaxPanelWidth", syntaxPanel_->width());
  registry_.writeInt32(keys::sizes(), "CommentPanelHeight", commentFrame_->height());
  registry_.writeInt32(keys::sizes(), "ScriptDescrPanelHeight", scriptDescrPanel_->height());

  if (!settingsKeyOpens()) return;
  registry_.writeBool(keys::settings(), "ShowSyntaxPanel", syntaxPanelShown());
  registry_.writeBool(keys::settings(), "ShowCommentPanel", commentPanelShown());
  registry_.writeString(keys::settings(), "LastWorkDir", s(WorkDir));
  registry_.writeBool(keys::settings(), "TransparentBackgroundDI", panels_->transparentChecked());
  registry_.writeBool(keys::settings(), "StretchDI", panels_->stretchChecked());
  if (isFile(documentPath())) registry_.writeString(keys::settings(), "LastFile", s(documentPath()));
  const QStringList entries = reopenEntries();
  for (int i = 0; i < entries.size(); ++i)
    registry_.writeString(keys::settings(), "ReOpen" + std::to_string(i), s(entries[i]));
  // Entries past the end of a shorter list would otherwise come back at the next start.
  for (int i = int(entries.size()); i < 20; ++i)
    registry_.deleteValue(keys::settings(), "ReOpen" + std::to_string(i));
}

QStringList TMainForm::reopenEntries() const {
  QStringList out;
  for (QAction* a : reopenMenu_->actions())
    if (!a->isSeparator() && !a->text().isEmpty()) out << a->text();
  return out;
}

// ======================================================================================
// Window-level keys
// ======================================================================================

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != this) return false;
  // A key press travels from the focused control up to the window; act on it once,
  // where it starts.
  QWidget* focus = QApplication::focusWidget();
  const bool first = focus && focus->window() == this ? w == focus : w == this;
  if (!first) return false;
  windowKey(static_cast<QKeyEvent*>(event));
  return false;  // the focused control receives the key as well
}

void TMainForm::windowKey(QKeyEvent* key) {
  const Qt::KeyboardModifiers mods = key->modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  switch (key->key()) {
    case Qt::Key_F2: showClipboardViewer(); return;
    case Qt::Key_F3: searchAgain(); return;
    case Qt::Key_F4: openSearchDialog(true); return;
    case Qt::Key_F5: nextNonFilledArgument(); return;
    case Qt::Key_F6: checkSyntax(); return;
    case Qt::Key_F1:
      if (ctrl && editor_->hasSelection()) lookUpSelection();
      return;
    default: break;
  }
  if (!ctrl) return;
  switch (key->key()) {
    case Qt::Key_S:
      if (button("ToolButton26")->isEnabled()) quickSave();
      break;
    case Qt::Key_F: ctrlF(); break;
    case Qt::Key_I:
      if (alt)
        showDocumentInformation();
      else
        showSyntaxKind(2);
      break;
    case Qt::Key_E:
      if (alt) editScriptInformation();
      break;
    case Qt::Key_T: showSyntaxKind(0); break;
    case Qt::Key_R: showSyntaxKind(1); break;
    case Qt::Key_L: showLibraryPage(); break;
    default: break;
  }
}

// ======================================================================================
// Commands of the window itself
// ======================================================================================

void TMainForm::nextNonFilledArgument() {
  const klq::syntax::Selection now{editor_->selStart(), editor_->selEnd()};
  const klq::syntax::Selection next = klq::syntax::nextArgumentCommand(editor_->text(), now);
  editor_->setSelection(int(next.start), int(next.end));
  editor_->ensureCaretVisible();
}

void TMainForm::checkSyntax() {
  // There is no syntax check; the command only leaves its button enabled.
  QToolButton* b = button("ToolButton6");
  b->setEnabled(false);
  b->setEnabled(true);
}

void TMainForm::showAbout() { splash_->showAbout(); }

void TMainForm::showFormatsMenu(QToolButton* under) {
  QMenu* menu = syntaxPanel_->formatMenu();
  if (!menu || menu->actions().isEmpty()) return;
  setSyntaxPanelShown(true);
  menu->popup(under->mapToGlobal(QPoint(0, under->height())));
}

void TMainForm::ctrlF() {
  setSyntaxPanelShown(true);
  syntaxPanel_->pages()->setCurrentWidget(syntaxPanel_->pages()->findChild<QWidget*>("PageFormats"));
  showFormatsMenu(syntaxPanel_->formatButton());
}

void TMainForm::showSyntaxKind(int kind) {
  setSyntaxPanelShown(true);
  syntaxPanel_->showKindPage(kind);
}

void TMainForm::showLibraryPage() {
  setSyntaxPanelShown(true);
  QWidget* page = syntaxPanel_->libraryPage();
  syntaxPanel_->pages()->setCurrentWidget(page);
  if (auto* list = page->findChild<QWidget*>("BoxLibrary")) list->setFocus();
}

void TMainForm::setSyntaxPanelShown(bool shown) {
  command("ShowLeftPanel1")->setChecked(shown);
  mainSplitter_->handle(1)->setVisible(shown);
  syntaxPanel_->setVisible(shown);
}

void TMainForm::setCommentPanelShown(bool shown) {
  command("ShowBottomPanel1")->setChecked(shown);
  commentFrame_->setVisible(shown);
  verticalSplitter_->handle(1)->setVisible(shown);
  commentPanel_->setVisible(shown);
}

bool TMainForm::syntaxPanelShown() const { return command("ShowLeftPanel1")->isChecked(); }
bool TMainForm::commentPanelShown() const { return command("ShowBottomPanel1")->isChecked(); }

void TMainForm::toggleSyntaxPanel() {
  // The item's check mark has already been flipped by the menu.
  setSyntaxPanelShown(command("ShowLeftPanel1")->isChecked());
}
void TMainForm::toggleCommentPanel() {
  setCommentPanelShown(command("ShowBottomPanel1")->isChecked());
}

void TMainForm::updateEditorMenu() {
  const bool selection = editor_->hasSelection();
  command("Undo1")->setEnabled(button("ToolButton5")->isEnabled());
  command("Redo1")->setEnabled(button("ToolButton10")->isEnabled());
  command("Remark1")->setEnabled(selection);
  command("Copy1")->setEnabled(selection);
  command("Delete1")->setEnabled(selection);
  command("Paste1")->setEnabled(editor_->canPaste());
  command("DeleteBookmark1")->setEnabled(bookmarkTabs_->isVisibleTo(this));
  command("DeleteAllBookmarks1")->setEnabled(bookmarkTabs_->isVisibleTo(this));
}

// ======================================================================================
// Feature call sites
// ======================================================================================

void TMainForm::createDatabaseLists() {}

void TMainForm::openBookmarkStore() {
  bookmarkStore_ = std::make_unique<klq::BookmarkStore>(s(ProgramDir + "/Bookmarks.ini"));
  bookmarks_ = new klq::ui::BookmarkBar(editor_, this, bookmarkTabs_, bookmarkStore_.get(), this);
  files_ = new klq::ui::ScriptFiles(editor_, this, bookmarks_, reopenMenu_, this);
}

void TMainForm::loadSyntax() {
  startupSteps_ << (fastFlag_ ? "LoadSyntax fast" : "LoadSyntax");
  panels_->setGameDir(s(GameDir));
  panels_->setSettings(syntaxSettings_.get());
  panels_->load(sortFlag_, fastFlag_, true);
  syntaxProblems_ = db_->warningCount + db_->errorCount;
  forEachFeature([](klq::app::Feature& f) { f.syntaxLoaded(); });
}

void TMainForm::showFirstFormatPage() {}

void TMainForm::loadLibrary() {
  forEachFeature([](klq::app::Feature& f) { f.loadAtStart(); });
}

void TMainForm::newScript() {
  if (!runCommand("Script1")) return;
  if (!handlers_.count("Script1") && !commands_->hasHandler("Script1")) {
    editor_->loadLines({});
    setStatusPanel(8, "Untitled");
  }
}

void TMainForm::openScript(const QString& path) {
  if (starting_) startupSteps_ << "OpenScript " + path;
  if (openScript_) openScript_(path);
}

void TMainForm::showAdviceWindow() {
  if (starting_) startupSteps_ << "AdviceWindow";
  commands_->run(klq::app::cmd::AdviceAtStart);
}

void TMainForm::loadHighlighterColours() {
  lexer_->tokenizer().LoadFromRegistry(registry_, keys::highlights());
  lexer_->refreshStyles();
  const auto on = registry_.readBool(keys::settings(), "HighlighterOn");
  editor_->setHighlighter(on.value_or(true) ? lexer_ : nullptr);
}

void TMainForm::showSettingsDialog() { commands_->run(klq::app::cmd::Settings); }

void TMainForm::showScriptInformation() { commands_->run(klq::app::cmd::ScriptInformationAtStart); }

void TMainForm::showDocumentInformation() { commands_->run(klq::app::cmd::DocumentInformation); }

void TMainForm::editScriptInformation() { commands_->run(klq::app::cmd::EditScriptInformation); }

void TMainForm::showClipboardViewer() { commands_->run(klq::app::cmd::ClipboardViewer); }

void TMainForm::searchAgain() { commands_->run(klq::app::cmd::SearchAgain); }

void TMainForm::openSearchDialog(bool replace) {
  commands_->run(replace ? klq::app::cmd::ReplaceDialog : klq::app::cmd::SearchDialog);
}

void TMainForm::lookUpSelection() { runCommand("LookUpSelection"); }

void TMainForm::quickSave() { runCommand("QuickSave"); }

bool TMainForm::saveForClose() {
  if (closeSave_) return closeSave_();
  runCommand("Save1");
  return !editor_->canUndo();
}

// ======================================================================================
// What the editor's objects ask of the window
// ======================================================================================

void TMainForm::setCommandEnabled(const QString& name, bool enabled) {
  if (QToolButton* b = button(name))
    b->setEnabled(enabled);
  else if (QAction* a = command(name))
    a->setEnabled(enabled);
}

QString TMainForm::messageText(int number) const {
  // "Message1".."Message8"; "Message3-1" sits between 3 and 4 in the template list.
  return messageTemplate(number <= 3 ? number - 1 : number);
}

QString TMainForm::beginWord() const { return q(db_->beginWord); }

void TMainForm::setLibraryItemPanelShown(bool shown) { scriptDescrPanel_->setVisible(shown); }
bool TMainForm::libraryItemShown() const { return !scriptDescrPanel_->isHidden(); }

bool TMainForm::openLibraryItem(const QString& path) {
  auto* items = context_->feature<klq::ui::LibraryItemDocuments>();
  return items && items->openLibraryItem(path);
}

bool TMainForm::saveLibraryItem(bool quick) {
  auto* items = context_->feature<klq::ui::LibraryItemDocuments>();
  return items && items->saveLibraryItem(quick);
}

void TMainForm::progressBegin(const QString& title, int maximum) {
  TPWForm& w = TPWForm::instance(this);
  w.setTitle(title);
  w.setBarMinimum(0);
  w.setBarMaximum(maximum);
  w.setBarPosition(0);
  w.showCentred();
}
void TMainForm::progressStep(const QString& text) { TPWForm::instance(this).setStepText(text); }
void TMainForm::progressPosition(int position) { TPWForm::instance(this).setBarPosition(position); }
void TMainForm::progressEnd() { TPWForm::instance(this).close(); }

const klq::LanguageFile& TMainForm::languageFile() const {
  static const klq::LanguageFile defaults;
  return language_ ? *language_ : defaults;
}
