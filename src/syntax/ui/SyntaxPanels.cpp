/*
 * Connects the reference database and its loader to the two widgets that show them and to the
 * script editor. During a load the loader calls back here with lists, titles and log lines, which
 * are turned from code page bytes into display text. A click builds a database key from the list
 * and row number and shows what is stored under it; a double click inserts that value into the
 * editor. The search lets events run, so a click, a reload or even destruction can come in its
 * middle; loading_, searching_, loadsDone_ and alive_ keep these apart.
 */
#include "syntax/ui/SyntaxPanels.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include "editor/CodePage.h"
#include "editor/ui/ScriptEditor.h"
#include "lod/ArchivePicture.h"
#include "lod/LOD.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/ui/Dialogs.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "syntax/Description.h"
#include "syntax/InsertRules.h"
#include "syntax/SyntaxSearch.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/ListHeading.h"
#include "syntax/ui/SyntaxPanel.h"

namespace klq::ui {

using syntax::Kind;

namespace {


// The enum values serve directly as the panel's kind numbers and as array indexes, and wire()
// casts the numbers back, so the order of Kind must stay triggers, receivers, instructions.
int kindIndex(Kind k) { return static_cast<int>(k); }

// Stands in while no settings object is set. Built on first use and shared from then on.
const SyntaxSettings& defaultSettings() {
  static const SyntaxSettings defaults;
  return defaults;
}

}  // namespace

// These getters ask the store on each call, so a changed setting counts from the next use without
// being pushed here. The second argument is the default.
bool StoreSyntaxSettings::smartCaret() const { return store_.getBool(Setting::SmartCaret, true); }
bool StoreSyntaxSettings::illustrating() const { return store_.getBool(Setting::Illustrating, true); }
bool StoreSyntaxSettings::formatLinking() const { return store_.getBool(Setting::FormatLinking, false); }
bool StoreSyntaxSettings::transparentPicture() const {
  return store_.getBool(Setting::TransparentBackgroundDI, false);
}
bool StoreSyntaxSettings::stretchPicture() const { return store_.getBool(Setting::StretchDI, false); }
int StoreSyntaxSettings::listTabWidth() const { return store_.getInt(Setting::ListBox_TabWidth, 4); }
const CodePage& SyntaxSettings::codePage() const { return CodePage::standard(); }
// Decides how the bytes of the database and the language file become display text, since
// toDisplay() goes through it.
const CodePage& StoreSyntaxSettings::codePage() const { return CodePage::ofSettings(store_); }

// Builds both widgets itself and hands them to the main constructor. The widgets and this object
// get the same parent, which deletes them if it is not null.
SyntaxPanels::SyntaxPanels(syntax::ReferenceDatabase& db, std::string programDir, QWidget* parent)
    : SyntaxPanels(db, std::move(programDir), new SyntaxPanel(parent), new CommentPanel(parent),
                   parent) {}

// Takes widgets that were built elsewhere. The loader is constructed from db_, programDir_ and
// this object as the receiver of its reports, so db_ and programDir_ must be declared before
// loader_ in the class: members are initialised in declaration order.
SyntaxPanels::SyntaxPanels(syntax::ReferenceDatabase& db, std::string programDir,
                           SyntaxPanel* syntaxPanel, CommentPanel* commentPanel, QObject* parent)
    : QObject(parent),
      db_(db),
      programDir_(std::move(programDir)),
      loader_(db_, programDir_, *this),
      syntax_(syntaxPanel),
      comment_(commentPanel) {
  setObjectName("SyntaxPanels");
  wire();
}

void SyntaxPanels::wire() {
  // The options halves stay as the panel was built until a full load decides (a fast
  // load leaves them alone).
  connect(syntax_, &SyntaxPanel::itemClicked, this,
          [this](int k, int r) { itemClick(static_cast<Kind>(k), r); });
  connect(syntax_, &SyntaxPanel::itemActivated, this,
          [this](int k, int r) { itemDoubleClick(static_cast<Kind>(k), r); });
  connect(syntax_, &SyntaxPanel::optionClicked, this,
          [this](int k, int r) { optionClick(static_cast<Kind>(k), r); });
  connect(syntax_, &SyntaxPanel::optionActivated, this,
          [this](int k, int r) { optionDoubleClick(static_cast<Kind>(k), r); });
  connect(syntax_, &SyntaxPanel::formatClicked, this, [this](int f, int r) { formatClick(f, r); });
  connect(syntax_, &SyntaxPanel::formatActivated, this,
          [this](int f, int r) { formatDoubleClick(f, r); });
  // The formats menu can be used while the syntax panel is hidden, so the panel is brought up
  // before an entry switches to a page in it.
  connect(syntax_, &SyntaxPanel::formatMenuOpening, this, [this] {
    if (host_) host_->setSyntaxPanelShown(true);
  });
  connect(comment_->previousButton(), &QToolButton::clicked, this, &SyntaxPanels::previousPicture);
  connect(comment_->nextButton(), &QToolButton::clicked, this, &SyntaxPanels::nextPicture);
  connect(comment_->stopButton(), &QToolButton::clicked, this, &SyntaxPanels::stopSearch);
  // Starts with the default settings, so the picture actions and the tab width have defined values
  // before the owner supplies its own.
  setSettings(nullptr);
}

// The destructor can run while searchSelection() is still on the call stack, because the search
// lets events run. That call holds its own reference to the alive flag and learns here that the
// members are gone.
SyntaxPanels::~SyntaxPanels() {
  *alive_ = false;
  stopRequested_ = true;
}

// Keeps the pointer, not a copy: the settings object must outlive its use here or be replaced,
// with null for the defaults. The picture actions and the tab width are copied only in this call,
// so it must be repeated when those settings change; the others are read when needed.
void SyntaxPanels::setSettings(const SyntaxSettings* settings) {
  settings_ = settings;
  const SyntaxSettings& s = this->settings();
  comment_->transparentAction()->setChecked(s.transparentPicture());
  comment_->stretchAction()->setChecked(s.stretchPicture());
  syntax_->setTabWidth(s.listTabWidth());
}

const SyntaxSettings& SyntaxPanels::settings() const {
  return settings_ ? *settings_ : defaultSettings();
}

const CodePage& SyntaxPanels::codePage() const { return settings().codePage(); }

QString SyntaxPanels::toDisplay(const std::string& bytes) const {
  return QString::fromStdString(codePage().toUtf8(bytes));
}

QWidget* SyntaxPanels::parentWidget() const { return syntax_->window(); }

void SyntaxPanels::setLoaderTexts(syntax::LoaderTexts texts) { loader_.setTexts(std::move(texts)); }

void SyntaxPanels::applyLanguage(const LanguageFile& language) {
  // The texts are decoded with the code page of the settings in force now, so the settings must be
  // set before the language is applied.
  applyTexts([&language, this](const char* section, const char* key, const QString& def) {
    return toDisplay(language.text(section, key, def.toStdString()));
  });
  // The loader's texts stay as bytes. What it reports comes back through logLine(), listCount() or
  // errorBox() and is converted there, so converting here would do it twice.
  syntax::LoaderTexts texts;
  texts.countLabel = language.textSlot("Text1");
  texts.fileNotFound = language.messageTemplate(Message::Message3);
  texts.restart = language.messageTemplate(Message::Message3_1);
  setLoaderTexts(std::move(texts));
}

void SyntaxPanels::applyTexts(const TextLookup& t) {
  syntax_->setHeadingText(t("Captions", "SyntaxCaption", "SYNTAX"));
  syntax_->setPageTexts(t("Page_Script", "Caption", "Script"),
                        t("Page_Script", "Triggers_Page_Caption", "Triggers"),
                        t("Page_Script", "Receivers_Page_Caption", "Receivers"),
                        t("Page_Script", "Instructions_Page_Caption", "Instructions"),
                        t("Page_Formats", "Caption", "Formats"),
                        t("Page_Library", "Caption1", "Library"),
                        t("Page_Formats", "Button1", "Open Format..."));
  comment_->setTexts(t("ToolBar2", "Hint1", "Go to mentioned formats..."),
                     t("ToolBar2", "Hint2", "Stop search"), t("ToolBar2", "Hint3", "Next image"),
                     t("ToolBar2", "Hint4", "Previous image"),
                     t("DIMenu", "1", "Transparent background"), t("DIMenu", "2", "Stretch image"));
  comment_->setWindowTitle(t("Captions", "DescriptionWindow", "Descriptions"));
}

// ---- loading ------------------------------------------------------------------------

void SyntaxPanels::load(bool sort, bool fast, bool startup) {
  // A load that is asked for while another one runs is dropped, not queued.
  if (loading_) return;
  loading_ = true;
  startup_ = startup;
  // Row numbers from the old database mean nothing in the new one. With -1 remembered, the first
  // click on any row, row 0 too, counts as a change and fills the options list again.
  rememberedSelection_.fill(-1);
  ownOptionCount_.fill(0);
  loader_.loadSyntax(sort, fast);
  // Must come before loading_ is cleared: from then on logLine() writes straight to the text box,
  // and new lines would overtake those still waiting.
  flushLog();
  startup_ = false;
  loading_ = false;
  // A running search compares this count with the one it started with to see that the panel's text
  // has been replaced.
  ++loadsDone_;
  emit loadFinished();
}

void SyntaxPanels::reload(bool sort, bool fast) {
  if (loading_) return;
  // The search works on its own copy of the database; it is told to stop, and its
  // results will not overwrite the log of this load.
  if (searching_) stopRequested_ = true;
  // Taken before the panel is forced open below, so the earlier state can be restored at the end.
  const bool commentWasShown = host_ ? host_->commentPanelShown() : comment_->isVisible();
  if (host_) {
    host_->setSyntaxPanelShown(true);
    host_->setCommentPanelShown(true);
  }
  // The lists are hidden and the panel disabled while they are refilled, so no click can ask for a
  // row of a half loaded database.
  syntax_->pages()->hide();
  comment_->clearText();
  syntax_->setEnabled(false);
  // With startup false, section(), status() and processEvents() do nothing, so those reports run
  // no events during a reload.
  load(sort, fast, false);
  syntax_->setEnabled(true);
  syntax_->pages()->show();
  // The comment panel holds the load's log. It is closed again only if it was closed before and
  // the log has no warning or error to read.
  if (!commentWasShown && db_.warningCount == 0 && db_.errorCount == 0 && host_)
    host_->setCommentPanelShown(false);
}

void SyntaxPanels::pumpEvents(bool force) {
  // Without force, events run only when the pump says it is time, which keeps frequent callers
  // such as status() from slowing the work down. The log is flushed first so the repaint shows it.
  if (!force && !pump_.due()) return;
  flushLog();
  pump_.run();
}

// A load writes thousands of log lines; they go into the text box in batches (at the
// end of the load and whenever events run), not one repaint each.
void SyntaxPanels::logLine(const std::string& line) {
  if (loading_)
    pendingLog_ << toDisplay(line);
  else
    comment_->appendLine(toDisplay(line));
}

void SyntaxPanels::flushLog() {
  if (pendingLog_.isEmpty()) return;
  comment_->appendLine(pendingLog_.join('\n'));
  pendingLog_.clear();
}

void SyntaxPanels::section(const std::string& text) {
  if (!startup_) return;
  emit loadSection(toDisplay(text));
  // A new section is forced onto the screen, while the status texts within it may be skipped
  // between two pump runs.
  pumpEvents(true);
}

void SyntaxPanels::status(const std::string& text) {
  if (!startup_) return;
  emit loadStatus(toDisplay(text));
  pumpEvents(false);
}

void SyntaxPanels::processEvents() {
  if (startup_) pumpEvents(false);
}

void SyntaxPanels::picturesCleared() {
  // resetPictures() empties the picture state but leaves the image box itself visible, so it is
  // hidden separately.
  resetPictures();
  comment_->setImageBoxShown(false);
}

void SyntaxPanels::databaseInfo(const std::string& version, const std::string& date,
                                const std::string& language) {
  emit aboutRowsChanged(toDisplay(version), toDisplay(date), toDisplay(language));
}

void SyntaxPanels::listLoaded(syntax::ListId list, const syntax::LineList& lines) {
  // List ids run through the item lists, then the options lists, then the formats, which count
  // from 1. With kKindCount at 3, id 4 is the options list of kind 1 and id 6 gives 6 - 6 + 1,
  // format 1. headingOf() must use the same split.
  SyntaxList* box = nullptr;
  if (list < syntax::kKindCount)
    box = syntax_->itemList(list);
  else if (list < 2 * syntax::kKindCount)
    box = syntax_->optionsList(list - syntax::kKindCount);
  else
    box = syntax_->formatList(list - 2 * syntax::kKindCount + 1);
  // The lines are shared with the loader, and each is turned into text only when shown.
  const CodePage* page = &codePage();
  // The function keeps a pointer to the code page, so that object must live as long as the list
  // shows these lines. A later change of code page reaches the list only with the next load.
  box->setLines(lines, [page](std::string_view line) { return QString::fromStdString(page->toUtf8(line)); });
}

static ListHeading* headingOf(SyntaxPanel* p, syntax::ListId list) {
  if (list < syntax::kKindCount) return p->itemHeading(list);
  if (list < 2 * syntax::kKindCount) return p->optionsHeading(list - syntax::kKindCount);
  return p->formatHeading(list - 2 * syntax::kKindCount + 1);
}

void SyntaxPanels::listCount(syntax::ListId list, const std::string& text) {
  headingOf(syntax_, list)->setCountText(toDisplay(text));
}

void SyntaxPanels::listTitle(syntax::ListId list, const std::string& text) {
  headingOf(syntax_, list)->setCaption(toDisplay(text));
}

void SyntaxPanels::kindOptions(Kind kind, bool present) {
  syntax_->setOptionsShown(kindIndex(kind), present);
}

void SyntaxPanels::formatLoaded(int f, bool present, const std::string& title) {
  // The tab text is set only for a format that is present; a hidden page keeps its former text.
  syntax_->setFormatPageVisible(f, present);
  if (present) syntax_->setFormatTabText(f, toDisplay(title));
}

void SyntaxPanels::formatsCleared() { syntax_->clearFormatMenu(); }

void SyntaxPanels::formatListed(const syntax::FormatMenuItem& item) {
  syntax_->addFormatMenuItem(toDisplay(item.caption), item.page);
}

void SyntaxPanels::errorBox(const std::string& text) {
  const QString title = host_ ? host_->messageTitle() : parentWidget()->windowTitle();
  // Puts the waiting log lines into the text box first, so the lines that led to the error can be
  // read behind the message.
  flushLog();
  emit errorBoxShowing(true);
  message(parentWidget(), toDisplay(text), title, MsgIcon::Error);
  emit errorBoxShowing(false);
}

void SyntaxPanels::beep() { QApplication::beep(); }

void SyntaxPanels::insertListChanged() { emit insertListRebuilt(); }

// ---- selection handlers ----------------------------------------------------------------

std::string SyntaxPanels::valueOr(const std::string& key, const std::string& fallback) const {
  // An empty value counts as missing, so a key that is stored without text also gives the
  // fallback.
  std::string v = db_.value(key);
  return v.empty() ? fallback : v;
}

std::string SyntaxPanels::notFound(const std::string& key) const {
  return "INFORMATION NOT FOUND, PARAMETER <" + key + ">";
}

// Shows the item's text and, when another item was selected, refills the options list with the
// item's own options followed by those common to the kind.
void SyntaxPanels::itemClick(Kind kind, int n) {
  const std::string word = syntax::kindWord(kind);
  const std::string key = word + std::to_string(n);
  showDescription(valueOr(word + "_Caption", word + "_Caption"), valueOr(key, notFound(key)), key);

  int& remembered = rememberedSelection_[kindIndex(kind)];
  // A repeated click on the same item shows its description again but leaves the options list, and
  // the selection in it, alone.
  if (n != remembered && upperAscii(db_.value(word + "_IsOptions")) == "YES") {
    const syntax::ListId options = syntax::optionsList(kind);
    loader_.fillSyntaxList(key + "_Option", options, true, false);
    // Measured between the two fills, so it counts only the item's own options. optionClick() and
    // optionDoubleClick() use it as the border between own and common rows.
    const int own = static_cast<int>(db_.lists[options].size());
    int first = 0;
    // A value that is not a number gives 0, so every item gets the common options. With the value
    // 5, items 0 to 4 show only their own and items from 5 on show both.
    if (!syntax::isDigitsOnly(db_.value(word + "_1stItemForCommonOptions"), &first)) first = 0;
    if (n >= first) loader_.fillSyntaxList(word + "_CommonOption", options, false, false);
    ownOptionCount_[kindIndex(kind)] = own;
    listTitle(options, db_.value(key + "_Option_Caption"));
  }
  // Stored also for kinds without options. It must come after the comparison above, since
  // remembered refers to the array element itself.
  remembered = n;
}

void SyntaxPanels::optionClick(Kind kind, int j) {
  const std::string word = syntax::kindWord(kind);
  const int n = syntax_->itemList(kindIndex(kind))->currentRow();
  const int k = ownOptionCount_[kindIndex(kind)];
  // Rows below k belong to the selected item, later ones to the common options, which are numbered
  // from 0 again. With k = 3, row 2 of item 7 reads the key ending in 7_Option2, and row 4 reads
  // _CommonOption1.
  if (j < k) {
    const std::string item = word + std::to_string(n);
    const std::string captionKey = item + "_Option_Caption";
    const std::string key = item + "_Option" + std::to_string(j);
    showDescription(valueOr(captionKey, notFound(captionKey)), valueOr(key, notFound(key)), key);
  } else {
    const std::string captionKey = word + "_CommonOption_Caption";
    const std::string key = word + "_CommonOption" + std::to_string(j - k);
    showDescription(valueOr(captionKey, notFound(captionKey)), valueOr(key, notFound(key)), key);
  }
}

void SyntaxPanels::formatClick(int f, int m) {
  const std::string prefix = "Format" + std::to_string(f);
  const std::string key = prefix + "_" + std::to_string(m);
  showDescription(valueOr(prefix + "_Caption", prefix + "_Caption"), valueOr(key, notFound(key)), key);
}

void SyntaxPanels::itemDoubleClick(Kind kind, int n) {
  if (n < 0) return;
  // The rule may take over the double click by returning true; then nothing is inserted. It is
  // asked before the editor is checked, so it also works with no editor set.
  if (flagsRule_ && flagsRule_(kind, n)) return;
  if (!editor_) return;
  insertSyntax(db_.value(syntax::kindWord(kind) + std::to_string(n)), editor_->selStart());
}

void SyntaxPanels::optionDoubleClick(Kind kind, int j) {
  if (j < 0 || !editor_) return;
  const std::string word = syntax::kindWord(kind);
  const int n = syntax_->itemList(kindIndex(kind))->currentRow();
  const int k = ownOptionCount_[kindIndex(kind)];
  // Must split the rows as optionClick() does, or the inserted text would differ from the
  // description shown.
  const std::string key = j < k ? word + std::to_string(n) + "_Option" + std::to_string(j)
                                : word + "_CommonOption" + std::to_string(j - k);
  insertSyntax(db_.value(key), editor_->selStart());
}

void SyntaxPanels::formatDoubleClick(int f, int m) {
  if (m < 0 || !editor_) return;
  insertSyntax(db_.value("Format" + std::to_string(f) + "_" + std::to_string(m)), editor_->selStart());
}

// ---- insertion -----------------------------------------------------------------------

void SyntaxPanels::insertSyntax(const std::string& text, long start, long caret) {
  if (!editor_) return;
  // Replacing text and moving the selection can scroll the editor, so the first visible line is
  // remembered and put back after both.
  const int top = editor_->topLine();
  const std::string whole = editor_->text();
  const syntax::Selection current{editor_->selStart(), editor_->selEnd()};
  const syntax::InsertResult r =
      syntax::insertSyntax(whole, current, text, start, caret, settings().smartCaret());
  // One undoable step: the replacement, then the caret placement.
  editor_->beginCompoundEdit();
  editor_->setSelection(static_cast<int>(r.replaceFrom), static_cast<int>(r.replaceTo));
  editor_->replaceSelection(r.replacement);
  editor_->endCompoundEdit();
  // These positions refer to the text after the replacement, so they may be set only once it is
  // done.
  editor_->setSelection(static_cast<int>(r.selection.start), static_cast<int>(r.selection.end));
  editor_->setTopLine(top);
  editor_->setFocus();
}

void SyntaxPanels::findNextArgument() {
  if (!editor_) return;
  const syntax::Selection sel =
      syntax::nextArgumentCommand(editor_->text(), {editor_->selStart(), editor_->selEnd()});
  editor_->setSelection(static_cast<int>(sel.start), static_cast<int>(sel.end));
  editor_->ensureCaretVisible();
}

// ---- descriptions and pictures ---------------------------------------------------------

void SyntaxPanels::showDescription(const std::string& title, const std::string& text,
                                   const std::string& key) {
  syntax::DescriptionOptions opt;
  opt.withPictures = true;
  opt.illustrating = settings().illustrating();
  opt.formatLinking = settings().formatLinking();
  opt.searchRunning = searching_;
  const syntax::Description d = syntax::composeDescription(db_, key, opt);
  // The heading line is built from the title and the value, for example ">> {Title} (value)", and
  // unescape() runs over the heading and the description together.
  comment_->setText(toDisplay(unescape(">> {" + title + "} (" + text + ")\r\n" + d.text)));

  // Must come before the links and pictures of this entry are stored: it clears the link menu and
  // imageEntries_, and switches the buttons off.
  resetPictures();
  QMenu* links = comment_->formatLinksMenu();
  for (const syntax::FormatMenuItem& item : d.formatLinks) {
    // Qt takes a single & in a menu text as the shortcut mark, so it is doubled: "A && B" in the
    // menu shows as "A & B".
    QAction* a = links->addAction(toDisplay(item.caption).replace('&', "&&"));
    // Copied because the item belongs to the local description, while the menu entry is chosen
    // long after this method has returned.
    const int page = item.page;
    connect(a, &QAction::triggered, syntax_, [this, page] {
      if (host_) host_->setSyntaxPanelShown(true);
      syntax_->showFormatPage(page);
    });
  }
  // When links were left out, a disabled entry at the end of the menu says so; it cannot be
  // chosen.
  if (d.formatLinksLeftOut > 0)
    links->addAction(toDisplay(syntax::formatLinksCutNote(d.formatLinksLeftOut)).replace('&', "&&"))
        ->setEnabled(false);
  comment_->formatLinksButton()->setEnabled(!d.formatLinks.empty());

  imageEntries_ = d.imageEntries;
  if (imageEntries_.empty()) {
    comment_->setImageBoxShown(false);
    return;
  }
  comment_->setImageBoxShown(true);
  comment_->nextButton()->setEnabled(imageEntries_.size() >= 2);
  // Counts from 1, with 0 for no picture, so picture n is imageEntries_[n - 1].
  currentPicture_ = 1;
  showImage(imageEntries_[0], true);
}

void SyntaxPanels::resetPictures() {
  currentPicture_ = 0;
  comment_->formatLinksMenu()->clear();
  imageEntries_.clear();
  comment_->previousButton()->setEnabled(false);
  comment_->nextButton()->setEnabled(false);
  comment_->formatLinksButton()->setEnabled(false);
  comment_->hidePicture();
  comment_->setImageCaption(QString());
}

void SyntaxPanels::showImage(const std::string& entry, bool first) {
  if (lod::isArchivePictureEntry(entry)) {
    if (!lod_) {
      // An archive reader is created only when the first archive picture is shown and none was
      // supplied. It is kept for later pictures.
      if (!ownLod_) ownLod_ = std::make_unique<lod::TLOD>();
      lod_ = ownLod_.get();
    }
    const lod::ArchivePicture pic = lod::loadArchivePicture(entry, gameDir_, *lod_);
    QImage image;
    // The archive picture is decoded from memory. There are two ways to fail: the loader reports a
    // problem, which becomes the caption, or its bytes do not decode as BMP, which gives the "not
    // found" text with the temporary name.
    if (pic.ok && image.loadFromData(reinterpret_cast<const uchar*>(pic.bmp.data()),
                                     static_cast<int>(pic.bmp.size()), "BMP")) {
      comment_->showPicture(image, toDisplay(pic.hint).replace("\r\n", "\n"));
      comment_->setImageCaption(QString());
    } else {
      comment_->hidePicture();
      comment_->setImageCaption(
          toDisplay(pic.ok ? "Path \"" + lod::archivePictureTempName() + "\" not found." : pic.problem));
    }
    return;
  }
  const syntax::PictureSource src = syntax::classifyPicture(entry);
  std::string path;
  if (src.type == syntax::PictureSource::GameFile) {
    const bool known = first ? (!gameDir_.empty() && gameDir_ != "?") : !gameDir_.empty();
    // gameDir_ and the rest are joined without adding a separator, so one of them must bring it.
    // With no game directory known, the entry itself is used as the path.
    path = known ? gameDir_ + toSlashes(src.rest) : toSlashes(entry);
  } else {
    path = joinPath(programDir_ + "/SYNTAX", toSlashes(entry));
  }
  // The resolved path is used for loading and for the picture's hint; the failure caption names
  // the path as it was asked for.
  const std::string found = resolveCase(path);
  QImage image;
  // A file that exists but cannot be decoded counts as missing: there is nothing to show.
  if (pathExists(found) && !isDirectory(found) && image.load(QString::fromStdString(found))) {
    comment_->showPicture(image, QString::fromStdString(found));
  } else {
    comment_->hidePicture();
    comment_->setImageCaption(toDisplay("Path \"" + path + "\" not found."));
  }
}

void SyntaxPanels::nextPicture() {
  const int n = currentPicture_;
  // Since n counts from 1, imageEntries_[n] is the following picture. With three pictures and n =
  // 1, index 1 is shown, the position becomes 2 and the next button stays on; one more step
  // reaches 3 and switches it off.
  if (n < 1 || n >= static_cast<int>(imageEntries_.size())) return;
  comment_->hidePicture();
  showImage(imageEntries_[n], false);
  currentPicture_ = n + 1;
  comment_->nextButton()->setEnabled(currentPicture_ < static_cast<int>(imageEntries_.size()));
  comment_->previousButton()->setEnabled(true);
}

void SyntaxPanels::previousPicture() {
  const int n = currentPicture_;
  if (n < 2 || n > static_cast<int>(imageEntries_.size())) return;
  comment_->hidePicture();
  // The picture before number n has index n - 2: from picture 3 index 1 is shown, the position
  // becomes 2 and the previous button stays on; from 2 it is index 0 and the button goes off.
  showImage(imageEntries_[n - 2], false);
  currentPicture_ = n - 1;
  comment_->previousButton()->setEnabled(currentPicture_ >= 2);
  comment_->nextButton()->setEnabled(true);
}

// Answers from the menu action, which can differ from the stored setting once the user has toggled
// it.
bool SyntaxPanels::transparentChecked() const { return comment_->transparentAction()->isChecked(); }
bool SyntaxPanels::stretchChecked() const { return comment_->stretchAction()->isChecked(); }

// ---- syntax search -------------------------------------------------------------------

void SyntaxPanels::showCommentPanel() {
  if (host_) host_->setCommentPanelShown(true);
}

void SyntaxPanels::searchSelection() {
  if (searching_ || loading_ || !editor_) return;
  // Sent before the selection is looked at, so an empty selection gives a true directly followed
  // by a false, and listeners always get the pair.
  emit searchRunningChanged(true);
  const std::string selection = editor_->selectedText();
  if (selection.empty()) {
    emit searchRunningChanged(false);
    return;
  }
  // Set before any event can run, so a second search started from the event loop returns at the
  // check above.
  searching_ = true;
  showCommentPanel();
  comment_->stopButton()->setEnabled(true);
  // Clears a stop request left from earlier, which would end this search at its first check.
  stopRequested_ = false;
  // The results replace the previous description, its picture and picture buttons too.
  resetPictures();
  comment_->setImageBoxShown(false);
  comment_->clearText();
  comment_->appendLine(toDisplay(" >> Search object: \"" + selection + "\""));
  comment_->appendLine(toDisplay(" >> Search results:"));

  // The search reads a copy: while it lets events run, a click in the syntax panel may
  // store list defaults and a reload may replace the database.
  const syntax::ReferenceDatabase snapshot = db_;
  // If a reload finishes during the search, the count no longer matches: with 2 here and 3 later,
  // further results and the closing line are dropped, so the log of the load stays readable.
  const int loadsBefore = loadsDone_;
  pump_.force();
  // A local share of the flag, which outlives this object if events destroy it during the search.
  const std::shared_ptr<bool> alive = alive_;
  const syntax::SearchResult result = syntax::streamSyntaxSearch(
      snapshot, selection,
      [this, alive] {
        pumpEvents(false);
        // The flag is tested first because stopRequested_ is a member and may be read only while
        // the object exists.
        return *alive && !stopRequested_;
      },
      [this, loadsBefore](std::string_view piece) {
        // Shown as found; a reload meanwhile owns the panel.
        if (loadsDone_ == loadsBefore) comment_->appendLine(toDisplay(std::string(piece)));
      });
  // Nothing below may run once the object is gone, as all of it uses members or emits signals.
  if (!*alive) return;
  if (loadsDone_ == loadsBefore)
    comment_->appendLine(toDisplay(result.stopped ? " >> Search stoped." : " >> Search finished."));

  // Done also when a reload took over the panel, or no further search could start.
  searching_ = false;
  comment_->stopButton()->setEnabled(false);
  stopRequested_ = false;
  emit searchRunningChanged(false);
}

}  // namespace klq::ui
