/*
 * Puts a flag condition on a syntax item before it goes into the script. A double click, or the
 * list menu's command, leads to doubleClickRule(), which either declines and leaves the plain
 * insertion to its caller or runs the modal dialog and hands the accepted line to the syntax
 * panels. attach() has to run first: it connects the command, gives the panels the rule and starts
 * watching the lists. The menu item's visibility is shared state: a right click sets it, the rule
 * reads it, and the command clears it afterwards.
 */
#include "syntax/ui/FlagsFeature.h"

#include "host/ui/CommandTable.h"
#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "editor/ScriptInformation.h"
#include "editor/ui/BookmarkBar.h"
#include "editor/ui/EditorHelp.h"
#include "editor/ui/BookmarksFeature.h"
#include "syntax/ui/SyntaxPanelsFeature.h"
#include "editor/ui/ScriptEditor.h"
#include "editor/ui/ScriptFiles.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "syntax/FlagConditions.h"
#include "syntax/ui/FlagsWindow.h"
#include "syntax/ui/SyntaxPanel.h"
#include "syntax/ui/SyntaxPanels.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>

namespace klq::ui {



using klq::syntax::Kind;

FlagsFeature::FlagsFeature(klq::app::AppContext& context, SyntaxPanels* panels, BookmarkBar* bookmarks,
                           ScriptFiles* files, QMenu* listMenu)
    : ctx_(context), panels_(panels), bookmarks_(bookmarks), files_(files), listMenu_(listMenu) {}

// May be null, so the callers test the result before they use it.
QAction* FlagsFeature::setFlagsItem() const { return ctx_.commands().action(klq::app::cmd::SetFlags); }

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::SyntaxList, 1, false, klq::app::cmd::SetFlags.name, nullptr, ""},
};
// clang-format on
}  // namespace

klq::app::CommandRows FlagsFeature::commandRows() const { return {kRowEntries, {}, {}}; }

void FlagsFeature::attach(klq::app::CommandTable& commands) {
  commands.on(klq::app::cmd::SetFlags, [this] { setFlagsCommand(); });
  if (QAction* item = setFlagsItem()) item->setVisible(false);  // shown by a right click on a flag item
  // The panels ask this rule before they insert a double-clicked item.
  if (SyntaxPanels* panels = panels_)
    panels->setFlagsRule([this](Kind kind, int position) { return doubleClickRule(kind, position); });
  // Mouse presses in a scroll area arrive at its viewport, not at the view, so the filter sits
  // there and eventFilter() compares against the same object.
  for (int k = 0; k < klq::syntax::kKindCount; ++k)
    ctx_.syntaxPanel().itemList(k)->viewport()->installEventFilter(this);
}

bool FlagsFeature::doubleClickRule(Kind kind, int position) {
  const klq::SettingsStore& settings = ctx_.settings();
  const klq::syntax::ReferenceDatabase& db = ctx_.database();
  int first = 0;
  klq::syntax::isDigitsOnly(db.value(std::string(klq::syntax::kindWord(kind)) + "_1stItemForFlags"), &first);
  const QAction* item = setFlagsItem();
  // A visible menu item tells the rule that the user came by the menu rather than by a plain
  // double click.
  if (!klq::syntax::opensFlagsDialog(settings.getBool(klq::Setting::FlagsDialogue), item && item->isVisible(),
                                     position, first, !db.flags(kind).empty()))
    return false;
  // The result is true even when the dialog is cancelled, otherwise the caller would insert the
  // plain item after all.
  openDialog(kind, position);
  return true;
}

void FlagsFeature::setFlagsCommand() {
  const int kind = ctx_.syntaxPanel().scriptPages()->currentIndex();
  if (kind >= 0 && kind < klq::syntax::kKindCount) {
    const int row = ctx_.syntaxPanel().itemList(kind)->currentRow();
    // The panels' double click: this feature's rule first, a plain insertion otherwise.
    if (SyntaxPanels* panels = panels_)
      panels->itemDoubleClick(static_cast<Kind>(kind), row);
    else
      doubleClickRule(static_cast<Kind>(kind), row);
  }
  // The rule above reads this visibility, so the item may be hidden only after that call.
  if (QAction* item = setFlagsItem()) item->setVisible(false);
}

