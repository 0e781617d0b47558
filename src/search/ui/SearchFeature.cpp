/*
 * Builds the two search dialogs once, links them to each other and routes the search, replace and
 * search-again commands to them. Both are made without a Qt parent, so the unique_ptrs held here
 * are what deletes them. Opening sets the mode before the dialog is shown, while searching again
 * runs straight away when a search text is already there.
 */
#include "search/ui/SearchFeature.h"

#include "host/ui/CommandTable.h"
#include "editor/ui/ScriptEditor.h"
#include "search/ui/SearchDialogs.h"

namespace klq::search {

SearchFeature::SearchFeature(klq::app::AppContext& ctx) : ctx_(ctx) {
  SearchHost host;
  host.editor = &ctx.editor();
  host.mainWindow = ctx.mainWindow();
  // The callbacks keep a reference to ctx, so the context has to outlive both dialogs.
  host.programDir = [&ctx] { return ctx.programDir(); };
  host.language = [&ctx]() -> const klq::LanguageFile& { return ctx.language(); };
  search_ = std::make_unique<TSRForm>(host, nullptr);
  confirm_ = std::make_unique<TCRForm>(host, search_.get(), nullptr);
  // The confirm dialog takes the search dialog's pointer when it is made, so the link back can
  // only be set once both exist.
  search_->setConfirmDialog(confirm_.get());
  applyLanguage();
}

SearchFeature::~SearchFeature() {
  confirm_.reset();  // it refers to the search dialog
  search_.reset();
}

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::ToolButtonRow kRowButtons[] = {
    {9, klq::app::cmd::SearchDialog.name, klq::app::cmd::SearchDialog, "edit-find", klq::app::ToolPicture::Find, false},
    {10, klq::app::cmd::ReplaceDialog.name, klq::app::cmd::ReplaceDialog, "edit-find-replace", klq::app::ToolPicture::Replace, true},
};
const klq::app::WindowKeyRow kRowKeys[] = {
    {klq::app::cmd::SearchAgain, Qt::Key_F3, true, klq::app::KeyRule::Always},
    {klq::app::cmd::ReplaceDialog, Qt::Key_F4, true, klq::app::KeyRule::Always},
};
// clang-format on
}  // namespace

klq::app::CommandRows SearchFeature::commandRows() const { return {{}, kRowButtons, kRowKeys}; }

void SearchFeature::attach(klq::app::CommandTable& commands) {
  namespace cmd = klq::app::cmd;
  commands.on(cmd::SearchDialog, [this] { openDialog(false); });
  // F4 fires the replace button's command as well; showing the dialog notes the caret.
  commands.on(cmd::ReplaceDialog, [this] { openDialog(true); });
  commands.on(cmd::SearchAgain, [this] { searchAgain(); });
}

void SearchFeature::applyLanguage() {
  search_->applyLanguage(ctx_.language());
  confirm_->applyLanguage(ctx_.language());
}

void SearchFeature::openDialog(bool replace) {
  ctx_.editor().setFocus();
  search_->setReplaceMode(replace);
  search_->showDialog();
}

void SearchFeature::searchAgain() {
  if (search_->searchText().isEmpty()) {
    openDialog(false);
    return;
  }
  // No dialog is shown on this path, so the mode left by an earlier replace is reset and the caret
  // noted here, before btnOKClick acts on both.
  search_->setReplaceMode(false);
  search_->rememberCaret();
  search_->btnOKClick();
}

}  // namespace klq::search
