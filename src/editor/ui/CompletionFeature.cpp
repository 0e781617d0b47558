/*
 * Fills the completion pop-up from the reference database and the user's insert list, and supplies
 * the text for a chosen entry. The pop-up knows rows only by index, so entries_ and its rows must
 * stay in the same order; rebuildInsertList() replaces both together. When an entry is chosen, the
 * pop-up calls back into resolve(), which expands the macros with the values of that moment.
 */
#include "editor/ui/CompletionFeature.h"
#include "platform/ui/QtText.h"

#include "editor/CodePage.h"
#include "editor/InsertListFile.h"
#include "editor/ui/CompletionPopup.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "settings/LanguageFile.h"
#include "syntax/ReferenceDatabase.h"

namespace klq::ui {

namespace {
}  // namespace

CompletionFeature::CompletionFeature(klq::app::AppContext& context)
    : ctx_(context), popup_(new CompletionPopup(&context.editor())) {
  popup_->setResolver([this](int index) { return resolve(index); });
}

// The pop-up is a child of the editor and goes with it.
CompletionFeature::~CompletionFeature() = default;

void CompletionFeature::attach(klq::app::CommandTable&) {}

void CompletionFeature::applyLanguage() {
  popup_->setTitle(ctx_.shown(ctx_.language().text("Captions", "FastInsertList")));
}

void CompletionFeature::rebuildInsertList() {
  const klq::syntax::ReferenceDatabase& db = ctx_.database();
  entries_ = klq::buildFastInsertList(db.beginWord, db.value("InsListIns"), db.value("InsListCap"),
                                      klq::readInsertListFile(klq::resolveCase(bytesOf(ctx_.dataDir()) + "/InsList.INI")));
  const klq::CodePage& page = ctx_.editor().codePage();
  std::vector<CompletionPopup::Item> items;
  items.reserve(entries_.size());
  for (const klq::FastInsertEntry& e : entries_) {
    // A tab character splits the shown text from its caption: "abc\tdef" gives the columns "abc"
    // and "def". Without one, substr(0, npos) takes the whole text and the caption stays empty.
    const std::size_t tab = e.shown.find('\t');
    items.push_back({QString::fromStdString(page.toUtf8(e.shown.substr(0, tab))),
                     tab == std::string::npos ? QString()
                                              : QString::fromStdString(page.toUtf8(e.shown.substr(tab + 1)))});
  }
  popup_->setItems(items);
}

std::string CompletionFeature::resolve(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return {};
  klq::MacroContext c;
  c.caretLine = ctx_.editor().caretLine();
  std::string path;
  // The script is code-page text, so the path is converted to match. A path the code page can't
  // express goes in with its unconverted bytes.
  if (!ctx_.editor().codePage().fromUtf8(bytesOf(ctx_.document().path()), path)) path = bytesOf(ctx_.document().path());
  c.documentPath = path;
  c.programVersion = KLQ_VERSION;
  c.gameDir = bytesOf(ctx_.gameDir());
  c.klqVersion = ctx_.database().value("Version");
  return klq::expandCompletionMacro(entries_[static_cast<std::size_t>(index)].insert, c);
}

}  // namespace klq::ui
