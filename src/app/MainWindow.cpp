/*
 * Brings up the script editor's main window, then runs it and winds it down. The constructor
 * builds the widgets, then the stores, the command table and the features, lets the features' rows
 * and handlers fill the controls, and ends with the start-up sequence that reads settings, loads
 * the syntax data and opens a script. File-problem messages and the first-start settings dialog
 * wait for the first activation. Values go through store_ into registry_, whose writes are held
 * until flush() or endHold(). Features are called in creation order and share the context, the
 * widgets and document_. The destructor and endBySignal() share their shutdown steps, guarded by
 * flags.
 */
#include "platform/ui/QtText.h"
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QScreen>
#include <QFileInfo>
#include <QDockWidget>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <utility>

#include "host/ui/AppIcon.h"
#include "host/ui/CommandRows.h"
#include "app/MainWindowContext.h"
#include "app/RecoveryCopy.h"
#include "check/ui/SyntaxCheckFeature.h"
#include "editor/ui/CompletionFeature.h"
#include "editor/ui/ScriptInformationFeature.h"
#include "syntax/ui/FlagsFeature.h"
#include "app/StartupRules.h"
#include "app/StartupWindow.h"
#include "app/StatusPanels.h"
#include "converter/ui/FileConverterFeature.h"
#include "editor/ui/BookmarksFeature.h"
#include "search/ui/SearchFeature.h"
#include "editor/ui/EditorCommands.h"
#include "editor/ui/EditorLookApplier.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "library/ui/LibraryFeature.h"
#include "platform/Files.h"
#include "platform/PeVersion.h"
#include "platform/ui/Dialogs.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"
#include "library/ui/LibraryPage.h"
#include "settings/MainCaption.h"
#include "library/ui/LibraryFeature.h"
#include "settings/ui/SettingsFeature.h"
#include "settings/ui/ExternalToolsFeature.h"
#include "settings/ui/FileAssociationsFeature.h"
#include "settings/ui/HelpFeature.h"
#include "settings/ui/LinksFeature.h"
#include "advice/ui/AdviceWindow.h"
#include "editor/ui/EditorLookApplier.h"
#include "clipboard/ui/ClipboardWindow.h"
#include "print/ui/PrintWindow.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/SyntaxPanel.h"
#include "syntax/ui/SyntaxPanelsFeature.h"
#include "textres/ui/TextResourcesFeature.h"

using klq::Setting;
using klq::ui::MsgIcon;
namespace cmd = klq::app::cmd;
namespace keys = klq::app::keys;

using klq::ui::bytesOf;
using klq::ui::textOf;

namespace {


// The program's own version (its executable carries no version resource on this
// platform).
QString programVersion() { return QStringLiteral(KLQ_VERSION); }

// The file version of a program file of the game ("?" when it has none).
QString programFileVersion(const QString& path) {
  // The path goes through the case-tolerant lookup first, so a game file is found when its name on
  // disk differs in letter case from the name used here.
  return QString::fromStdString(klq::fileVersion(klq::resolveCase(path.toStdString())));
}

// An empty path is turned down before the file system is asked, so an unset setting counts as a
// missing file.
bool exists(const QString& path) { return !path.isEmpty() && klq::pathExists(bytesOf(path)); }
// Adds the folder test: for an existing folder exists() is true and isFile() is false. Paths from
// settings or the command line pass this test before they are opened as scripts.
bool isFile(const QString& path) { return exists(path) && !klq::isDirectory(bytesOf(path)); }

}  // namespace

// ======================================================================================
// Construction and the features
// ======================================================================================

bool checkSyntaxConfiguration(const QString& programDir) {
  const QString config = programDir + "/SYNTAX/KLQ.CFG";
  if (klq::pathExists(klq::resolveCase(bytesOf(config)))) return true;
  // The message has no parent window because this check takes place before the main window is
  // made.
  klq::ui::message(nullptr,
                   "File \"" + QDir::toNativeSeparators(config) +
                       "\" not found.\nKLQ Script Editor can not be started.",
                   "Error!", MsgIcon::Warning);
  return false;
}

