/*
 * Connects the syntax and comment panels, which the main window laid out, to the window's
 * commands, keys and settings. The constructor gives the SyntaxPanels object its editor and its
 * host, and attach then binds the commands to small methods that make the syntax panel visible
 * before they switch its tabs. The game folder and the settings go in before the start-up load,
 * and after that load or a reload the application's features are notified through syntaxLoaded. At
 * shutdown the two picture options are read back from the panels and stored.
 */
#include "syntax/ui/SyntaxPanelsFeature.h"

#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "host/ui/CommandTable.h"
#include "editor/ui/ScriptEditor.h"
#include "settings/SettingsStore.h"
#include "syntax/ui/SyntaxPanel.h"
#include "syntax/ui/SyntaxPanels.h"

namespace klq::ui {

namespace cmd = klq::app::cmd;

// The cast gives null when the main window does not implement SyntaxPanelsHost, and
// showSyntaxPanel tests for that. panels_ is declared after settings_, so it is destroyed first
// and its plain pointer to the settings object stays valid as long as it lives.
SyntaxPanelsFeature::SyntaxPanelsFeature(klq::app::AppContext& ctx)
    : ctx_(ctx),
      frames_(dynamic_cast<SyntaxPanelsHost*>(ctx.mainWindow())),
      settings_(std::make_unique<StoreSyntaxSettings>(ctx.settings())),
      panels_(std::make_unique<SyntaxPanels>(ctx.database(), ctx.programDir().toStdString(),
                                             &ctx.syntaxPanel(), &ctx.commentPanel())) {
  panels_->setEditor(&ctx.editor());
  panels_->setHost(frames_);
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs their full definitions.
SyntaxPanelsFeature::~SyntaxPanelsFeature() = default;

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::Settings, 1, false, klq::app::cmd::ReloadSyntax.name, nullptr, "Ctrl+Alt+S"},
};
const klq::app::ToolButtonRow kRowButtons[] = {
    {12, klq::app::cmd::LookUpSelection.name, klq::app::cmd::LookUpSelection, "", klq::app::ToolPicture::LookUp, true},
    {15, klq::app::cmd::FormatsMenu.name, klq::app::cmd::FormatsMenu, "", klq::app::ToolPicture::Formats, false},
};
const klq::app::WindowKeyRow kRowKeys[] = {
    {klq::app::cmd::LookUpSelection, Qt::CTRL | Qt::Key_F1, false, klq::app::KeyRule::Selection},
    {klq::app::cmd::ShowFormats, Qt::CTRL | Qt::Key_F, false, klq::app::KeyRule::Always},
    {klq::app::cmd::ShowTriggers, Qt::CTRL | Qt::Key_T, false, klq::app::KeyRule::Always},
    {klq::app::cmd::ShowReceivers, Qt::CTRL | Qt::Key_R, false, klq::app::KeyRule::Always},
    {klq::app::cmd::ShowInstructions, Qt::CTRL | Qt::Key_I, false, klq::app::KeyRule::Always},
    {klq::app::cmd::ShowLibrary, Qt::CTRL | Qt::Key_L, false, klq::app::KeyRule::Always},
};
// clang-format on
}  // namespace

klq::app::CommandRows SyntaxPanelsFeature::commandRows() const { return {kRowEntries, kRowButtons, kRowKeys}; }

