/*
 * Opens help pages for three commands and falls back to a reference generated from the syntax
 * database when the installed files are missing. languageHelp() and htmlReference() look for their
 * file first and otherwise meet in openMadeReference(), which writes the pages and keeps the
 * object that knows their addresses. syntaxLoaded() drops that object, so the next request writes
 * the pages anew. The pages are opened through openWithDesktop(), which reports failures.
 */
#include "settings/ui/HelpFeature.h"
#include "platform/ui/QtText.h"
#include "settings/InterfaceTexts.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

#include "editor/CodePage.h"
#include "editor/ui/EditorHelp.h"
#include "editor/ui/ScriptEditor.h"
#include "host/ui/CommandTable.h"
#include "platform/Files.h"
#include "settings/ExternalTools.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "settings/ui/DesktopOpen.h"
#include "syntax/ReferenceHtml.h"

namespace klq::ui {

namespace cmd = klq::app::cmd;

HelpFeature::HelpFeature(klq::app::AppContext& ctx) : ctx_(ctx) {}

// Defined here because the header only declares ReferenceHtml, and destroying the unique_ptr needs
// the complete type.
HelpFeature::~HelpFeature() = default;

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::Help, 1, true, klq::app::cmd::LanguageHelp.name, "KLQ - Help ...", "F1"},
    {klq::app::MenuId::Help, 2, false, klq::app::cmd::HtmlReference.name, "KLQ - Help (HTML) ...", "Ctrl+F4"},
    {klq::app::MenuId::Help, 3, false, klq::app::cmd::EditorHelp.name, "KLQ Script Editor - Help...", "Ctrl+F2"},
};
const klq::app::ToolButtonRow kRowButtons[] = {
    {18, "ToolButton38", klq::app::cmd::LanguageHelp, "help-contents", klq::app::ToolPicture::Help, false},
    {19, "ToolButton39", klq::app::cmd::EditorHelp, "help-faq", klq::app::ToolPicture::EditorHelp, false},
};
// clang-format on
}  // namespace

klq::app::CommandRows HelpFeature::commandRows() const { return {kRowEntries, kRowButtons, {}}; }

void HelpFeature::attach(klq::app::CommandTable& commands) {
  commands.on(cmd::LanguageHelp, [this] { languageHelp(); });
  commands.on(cmd::EditorHelp, [this] { editorHelp(); });
  commands.on(cmd::HtmlReference, [this] { htmlReference(); });
}

void HelpFeature::languageHelp() {
  const std::string file = ctx_.language().languageHelpPath(bytesOf(ctx_.programDir()));
  // Only the check uses the resolved path; openHelpFile() gets the path as configured and resolves
  // it again itself.
  if (klq::isProgramFile(klq::resolveCase(file))) {
    // The selected word would pick the keyword of a help viewer's index; opened with
    // the system's handler, the file opens at its start.
    openHelpFile(textOf(file));
    return;
  }
  klq::ui::ScriptEditor& editor = ctx_.editor();
  openMadeReference(editor.hasSelection() ? editor.selectedText() : std::string());
}

void HelpFeature::syntaxLoaded() { reference_.reset(); }

void HelpFeature::openMadeReference(const std::string& word) {
  const std::string folder = klq::referenceCacheDir();
  // Both parts are needed: the object supplies entry addresses, while the files on disk may have
  // been removed since they were written.
  if (!reference_ || !klq::isProgramFile(folder + "/index.html")) {
    klq::syntax::ReferenceHtmlOptions options;
    options.programDir = bytesOf(ctx_.programDir());
    options.charset = ctx_.editor().codePage().name();
    // Writing the pages blocks the interface, so a wait cursor is shown. It is restored before the
    // result is tested, so a failure does not leave it behind.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto reference = std::make_unique<klq::syntax::ReferenceHtml>(ctx_.database(), options);
    std::string error;
    const bool written = reference->write(folder, &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
      warnUser(ctx_, QString::fromStdString(error));
      return;
    }
    // Kept only after a successful write. After a failure following a reload, reference_ stays
    // null and the next request tries again.
    reference_ = std::move(reference);
  }
  // Only the first line of a selection names an entry.
  const std::string first = word.substr(0, word.find_first_of("\r\n"));
  // An empty word, or one without an entry, leads to the index page.
  std::string address = first.empty() ? std::string() : reference_->addressOf(first);
  if (address.empty()) address = "index.html";
  // File and fragment are split because fromLocalFile() would take "#" as part of the file name.
  // With "a.html#b", the file is "a.html" and the fragment "b"; without "#", hash is npos and
  // substr() keeps the whole address.
  const std::size_t hash = address.find('#');
  QUrl url = QUrl::fromLocalFile(textOf(folder + "/" + address.substr(0, hash)));
  if (hash != std::string::npos) url.setFragment(textOf(address.substr(hash + 1)));
  // toLocalFile() leaves the fragment out, so a failure message names just the file.
  openWithDesktop(ctx_, url, QDir::toNativeSeparators(url.toLocalFile()));
}

void HelpFeature::editorHelp(klq::HelpTopic topic) { openEditorHelp(ctx_, int(topic)); }

bool HelpFeature::openHelpFile(const QString& path) {
  const std::string file = klq::resolveCase(bytesOf(path));
  if (!klq::isProgramFile(file)) {
    // Names the path as it was asked for, not the resolved one.
    warnUser(ctx_, ctx_.messageText(klq::Message::Message3, {QDir::toNativeSeparators(path)}));
    return false;
  }
  return openWithDesktop(ctx_, QUrl::fromLocalFile(textOf(file)), QDir::toNativeSeparators(textOf(file)));
}

void HelpFeature::htmlReference() {
  const std::string page = klq::htmlReferencePage(bytesOf(ctx_.programDir()), ctx_.settings().gameDir());
  if (!klq::isProgramFile(page)) {
    // The empty word opens the contents; unlike languageHelp(), the editor's selection is not used
    // here.
    openMadeReference({});
    return;
  }
  openWithDesktop(ctx_, QUrl::fromLocalFile(textOf(page)), QDir::toNativeSeparators(textOf(page)));
}

}  // namespace klq::ui