// The whole start-up runs in here, so an exception from it leaves the constructor. Trailing
// slashes are cut because paths are built as ProgramDir + "/...": "/opt/klq//" becomes "/opt/klq",
// while a lone "/" stays.
TMainForm::TMainForm(const QString& programDir, const QStringList& args, TSplashF* splash)
    : QMainWindow(nullptr), ProgramDir(programDir), args_(args), splash_(splash) {
  // The settings file is written once at the end of the start-up, when the user applies
  // settings and once at the end, whatever changed in between.
  registry_.holdWrites();
  setObjectName("TMainForm");
  while (ProgramDir.size() > 1 && ProgramDir.endsWith('/')) ProgramDir.chop(1);
  // A start-up window passed in is only borrowed; ownSplash_ owns the one made here. From this
  // point splash_ is not null, and the rest of the class uses it without a check.
  if (!splash_) {
    ownSplash_ = std::make_unique<TSplashF>();
    splash_ = ownSplash_.get();
  }
  setWindowIcon(klq::app::appIcon());

  // The order matters from here on: the status panels are given editor_, the features are given
  // menus, boxes and the context, the command rows come from the features, and the start-up
  // sequence runs commands through the attached handlers.
  buildToolBar();
  buildPanels();
  buildMenus();
  status_ = new klq::app::StatusPanels(statusBar(), editor_, &document_);
  db_ = std::make_unique<klq::syntax::ReferenceDatabase>();
  store_ = std::make_unique<klq::SettingsStore>(registry_, bytesOf(ProgramDir));
  lexer_ = new klq::ui::KlqLexer(this);
  commands_ = std::make_unique<klq::app::CommandTable>(this);
  context_ = std::make_unique<klq::app::MainWindowContext>(*this);
  createFeatures();
  buildCommands();
  runStartup();
  // The start-up values are written now, but the hold stays in force until the destructor or
  // endBySignal() calls endHold().
  registry_.flush();
}

// Settings are written first, while the panels still exist to be measured. The features are
// released here by hand, before member destruction begins, so they can still reach the commands,
// the document and the widgets. std::exchange() returns the old flag, so shutdown() is skipped
// when endBySignal() has already run it.
TMainForm::~TMainForm() {
  writeShutdownSettings();
  if (!std::exchange(featuresShutDown_, true)) forEachFeature([](klq::app::Feature& f) { f.shutdown(); });
  registry_.endHold();
  features_.clear();
}

void TMainForm::endBySignal() {
  // The recovery copy comes before the features are shut down, while the feature that makes it is
  // still working.
  if (auto* recovery = context_->feature<klq::app::RecoveryCopy>()) recovery->keepForNextStart();
  writeShutdownSettings();
  if (!std::exchange(featuresShutDown_, true)) forEachFeature([](klq::app::Feature& f) { f.shutdown(); });
  registry_.endHold();
}