void SyntaxPanelsFeature::attach(klq::app::CommandTable& commands) {
  commands.on(cmd::ReloadSyntax, [this] { reload(); });
  commands.on(cmd::LookUpSelection, [this] {
    // The handler tests the selection itself, so a call with nothing selected starts no search.
    if (ctx_.editor().hasSelection()) panels_->searchSelection();
  });
  // The search button stays disabled while a search runs, whatever the editor's
  // selection does meanwhile ("busy" is read where the selection enables it).
  QObject::connect(panels_.get(), &SyntaxPanels::searchRunningChanged, &ctx_.syntaxPanel(),
                   [this](bool running) {
                     if (QToolButton* b = ctx_.commands().button(cmd::LookUpSelection))
                       b->setProperty("busy", running);
                     // When a search ends, the button comes back only if the editor still has a
                     // selection to look up.
                     ctx_.commands().setEnabled(cmd::LookUpSelection,
                                                !running && ctx_.editor().hasSelection());
                   });
  // Fetched once and kept by the lambda below; a null button is caught in dropFormatsMenu.
  QToolButton* formats = commands.button(cmd::FormatsMenu);
  commands.on(cmd::FormatsMenu, [this, formats] { dropFormatsMenu(formats); });
  QObject::connect(&ctx_.syntaxPanel(), &SyntaxPanel::formatMenuOpening, &ctx_.syntaxPanel(),
                   [this] { showSyntaxPanel(); });

  // The numbers are page indexes for showKindPage: 0 triggers, 1 receivers, 2 instructions.
  commands.on(cmd::ShowTriggers, [this] { showKind(0); });
  commands.on(cmd::ShowReceivers, [this] { showKind(1); });
  commands.on(cmd::ShowInstructions, [this] { showKind(2); });
  commands.on(cmd::ShowLibrary, [this] { showLibraryPage(); });
  commands.on(cmd::ShowFormats, [this] { showFormats(); });
}

void SyntaxPanelsFeature::applyLanguage() { panels_->applyLanguage(ctx_.language()); }

// Passing the same settings object again still has an effect: setSettings applies the picture menu
// checks and the list tab width at the moment of the call, so changed values reach the panels.
void SyntaxPanelsFeature::applySettings() {
  panels_->setSettings(settings_.get());
  ctx_.syntaxPanel().setTabWidth(ctx_.settings().getInt(klq::Setting::ListBox_TabWidth));
}

// Reads the menu checks from the live panels, so it must run before this object is destroyed. If
// the settings key cannot be opened, neither option is stored.
void SyntaxPanelsFeature::shutdown() {
  klq::SettingsStore& store = ctx_.settings();
  if (!store.openKey(klq::SettingsKey::Settings)) return;
  store.setBool(klq::Setting::TransparentBackgroundDI, panels_->transparentChecked());
  store.setBool(klq::Setting::StretchDI, panels_->stretchChecked());
}

void SyntaxPanelsFeature::load(bool sort, bool fast) {
  panels_->setGameDir(ctx_.gameDir().toStdString());
  panels_->setSettings(settings_.get());
  // The last argument marks the start-up load, during which pending window events run, so other
  // handlers can be entered before this call returns.
  panels_->load(sort, fast, true);
  for (klq::app::Feature* f : ctx_.features()) f->syntaxLoaded();
}

void SyntaxPanelsFeature::reload() {
  panels_->reload(true, false);
  for (klq::app::Feature* f : ctx_.features()) f->syntaxLoaded();
}

void SyntaxPanelsFeature::showSyntaxPanel() {
  if (frames_) frames_->setSyntaxPanelShown(true);
}

void SyntaxPanelsFeature::showKind(int kind) {
  showSyntaxPanel();
  ctx_.syntaxPanel().showKindPage(kind);
}

// libraryList_ is null until the library feature sets it; until then the page opens without moving
// the focus.
void SyntaxPanelsFeature::showLibraryPage() {
  showSyntaxPanel();
  QWidget* page = ctx_.syntaxPanel().libraryPage();
  ctx_.syntaxPanel().pages()->setCurrentWidget(page);
  if (libraryList_) libraryList_->setFocus();
}

void SyntaxPanelsFeature::showFormats() {
  SyntaxPanel& panel = ctx_.syntaxPanel();
  showSyntaxPanel();
  panel.pages()->setCurrentWidget(panel.formatsPage());
  // The panel and the page are brought up first, since the menu is placed by the screen position
  // of the panel's own button.
  dropFormatsMenu(panel.formatButton());
}

// A missing or empty menu, or a missing button, ends the call before the panel is shown.
void SyntaxPanelsFeature::dropFormatsMenu(QToolButton* under) {
  QMenu* menu = ctx_.syntaxPanel().formatMenu();
  if (!menu || menu->actions().isEmpty() || !under) return;
  showSyntaxPanel();
  // (0, height) is the button's lower left corner, turned into the screen coordinates that popup
  // expects.
  menu->popup(under->mapToGlobal(QPoint(0, under->height())));
}

}  // namespace klq::ui