bool FlagsFeature::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::RightButton) return false;
  for (int k = 0; k < klq::syntax::kKindCount; ++k) {
    SyntaxList* list = ctx_.syntaxPanel().itemList(k);
    if (watched != list->viewport()) continue;
    const QModelIndex under = list->indexAt(mouse->position().toPoint());
    // The command later works on the current row, so the row under the mouse must become current
    // first. A click on empty space keeps the row that was current.
    if (under.isValid()) list->setCurrentRow(under.row());
    const int row = list->currentRow();
    int first = 0;
    klq::syntax::isDigitsOnly(
        ctx_.database().value(std::string(klq::syntax::kindWord(static_cast<Kind>(k))) + "_1stItemForFlags"), &first);
    // With first = 3, rows 0 to 2 get no menu and row 3 does. Returning false passes the press on
    // to the list.
    if (row < 0 || row < first) return false;
    QAction* item = setFlagsItem();
    QMenu* menu = listMenu_;
    if (!item || !menu) return false;
    item->setVisible(true);
    menu->popup(mouse->globalPosition().toPoint());
    return true;
  }
  return false;
}

void FlagsFeature::openDialog(Kind kind, int position) {
  ScriptEditor& editor = ctx_.editor();
  const klq::CodePage& page = editor.codePage();
  const klq::syntax::ReferenceDatabase& db = ctx_.database();
  const klq::SettingsStore& settings = ctx_.settings();

  const auto& listLines = db.lists[static_cast<std::size_t>(klq::syntax::itemList(kind))];
  const std::string itemText = position < static_cast<int>(listLines.size())
                                   ? std::string(listLines[static_cast<std::size_t>(position)]) : std::string();
  // The heading takes the item text up to its first tab: "A<tab>B" gives {A}. Without a tab,
  // find() returns npos and substr() takes the whole text.
  const std::string heading =
      ctx_.language().textSlot("Text2") + " {" + itemText.substr(0, itemText.find('\t')) + "}";
  const std::vector<std::string> entries = klq::syntax::flagEntries(
      db.flags(kind), editor.lines(), settings.getBool(klq::Setting::FlagsDialogue_SearchAllFlags1),
      settings.getInt(klq::Setting::FlagsDialogue_MaxFlagNumber));
  // The template's key is the kind's word followed directly by the position, so position 12 ends
  // the key in "12".
  const std::string templ = db.value(std::string(klq::syntax::kindWord(kind)) + std::to_string(position));

  TFlagsForm::Handlers handlers;
  handlers.comment = [this](int flag) { return klq::headerValue(ctx_.editor().lines(), klq::flagCommentKey(flag)); };
  handlers.setComment = [this](int flag, const std::string& text) {
    if (ScriptFiles* files = files_) files->SetScriptHeaderValue(klq::flagCommentKey(flag), text);
  };
  handlers.removeComment = [this](int flag) { removeComment(flag); };
  handlers.help = [this](int topic) { openEditorHelp(ctx_, topic); };

  TFlagsForm form(ctx_.mainWindow(), ctx_.language(), page, heading, entries, templ, std::move(handlers));
  // Cancelling skips the insertion, but comments set or removed in the dialog have already been
  // passed on through the handlers.
  if (form.exec() != QDialog::Accepted) return;
  std::string line;
  if (!form.templateLine(line) || line.empty()) return;
  if (SyntaxPanels* panels = panels_) panels->insertSyntax(line, editor.selStart());
}

void FlagsFeature::removeComment(int flag) {
  ScriptEditor& editor = ctx_.editor();
  BookmarkBar* bookmarks = bookmarks_;
  // The new caret line and bookmark lines are worked out from the script as it stands before the
  // deletion, because deleting a line shifts those below it.
  const klq::syntax::FlagCommentRemoval r = klq::syntax::removeFlagComment(
      editor.lines(), flag, editor.caretLine(), bookmarks ? bookmarks->lines() : std::vector<int>{});
  if (!r.line) return;
  const int column = editor.caretColumn();
  editor.deleteLine(r.line);
  editor.setCaret(r.caretLine, column);
  if (bookmarks && !bookmarks->lines().empty()) {
    bookmarks->setLines(r.bookmarkLines);
    bookmarks->storeCurrent();
  }
}

}  // namespace klq::ui