// The order of these lines is also the order in which features load, answer the close question and
// shut down. The references kept here stay valid while features_ grows, because the vector moves
// the owning pointers and not the features.
void TMainForm::createFeatures() {
  klq::app::AppContext& ctx = *context_;
  // A feature gets the peers it works with here: made earlier, or handed in afterwards.
  auto& syntax = addFeature<klq::ui::SyntaxPanelsFeature>(ctx);
  auto& bookmarks = addFeature<klq::ui::BookmarksFeature>(ctx, bookmarkTabs_);
  auto& files = addFeature<klq::ui::ScriptFiles>(ctx, &bookmarks.bar(), reopenMenu_);
  addFeature<klq::ui::EditorCommands>(
      ctx, klq::ui::EditorCommands::Parts{goToBox_, editorMenu_, editorCopyMenu_, bookmarkTabs_});
  addFeature<klq::ui::TextResourcesFeature>(ctx);
  addFeature<klq::ui::FileConverterFeature>(ctx);
  addFeature<klq::ui::ExternalToolsFeature>(ctx);
  addFeature<klq::ui::HelpFeature>(ctx);
  addFeature<klq::ui::LinksFeature>(ctx, helpMenu_);
  addFeature<klq::ui::FileAssociationsFeature>(ctx);
  addFeature<klq::ui::PrintFeature>(ctx);
  addFeature<klq::ui::ClipboardFeature>(ctx);
  addFeature<klq::ui::SettingsFeature>(ctx, &bookmarks);
  addFeature<klq::ui::AdviceFeature>(ctx);
  auto& library = addFeature<klq::library::LibraryFeature>(ctx, &files, &bookmarks.bar(), &syntax.panels(),
                                                           itemTitleBox_, itemDescriptionBox_);
  // Files and library need each other. The library takes the files feature in its constructor, so
  // the way back can be set only now; the syntax feature gets the library's list late for the same
  // reason.
  files.setLibraryItems(&library);
  syntax.setLibraryList(library.page()->list());
  addFeature<klq::ui::CompletionFeature>(ctx);
  addFeature<klq::ui::ScriptInformationFeature>(ctx, &files);
  addFeature<klq::ui::FlagsFeature>(ctx, &syntax.panels(), &bookmarks.bar(), &files, syntaxListMenu_);
  addFeature<klq::search::SearchFeature>(ctx);
  addFeature<klq::app::RecoveryCopy>(ctx, &files);
  addFeature<klq::ui::SyntaxCheckFeature>(ctx, commentDock_);

  // Connected after the features exist, so a document change reaches the complete set. The
  // description panel is switched before they are told, so a feature that looks at it finds the
  // state that fits the new document.
  connect(&document_, &klq::ui::CurrentDocument::changed, this, [this] {
    scriptDescrPanel_->setVisible(document_.isLibraryItem());
    forEachFeature([](klq::app::Feature& f) { f.documentOpened(); });
  });
}

// ======================================================================================
// Commands
// ======================================================================================

void TMainForm::buildCommands() {
  // The host's rows and every feature's, then the controls they describe, then the
  // handlers: a feature attaches to controls that exist.
  std::vector<klq::app::CommandRows> parts{klq::app::hostCommandRows()};
  // Host rows come first, then the features' rows in creation order.
  for (auto& feature : features_) parts.push_back(feature->commandRows());
  rows_ = klq::app::collectRows(parts);
  fillToolBar();
  fillMenus();
  buildEditorMenu();
  wireCommands();
  for (auto& feature : features_) feature->attach(*commands_);
  addWindowKeys();
}

// The search covers nested children as well, so an item is found by its object name wherever it
// sits in the window.
QAction* TMainForm::command(const QString& name) const { return findChild<QAction*>(name); }
QToolButton* TMainForm::button(const QString& name) const { return findChild<QToolButton*>(name); }

void TMainForm::addWindowKeys() {
  for (const klq::app::WindowKeyRow& k : rows_.keys) {
    // The two rules become tests that read the current state when they are called. A row with
    // another rule hands over an empty function.
    std::function<bool()> when;
    if (k.rule == klq::app::KeyRule::SaveEnabled) when = [this] { return commands_->isEnabled(cmd::QuickSave); };
    if (k.rule == klq::app::KeyRule::Selection) when = [this] { return editor_->hasSelection(); };
    commands_->addKey(k.command, QKeySequence(k.key), k.anyModifier, std::move(when));
  }
  // A window-level key is not consumed: the editor, when it has the focus, gets it too
  // (Ctrl+Alt+I also indents the selected block).
  commands_->setPassOn([this](const QKeySequence& key) {
    // True when the focus is on a child widget inside the editor. With no focus widget the
    // argument is null, the answer is false and the key is not passed on.
    if (editor_->isAncestorOf(QApplication::focusWidget())) editor_->runBoundKey(key);
  });
}

void TMainForm::showAbout() { splash_->showAbout(); }

// ======================================================================================
// Panels
// ======================================================================================

void TMainForm::setSyntaxPanelShown(bool shown) {
  // The action's check mark is the record of the panel's state: syntaxPanelShown() and the
  // shutdown settings read it, so change the panel through this method. handle(1) is the bar
  // between the first and second pane, hidden together with the panel.
  commands_->action(cmd::ToggleSyntaxPanel)->setChecked(shown);
  mainSplitter_->handle(1)->setVisible(shown);
  syntaxPanel_->setVisible(shown);
}

