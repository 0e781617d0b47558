/*
 * Runs the syntax check on the editor's text and shows the outcome in three places: marks in the
 * editor, a list in a dock and a label in the status bar. The checker, the dock and the label are
 * made when first needed, so the other methods test for them before use. The checker is dropped
 * when the language or the reference data changes and rebuilt at the next check. Opening another
 * document clears the results in all three places.
 */
#include "check/ui/SyntaxCheckFeature.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "host/ui/CommandTable.h"
#include "check/ui/CheckResults.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/ui/QtText.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/ui/CommentPanel.h"

namespace klq::ui {
namespace cmd = klq::app::cmd;

namespace {
constexpr const char* kSection = "SyntaxCheck";
}  // namespace

SyntaxCheckFeature::SyntaxCheckFeature(klq::app::AppContext& context, QDockWidget* descriptions)
    : ctx_(context), descriptions_(descriptions) {}

SyntaxCheckFeature::~SyntaxCheckFeature() = default;

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::ToolButtonRow kRowButtons[] = {
    {7, klq::app::cmd::CheckSyntax.name, klq::app::cmd::CheckSyntax, "tools-check-spelling", klq::app::ToolPicture::Check, false},
};
const klq::app::WindowKeyRow kRowKeys[] = {
    {klq::app::cmd::CheckSyntax, Qt::Key_F6, true, klq::app::KeyRule::Always},
};
// clang-format on
}  // namespace

klq::app::CommandRows SyntaxCheckFeature::commandRows() const { return {{}, kRowButtons, kRowKeys}; }

void SyntaxCheckFeature::attach(klq::app::CommandTable& commands) {
  commands_ = &commands;
  // The handler captures this, so the feature must still exist whenever the command runs.
  commands.on(cmd::CheckSyntax, [this] { checkScript(); });
}

QString SyntaxCheckFeature::text(const char* key) const {
  return ctx_.text(kSection, key, klq::defaultText(kSection, key));
}

// Also called by showList() to fill a list it has just made, so it must work with any mix of
// present and absent widgets.
void SyntaxCheckFeature::applyLanguage() {
  checker_.reset();  // its messages come from the language
  if (dock_) dock_->setWindowTitle(text("Caption"));
  if (list_)
    list_->results()->setTexts({text("Line"), text("Column"), text("Severity"), text("Message")}, text("Error"),
                               text("Warning"));
  // Without results there is no text to translate, and the label is left as it is.
  if (status_ && checked_) status_->setText(statusText());
}

// The key table was built from the earlier reference data. It is not rebuilt here but by checker()
// at the next check.
void SyntaxCheckFeature::syntaxLoaded() { checker_.reset(); }
void SyntaxCheckFeature::startupDone() { updateEnabled(); }

void SyntaxCheckFeature::documentOpened() {
  // Comes before the early return because the command's state depends on the new document even
  // when no check has run.
  updateEnabled();
  // Another document: the last results point into a text that is gone.
  if (!checked_) return;
  checked_ = false;
  if (list_) list_->results()->setDiagnostics({});
  ctx_.editor().clearMarks();
  // The label is hidden but kept; checkScript() shows it again.
  if (status_) status_->hide();
}

void SyntaxCheckFeature::updateEnabled() {
  if (commands_) commands_->setEnabled(cmd::CheckSyntax, !ctx_.document().isLibraryItem());
}

// Building reads the whole reference and its list files, so the result is kept until a reset. A
// returned reference is valid up to the next reset and should not be stored.
const klq::check::SyntaxChecker& SyntaxCheckFeature::checker() {
  if (!checker_) {
    const klq::LanguageFile& lang = ctx_.language();
    // The fallback is the default already in CheckTexts, so a text missing from the language keeps
    // its built-in wording.
    auto t = [&](const char* key, const std::string& fallback) { return lang.text(kSection, key, fallback); };
    klq::check::CheckTexts texts;
    texts.unknownReceiver = t("UnknownReceiver", texts.unknownReceiver);
    texts.unknownTrigger = t("UnknownTrigger", texts.unknownTrigger);
    texts.unknownInstruction = t("UnknownInstruction", texts.unknownInstruction);
    texts.notClosed = t("NotClosed", texts.notClosed);
    texts.stringNotClosed = t("StringNotClosed", texts.stringNotClosed);
    texts.macroNotClosed = t("MacroNotClosed", texts.macroNotClosed);
    texts.noBeginWord = t("NoBeginWord", texts.noBeginWord);
    texts.unknownLetter = t("UnknownLetter", texts.unknownLetter);
    const klq::syntax::ReferenceDatabase& db = ctx_.database();
    checker_ = std::make_unique<klq::check::SyntaxChecker>(
        db, klq::check::SyntaxChecker::listFilesOf(db, bytesOf(ctx_.programDir())), std::move(texts));
  }
  return *checker_;
}