void TMainForm::setCommentPanelShown(bool shown) {
  commands_->action(cmd::ToggleCommentPanel)->setChecked(shown);
  commentFrame_->setVisible(shown);
  verticalSplitter_->handle(1)->setVisible(shown);
  commentPanel_->setVisible(shown);
  // Shown means the descriptions are there to read, also after they were closed.
  if (shown && commentDock_->isHidden()) commentDock_->show();
}

// The check mark is asked and not isVisible(), which is false for a child while the window itself
// is hidden, as it is during the constructor.
bool TMainForm::syntaxPanelShown() const { return commands_->action(cmd::ToggleSyntaxPanel)->isChecked(); }
bool TMainForm::commentPanelShown() const { return commands_->action(cmd::ToggleCommentPanel)->isChecked(); }

// Brings a floating or closed description panel back to its docked place. The last call is needed
// as well, because the surrounding frame may be hidden and the action unchecked.
void TMainForm::showCommentPanelAgain() {
  commentDock_->setFloating(false);
  commentDock_->show();
  commentRestore_->hide();
  setCommentPanelShown(true);
}

QString TMainForm::statusPanel(int panel) const { return status_->text(panel); }

// ======================================================================================
// Start-up sequence
// ======================================================================================

void TMainForm::runStartup() {
  // While this is set, openScript() and showAdviceWindow() add their step to startupSteps_.
  starting_ = true;
  // 1-2.
  firstActivation_ = true;
  splash_->setSection(" Initialization:");
  splash_->setStatus("Main parameters...");
  // A default only: readRegistrySettings() replaces it when a last work folder is stored.
  WorkDir = ProgramDir;
  StartNum = 0;

  // 3.
  const QString caption = textOf(klq::mainCaption());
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

  // 6. The Languages folder.
  const QString languages = ProgramDir + "/Languages";
  // mkpath() also makes missing parent folders. If it fails, the exception leaves the constructor,
  // so the destructor does not run and no shutdown settings are written.
  if (!exists(languages) && !QDir().mkpath(languages))
    throw std::runtime_error(bytesOf("Cannot create \"" + QDir::toNativeSeparators(languages) +
                               "\" directory.\r\nTMainForm::FormCreate: 423"));

  // 7. The bookmark store was opened with its feature.
  splash_->setStatus("Bookmarks settings...");

  // 8.
  splash_->setStatus("Interface language...");
  // Without a stored language file the name falls back to Default.ini in the Languages folder; if
  // the key cannot be opened the name is empty. ApplyLanguage() runs in both cases, and a name
  // without an existing file later disables the advice button.
  if (store_->openKey(klq::SettingsKey::Settings, true))
    ActiveLanguageFile = textOf(store_->findString(Setting::LangFile).value_or(bytesOf(languages + "/Default.ini")));
  else
    ActiveLanguageFile.clear();
  ApplyLanguage(ActiveLanguageFile);

  // 9.
  splash_->setStatus("Registry settings...");
  readRegistrySettings();

  // 10. The options half of each syntax page takes half the page.
  for (int kind = 0; kind < klq::ui::SyntaxPanel::kKinds; ++kind) {
    // setSizes() treats the numbers as weights, so {1, 1} divides 400 pixels into about 200 each,
    // less the handle. A kind without a splitter, or with other than two panes, is left alone.
    QSplitter* split = syntaxPanel_->kindSplitter(kind);
    if (split && split->count() == 2) split->setSizes({1, 1});
  }

  // 11.
  std::vector<std::string> args;
  for (const QString& a : args_) args.push_back(bytesOf(a));
  // Both flags must be set before loadSyntax(), which passes them to the loader.
  fastFlag_ = klq::app::isFastLoad(args, store_->findBool(Setting::LoadKLQAtStart));
  sortFlag_ = true;
  loadSyntax();

  // 12-14.
  splash_->setSection(" Loading:");
  splash_->setStatus("\"Library\"... ");
  forEachFeature([](klq::app::Feature& f) { f.loadAtStart(); });
  // An empty script is set up first, so the editor has a document even when no file is opened
  // below.
  newScript();

  // 15. Command line or last file.
  splash_->setSection(" Initialization:");
  splash_->setStatus("Command line...");
  // Only the first argument is taken as a script. When there is one, neither the last file nor the
  // advice window is opened, even if the argument turns out not to be a file.
  const QString first = args_.isEmpty() ? QString() : args_.first();
  if (first.isEmpty()) {
    if (store_->openKey(klq::SettingsKey::Settings, true)) {
      const auto last = store_->findString(Setting::LastFile);
      if (last && store_->getBool(Setting::OpenLastFile) && isFile(textOf(*last))) openScript(textOf(*last));
      if (exists(ActiveLanguageFile)) {
        if (store_->getBool(Setting::ShowAdvicesAtStart)) showAdviceWindow();
      } else {
        commands_->button(cmd::AdviceWindow)->setEnabled(false);
      }
    }
  } else {
    // Paths are case-sensitive here, so the argument is taken as given (letter case
    // tolerated through the case-tolerant lookup), not upper-cased.
    // Made absolute here: a relative name would be stored in the reopen list, the
    // bookmarks and "LastFile", and mean another file at the next start.
    const QString path =
        textOf(klq::resolveCase(bytesOf(QDir::cleanPath(QFileInfo(first).absoluteFilePath()))));
    // Started in /home/u with "../s/a.klq", the path becomes "/home/s/a.klq". A folder or a
    // missing file leaves the new script in place.
    if (isFile(path)) openScript(path);
  }

  // 16-18.
  loadHighlighterColours();
  splash_->setStatus("Last operations...");
  // Scrolls to the end, so the latest lines of the comment box are in view.
  if (QPlainTextEdit* box = commentPanel_->commentBox())
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
  splash_->setSection(" Initialization:");
  splash_->setStatus("Done!");

  // 19. Panels.
  const bool problems = db_->warningCount + db_->errorCount > 0;
  setCommentPanelShown(store_->getBool(Setting::ShowCommentPanel) || problems);
  setSyntaxPanelShown(store_->getBool(Setting::ShowSyntaxPanel));

  // 20.
  splash_->hideSection();
  // Settings are applied before startupDone(), so a feature finishing its start already works with
  // them. starting() is still true in both rounds.
  forEachFeature([](klq::app::Feature& f) { f.applySettings(); });
  forEachFeature([](klq::app::Feature& f) { f.startupDone(); });
  starting_ = false;
}

void TMainForm::readRegistrySettings() {
  // The maker's key and the tuning values.
  store_->writeVersion(bytesOf(programVersion()));
  store_->seedTuningValues();

  // Window geometry, each value only when present.
  store_->openKey(klq::SettingsKey::Sizes, true);
  auto size = [&](Setting id) { return store_->findInt(id); };
  const auto top = size(Setting::MWinTop), left = size(Setting::MWinLeft);
  const auto height = size(Setting::MWinHeight), width = size(Setting::MWinWidth);
  // Stored sizes never exceed the screen's available area.
  const QRect area = screen()->availableGeometry();
  const klq::app::WindowRect fit = klq::app::fitWindowGeometry(
      left, top, width, height, {x(), y(), this->width(), this->height()},
      {area.x(), area.y(), area.width(), area.height()});
  // One stored coordinate is enough to move the window. With neither stored it stays where it is,
  // and with neither height nor width it keeps the size set earlier in the start-up.
  if (top || left) move(fit.left, fit.top);
  if (height || width) resize(fit.width, fit.height);
  // A missing, zero or negative width leaves the split as it is.
  if (auto w = size(Setting::SyntaxPanelWidth); w && *w > 0) {
    QList<int> sizes = mainSplitter_->sizes();
    // The two panes share this total: with 200 + 600 = 800 and a fitted width of 250 they become
    // 250 and 550. Before layout the total can be 0, so the limit uses the window width if that is
    // larger, and the second pane gets at least 1, because a size of 0 would hide it.
    const int total = sizes.value(0) + sizes.value(1);
    w = klq::app::fitPanelSize(*w, std::max(total, this->width()));
    mainSplitter_->setSizes({*w, std::max(1, total - *w)});
    // The widget's own width is set too, since shutdown stores width() and not the splitter's
    // sizes.
    syntaxPanel_->resize(*w, syntaxPanel_->height());
  }
  // Same method in the vertical direction, but the comment panel is the second pane, so the
  // remainder comes first: a total of 600 and a height of 120 give {480, 120}.
  if (auto h = size(Setting::CommentPanelHeight); h && *h > 0) {
    QList<int> sizes = verticalSplitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    h = klq::app::fitPanelSize(*h, std::max(total, this->height()));
    verticalSplitter_->setSizes({std::max(1, total - *h), *h});
    commentFrame_->resize(commentFrame_->width(), *h);
  }
  // Here the description panel is the first pane again, so its height leads the list.
  if (auto h = size(Setting::ScriptDescrPanelHeight); h && *h > 0) {
    QList<int> sizes = editorSplitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    h = klq::app::fitPanelSize(*h, std::max(total, this->height()));
    editorSplitter_->setSizes({*h, std::max(1, total - *h)});
    scriptDescrPanel_->resize(scriptDescrPanel_->width(), *h);
  }

  if (const auto last = store_->findString(Setting::LastWorkDir)) WorkDir = textOf(*last);

  // Start counter.
  StartNum = store_->countStart();
  splash_->setInfo(TSplashF::RowStarts, QString::number(StartNum));

  applyEditorLook();
  store_->writeAppPath(bytesOf(ProgramDir + "/klq-se"));

  GameDir = textOf(store_->gameDir());
  splash_->setInfo(TSplashF::RowLibVersion, programFileVersion(GameDir + "/xjqlib1.dll"));
  splash_->setInfo(TSplashF::RowGameVersion, programFileVersion(GameDir + "/j7zyx.exe"));
  // "?" is a mark for an unknown folder and not a path, so it is shown unchanged.
  splash_->setInfo(TSplashF::RowGameDir, GameDir == "?" ? GameDir : QDir::toNativeSeparators(GameDir));
}