void SyntaxCheckFeature::checkScript() {
  if (commands_ && !commands_->isEnabled(cmd::CheckSyntax)) return;  // F6 on a library item
  ScriptEditor& editor = ctx_.editor();
  std::vector<klq::check::Diagnostic> all = checker().check(editor.text());

  // Counted afresh for each check; statusText() reads these two numbers.
  errors_ = warnings_ = 0;
  std::vector<ScriptEditor::Mark> marks;
  marks.reserve(all.size());
  for (const auto& d : all) {
    const bool error = d.severity == klq::check::Severity::Error;
    ++(error ? errors_ : warnings_);
    // The marks are copied out here because the diagnostics themselves are moved into the list
    // further down.
    marks.push_back({error ? ScriptEditor::MarkKind::Error : ScriptEditor::MarkKind::Warning,
                     static_cast<int>(d.line), static_cast<int>(d.column), static_cast<int>(d.length)});
  }
  checked_ = true;
  // Must come before the next line: on the first check this call is what creates list_.
  showList();
  list_->results()->setDiagnostics(std::move(all));
  editor.setMarks(marks);
  if (!status_) {
    // If the main widget is not a QMainWindow there is no status bar, so status_ stays null and
    // the label is left out.
    if (auto* window = qobject_cast<QMainWindow*>(ctx_.mainWindow())) {
      status_ = new QLabel(window->statusBar());
      status_->setObjectName("CheckStatus");
      status_->setFrameShape(QFrame::StyledPanel);
      status_->setFrameShadow(QFrame::Sunken);
      status_->setTextFormat(Qt::PlainText);
      window->statusBar()->addPermanentWidget(status_);
    }
  }
  if (status_) {
    status_->setText(statusText());
    // As wide as its text, so that the path panel beside it gives way instead of covering it.
    status_->setMinimumWidth(status_->sizeHint().width());
    status_->show();
  }
}

const std::vector<klq::check::Diagnostic>& SyntaxCheckFeature::results() const {
  // The function returns a reference, so before the first check it needs an empty vector that
  // outlives the call.
  static const std::vector<klq::check::Diagnostic> none;
  return list_ ? list_->results()->diagnostics() : none;
}

QString SyntaxCheckFeature::statusText() const {
  if (!checked_) return {};
  // A check that found nothing has its own text, while no check at all gives an empty one.
  if (errors_ == 0 && warnings_ == 0) return text("NothingFound");
  const std::string found = ctx_.language().text(kSection, "Found", klq::defaultText(kSection, "Found"));
  // The errors fill the first place of the template and the warnings the second, so 2 errors and 1
  // warning are passed as 2, 1. A translation has to keep that order.
  return ctx_.shown(klq::formatTemplate(found, {std::int64_t(errors_), std::int64_t(warnings_)}));
}

void SyntaxCheckFeature::showList() {
  // The dock is built once; later checks skip to the end and bring it to the front.
  if (!dock_) {
    // A tab of the bottom panel, beside the descriptions.
    QWidget* window = ctx_.mainWindow();
    QDockWidget* descriptions = descriptions_;
    // The descriptions may sit in a main window of their own inside the outer one. The results
    // dock must join that same window, since docks can be tabbed together just within one
    // QMainWindow.
    auto* host = descriptions ? qobject_cast<QMainWindow*>(descriptions->parentWidget()) : nullptr;
    auto* main = host ? host : qobject_cast<QMainWindow*>(window);
    dock_ = new QDockWidget(text("Caption"), main ? static_cast<QWidget*>(main) : window);
    dock_->setObjectName("CheckResultsPanel");
    dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    list_ = new CheckResultsList(dock_);
    list_->results()->setShown([this](std::string_view bytes) { return ctx_.shown(bytes); });
    list_->setAccessibleName(text("Caption"));
    dock_->setWidget(list_);
    // The list was just made and has no headings or severity words yet.
    applyLanguage();
    if (main) {
      main->addDockWidget(host ? Qt::TopDockWidgetArea : Qt::BottomDockWidgetArea, dock_);
      // A floating descriptions dock has no place in the layout to share, so the results then keep
      // the area given above.
      if (descriptions && !descriptions->isFloating()) main->tabifyDockWidget(descriptions, dock_);
    }
    connect(list_, &CheckResultsList::placeChosen, this, &SyntaxCheckFeature::goTo);
    // A description shown in the panel brings its tab to the front again.
    if (descriptions)
      connect(ctx_.commentPanel().commentBox(), &QPlainTextEdit::textChanged, descriptions,
              [descriptions] { descriptions->raise(); });
  }
  // The bottom panel shows, as its View item would show it.
  if (QAction* item = commands_ ? commands_->action(cmd::ToggleCommentPanel) : nullptr; item && !item->isChecked())
    item->trigger();
  dock_->show();
  // In a tab group show() alone may leave another tab in front, so raise() is needed as well.
  dock_->raise();
}

void SyntaxCheckFeature::goTo(int line, int column) {
  ScriptEditor& editor = ctx_.editor();
  editor.setCaret(line, column);
  editor.ensureCaretVisible();
  // Choosing a row leaves the focus in the list; moving it to the editor lets the user type at the
  // place at once.
  editor.setFocus();
}

}  // namespace klq::ui