void TMainForm::applyEditorLook() {
  // Font, gutter, the editor's and the tokenizer's colours: the same routine at start
  // and after the settings dialog's Apply.
  klq::ui::applyEditorLook(*store_, *editor_, *lexer_);
  // These two boxes, found by object name, follow the editor's font, so they are set after the
  // editor has its new one. A box that does not exist is skipped.
  for (const char* name : {"Edit2", "Memo1"})
    if (QWidget* w = findChild<QWidget*>(name)) w->setFont(editor_->font());
}

void TMainForm::applySettings() {
  applyEditorLook();
  forEachFeature([](klq::app::Feature& f) { f.applySettings(); });
  registry_.flush();  // what the user applied is kept at once
}

// Call this once, after createFeatures(): the feature is used without a null check, and a second
// call would connect the signals again and deliver each line twice.
void TMainForm::loadSyntax() {
  startupSteps_ << (fastFlag_ ? "LoadSyntax fast" : "LoadSyntax");
  auto* syntax = context_->feature<klq::ui::SyntaxPanelsFeature>();
  klq::ui::SyntaxPanels& panels = syntax->panels();
  // The loader's lines go to the start-up window while it shows them.
  connect(&panels, &klq::ui::SyntaxPanels::loadSection, this, [this](const QString& text) {
    if (splash_->sectionVisible()) splash_->setSection(text);
  });
  connect(&panels, &klq::ui::SyntaxPanels::loadStatus, this, [this](const QString& text) {
    if (splash_->sectionVisible()) splash_->setStatus(text);
  });
  // Not tied to sectionVisible() like the two above, because the same window later serves as the
  // About window and needs current rows.
  connect(&panels, &klq::ui::SyntaxPanels::aboutRowsChanged, this,
          [this](const QString& version, const QString& date, const QString& language) {
            splash_->setInfo(TSplashF::RowKlqVersion, version);
            splash_->setInfo(TSplashF::RowKlqDate, date);
            splash_->setInfo(TSplashF::RowKlqLanguage, language);
          });
  // Comes after the connections, so the loader's first lines are not lost.
  syntax->load(sortFlag_, fastFlag_);
}

void TMainForm::newScript() {
  // A false result means the command did not run, and the current document is left as it is. With
  // no handler attached, the window does the work itself below: it empties the editor and marks
  // the document untitled.
  if (!commands_->run(cmd::NewScript)) return;
  if (!commands_->hasHandler(cmd::NewScript.name)) {
    editor_->loadLines({});
    document_.setUntitled();
  }
}

void TMainForm::openScript(const QString& path) {
  // The step is noted before the attempt, so it tells that opening was reached and not that it
  // succeeded.
  if (starting_) startupSteps_ << "OpenScript " + path;
  if (auto* files = context_->feature<klq::ui::ScriptFiles>()) files->OpenDocument(path);
}

void TMainForm::showAdviceWindow() {
  if (starting_) startupSteps_ << "AdviceWindow";
  commands_->run(cmd::AdviceAtStart);
}

// Applies the complete look, not just the colours. Start-up uses it for a second pass, after the
// script has been opened.
void TMainForm::loadHighlighterColours() { applyEditorLook(); }

// ======================================================================================
// Activation, close and shutdown
// ======================================================================================

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The event also arrives when the window loses activation, hence the second test.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (firstActivation_) {
      // Cleared before the call: the dialogs opened in there take the activation away and give it
      // back, and that second event must not start the sequence again.
      firstActivation_ = false;
      onFirstActivation();
    }
    editor_->setFocus();
  }
}

void TMainForm::onFirstActivation() {
  // Damaged or refused settings and data files, said once on screen.
  if (const std::string text = klq::app::fileProblemsMessage(klq::takeFileProblems()); !text.empty())
    klq::ui::message(this, textOf(text), windowTitle(), klq::ui::MsgIcon::Warning);
  if (StartNum == 1) commands_->run(cmd::Settings);
  // A new script's path is "Untitled", which is normally no file, so no information window opens
  // for it.
  if (isFile(documentPath()) && store_->getBool(Setting::AutoInformAboutScript))
    commands_->run(cmd::ScriptInformationAtStart);
  // The features come after the dialogs, and the signal after the features, so whoever waits for
  // it finds the sequence finished.
  forEachFeature([](klq::app::Feature& f) { f.firstActivation(); });
  emit firstActivationDone();
}

bool TMainForm::closeQuery() {
  // The first refusal ends the round, and features created later are not asked. Nothing is shut
  // down here, so a refused close leaves the window fully working.
  for (auto& feature : features_)
    if (!feature->queryClose()) return false;
  return true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Accepting only lets the window close; settings are written later, by the destructor.
  if (closeQuery())
    event->accept();
  else
    event->ignore();
}

void TMainForm::writeShutdownSettings() {
  // The first call wins, so the destructor does not overwrite what endBySignal() has stored.
  if (shutdownWritten_) return;
  shutdownWritten_ = true;

  // For a maximized or full-screen window the normal geometry is stored, so the next start does
  // not take the screen's size for the window's own.
  const bool away = isMaximized() || isFullScreen();
  const QRect frame = away ? normalGeometry() : geometry();
  // pos() includes the window frame and matches move() at the next start, while geometry() gives
  // the inner size that resize() expects. Taking the inner corner instead would shift the window
  // by its title bar at each start.
  const QPoint at = away ? normalGeometry().topLeft() : pos();
  store_->openKey(klq::SettingsKey::Sizes, true);
  store_->setInt(Setting::MWinTop, at.y());
  store_->setInt(Setting::MWinLeft, at.x());
  store_->setInt(Setting::MWinHeight, frame.height());
  store_->setInt(Setting::MWinWidth, frame.width());
  store_->setInt(Setting::SyntaxPanelWidth, syntaxPanel_->width());
  store_->setInt(Setting::CommentPanelHeight, commentFrame_->height());
  store_->setInt(Setting::ScriptDescrPanelHeight, scriptDescrPanel_->height());

  // The sizes are already stored at this point; only the values below are skipped when the key
  // cannot be opened.
  if (!store_->openKey(klq::SettingsKey::Settings, true)) return;
  store_->setBool(Setting::ShowSyntaxPanel, syntaxPanelShown());
  store_->setBool(Setting::ShowCommentPanel, commentPanelShown());
  store_->setString(Setting::LastWorkDir, bytesOf(WorkDir));
  // With an untitled script the earlier entry is kept, so the next start can still open the last
  // real file.
  if (isFile(documentPath())) store_->setString(Setting::LastFile, bytesOf(documentPath()));
}
