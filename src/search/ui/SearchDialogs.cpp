/*
 * Runs search and replace in the script editor through two non-modal dialogs, with the editor's
 * selection serving both as the range to search and as the occurrence found. TSRForm::btnOKClick
 * searches; in replace mode the form hides and hands the occurrence to TCRForm::offer. There, Yes
 * and Next select what is left of the range and return through continueOrEnd to btnOKClick, which
 * knows such a repeat by the hidden form. The range lives in TCRForm, so replace mode needs that
 * dialog. Each applyLanguage also lays out its dialog and belongs before the first showing.
 */
#include "search/ui/SearchDialogs.h"
#include "platform/ui/QtText.h"

#include "editor/CodePage.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "platform/ui/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace klq::search {

using klq::ui::bytesOf;
using klq::ui::textOf;

namespace {

// Keeps a dialog above the main window (a top-level window of its own).
void stayAbove(QWidget* dialog, QWidget* mainWindow) {
  if (!mainWindow) return;
  QWidget* top = mainWindow->window();
  // windowHandle() is null until a widget has its native window; asking for winId() creates it, so
  // both handles exist below even before the first show.
  if (!top->windowHandle() || !dialog->windowHandle()) {
    top->winId();
    dialog->winId();
  }
  dialog->windowHandle()->setTransientParent(top->windowHandle());
}


// A text of the code page (language and INI files) for the window.
QString fromPage(const klq::CodePage& page, const std::string& bytes) { return textOf(page.toUtf8(bytes)); }

// The box's text in the code page; nullopt when the page cannot hold it (then it cannot
// stand in the text either).
std::optional<std::string> toPage(const klq::CodePage& page, const QString& text) {
  std::string out;
  if (!page.fromUtf8(text.toUtf8().toStdString(), out)) return std::nullopt;
  return out;
}

// A length in the editor's characters (each line break two: the boxes hold none).
int charCount(const QString& s) { return int(s.toUcs4().size()); }

}  // namespace

// ======================================================================================
// TSRForm
// ======================================================================================

TSRForm::TSRForm(const SearchHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName("TSRForm");
  setModal(false);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(380, 145);

  auto combo = [this](const char* name) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setDuplicatesEnabled(true);
    // No completion from the history: it would search for more than was typed, and its
    // inline part would take the first Enter. The history stays a drop-down list.
    c->setCompleter(nullptr);
    return c;
  };
  // The labels and both combo boxes get no geometry here; layoutBoxes() places them, since their
  // positions depend on the width of the translated labels.
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  cbSearchText = combo("cbSearchText");
  cbReplaceText = combo("cbReplaceText");
  Label1->setBuddy(cbSearchText);
  Label2->setBuddy(cbReplaceText);

  gbSearchOptions = new QGroupBox(this);
  gbSearchOptions->setObjectName("gbSearchOptions");
  gbSearchOptions->setGeometry(8, 58, 180, 80);
  auto check = [](QWidget* parent, const char* name, int y) {
    auto* c = new QCheckBox(parent);
    c->setObjectName(name);
    c->setGeometry(8, y, 166, 20);
    return c;
  };
  cbSearchCaseSensitive = check(gbSearchOptions, "cbSearchCaseSensitive", 16);
  cbSearchWholeWords = check(gbSearchOptions, "cbSearchWholeWords", 36);
  cbSearchSelectedOnly = check(gbSearchOptions, "cbSearchSelectedOnly", 56);

  rgSearchDirection = new QGroupBox(this);
  rgSearchDirection->setObjectName("rgSearchDirection");
  rgSearchDirection->setGeometry(192, 58, 180, 50);
  rbForward = new QRadioButton(rgSearchDirection);
  rbForward->setObjectName("rbForward");
  rbForward->setGeometry(8, 20, 80, 20);
  rbBackward = new QRadioButton(rgSearchDirection);
  rbBackward->setObjectName("rbBackward");
  rbBackward->setGeometry(92, 20, 84, 20);
  auto* directions = new QButtonGroup(this);
  directions->addButton(rbForward, 0);
  directions->addButton(rbBackward, 1);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setGeometry(214, 114, 75, 23);
  btnOK->setDefault(true);
  btnOK->setAutoDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setGeometry(297, 114, 75, 23);
  // Otherwise Cancel would take over the Enter key from OK while it has the focus.
  btnCancel->setAutoDefault(false);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // Only hides the form: its texts, options and histories stay for the next showing.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::hide);
  setWindowTitle(QStringLiteral("Replace..."));
}

// The texts come from the language file in the editor's code page. They must be set before
// layoutBoxes(), which measures them; the direction goes back to forward with each call.
void TSRForm::applyLanguage(const klq::LanguageFile& language) {
  const klq::CodePage& page = host_.editor->codePage();
  auto text = [&](const char* key) { return fromPage(page, language.text("SearchReplace", key)); };
  Label1->setText(text("Label1"));
  Label2->setText(text("Label2"));
  gbSearchOptions->setTitle(" " + text("gbSearchOptions") + " ");
  rgSearchDirection->setTitle(" " + text("rgSearchDirection") + " ");
  cbSearchCaseSensitive->setText(text("cbSearchCaseSensitive"));
  cbSearchWholeWords->setText(text("cbSearchWholeWords"));
  cbSearchSelectedOnly->setText(text("cbSearchSelectedOnly"));
  rbForward->setText(text("rbForward"));
  rbBackward->setText(text("rbBackward"));
  rbForward->setChecked(true);
  layoutBoxes();
}

// Sizes are settled from the inside out: check boxes and radio buttons by their size hints, then
// the two groups, the window, and last the buttons and combo boxes that hang on the window's right
// edge.
void TSRForm::layoutBoxes() {
  // The option boxes and buttons take the room their texts need; the window widens with
  // them (never narrower than its design).
  int checkWidth = 0;
  for (QCheckBox* c : {cbSearchCaseSensitive, cbSearchWholeWords, cbSearchSelectedOnly}) {
    checkWidth = std::max(checkWidth, c->sizeHint().width());
  }
  for (QCheckBox* c : {cbSearchCaseSensitive, cbSearchWholeWords, cbSearchSelectedOnly})
    c->setGeometry(8, c->y(), checkWidth, 20);
  gbSearchOptions->setGeometry(8, 58, std::max({180, checkWidth + 16, gbSearchOptions->sizeHint().width()}), 80);
  const int forward = std::max(80, rbForward->sizeHint().width());
  const int backward = std::max(84, rbBackward->sizeHint().width());
  rbForward->setGeometry(8, 20, forward, 20);
  rbBackward->setGeometry(8 + forward + 4, 20, backward, 20);
  const int directionLeft = gbSearchOptions->geometry().right() + 5;
  rgSearchDirection->setGeometry(directionLeft, 58,
                                 std::max({180, 8 + forward + 4 + backward + 8, rgSearchDirection->sizeHint().width()}),
                                 50);
  const int buttonWidth = std::max({75, btnOK->sizeHint().width(), btnCancel->sizeHint().width()});
  const int windowWidth = std::max(380, rgSearchDirection->geometry().right() + 9);
  setFixedSize(windowWidth, 145);
  btnCancel->setGeometry(windowWidth - 8 - buttonWidth, 114, buttonWidth, 23);
  btnOK->setGeometry(btnCancel->x() - 8 - buttonWidth, 114, buttonWidth, 23);

  // The boxes start 12 pixels right of the wider label and end 12 pixels before the edge.
  const int labelWidth = std::max(Label1->sizeHint().width(), Label2->sizeHint().width());
  Label1->setGeometry(8, 10, labelWidth, 20);
  Label2->setGeometry(8, 34, labelWidth, 20);
  // A label 60 pixels wide puts the boxes at 80, and in a window of 380 they are 380 - 12 - 80 =
  // 288 wide. width() is already the new one, as setFixedSize() ran above.
  const int left = 8 + labelWidth + 12;
  cbSearchText->setGeometry(left, 8, width() - 12 - left, 22);
  cbReplaceText->setGeometry(left, 8 + 22 + 2, width() - 12 - left, 22);
}

QString TSRForm::captionFromIni(bool replace) const {
  const klq::IniFile ini(klq::resolveCase(klq::joinPath(host_.programDir().toStdString(), "KLQ_SE.ini")));
  const std::string caption =
      replace ? ini.readString("ToolBar1", "Hint11", "Replace...") : ini.readString("ToolBar1", "Hint4", "Search...");
  return fromPage(host_.editor->codePage(), caption);
}

// The place to return to when a search finds nothing: searchOK() uses it, and so does TCRForm when
// a replacement used up the range.
void TSRForm::rememberCaret() {
  savedCaret_ = host_.editor->selStart();
  savedTopLine_ = host_.editor->topLine();
}

// replaceMode_ has to be set before the call, as it picks the caption and the visible controls.
// The caret and top line are noted first, before a search moves them.
void TSRForm::showDialog() {
  klq::ui::ScriptEditor& ed = *host_.editor;
  rememberCaret();
  setWindowTitle(captionFromIni(replaceMode_));
  if (replaceMode_) {
    const bool selection = ed.hasSelection();
    cbSearchSelectedOnly->setEnabled(selection);
    cbSearchSelectedOnly->setChecked(selection);
    cbSearchSelectedOnly->setVisible(true);
    cbReplaceText->setVisible(true);
    Label2->setVisible(true);
    if (confirm_) confirm_->savedTopLine = ed.topLine();
  } else {
    cbSearchSelectedOnly->setChecked(true);
    cbSearchSelectedOnly->setVisible(false);
    cbReplaceText->setVisible(false);
    Label2->setVisible(false);
    cbReplaceText->setEditText(QString());
  }
  stayAbove(this, host_.mainWindow);
  show();
  raise();
  activateWindow();
  cbSearchText->setFocus();
  cbSearchText->lineEdit()->selectAll();
}

QString TSRForm::searchText() const { return cbSearchText->currentText(); }
QString TSRForm::replaceText() const { return cbReplaceText->currentText(); }

// The two scope flags are set whatever the check box says, because the range comes from the
// editor's selection and searchOptions() ignores them. Match case and backwards together give 8 +
// 16 + 1 + 4 = 29.
TSynSearchOptions TSRForm::optionSet() const {
  TSynSearchOptions set = ssoEntireScope | ssoSelectedOnly;
  if (cbSearchCaseSensitive->isChecked()) set |= ssoMatchCase;
  if (cbSearchWholeWords->isChecked()) set |= ssoWholeWord;
  if (rbBackward->isChecked()) set |= ssoBackwards;
  return set;
}

// Rebuilds the drop-down list from the history. The text is copied first because clear() empties
// the edit line too, and is put back at the end; the blocker keeps the box's signals quiet
// meanwhile.
void TSRForm::useHistory(QComboBox* box, SearchHistory& history) {
  const QString text = box->currentText();
  history.use(text.toStdString());
  QSignalBlocker block(box);
  box->clear();
  for (const std::string& item : history.items()) box->addItem(QString::fromStdString(item));
  box->setCurrentIndex(0);
  box->setEditText(text);
}

// The template is turned into UTF-8 before the argument goes in, so a search text the code page
// cannot hold can still be shown. The main window is the parent, as the callers have hidden their
// dialogs by then.
void TSRForm::showMessage(klq::Message message, const QString& argument) {
  const klq::CodePage& page = host_.editor->codePage();
  const std::string tmpl = page.toUtf8(host_.language().messageTemplate(message));
  const std::string text = klq::formatTemplate(tmpl, {bytesOf(argument)});
  klq::ui::message(host_.mainWindow, textOf(text), windowTitle(),
                   klq::ui::MsgIcon::Information);
}

void TSRForm::focusEditor() {
  if (host_.mainWindow) host_.mainWindow->activateWindow();
  host_.editor->setFocus();
}

// Runs for the OK button and, with the form hidden, for each further step of a replace run from
// TCRForm::continueOrEnd().
void TSRForm::btnOKClick() {
  if (searchText().isEmpty()) {
    QApplication::beep();
    return;
  }
  // A text the code page cannot hold cannot stand in the script: it is not found.
  const std::string pattern = toPage(host_.editor->codePage(), searchText()).value_or(std::string());
  // A text the page cannot hold arrives here as an empty pattern, which find() never matches, so
  // both branches end as not found.
  if (replaceMode_)
    replaceOK(pattern);
  else
    searchOK(pattern);
  // While the question is open it keeps the focus that offer() gave it; otherwise the user goes
  // back to the script.
  if (!confirm_ || !confirm_->isVisible()) focusEditor();
}

// Searches from the selection to the end of the text, or backwards to its start. The form stays
// open after a hit, so OK can be pressed again: with 10 to 13 selected, the next forward search
// starts at 13 and a backward one ends at 10.
void TSRForm::searchOK(const std::string& pattern) {
  klq::ui::ScriptEditor& ed = *host_.editor;
  // A repeated search starts after the occurrence found last.
  if (rbBackward->isChecked())
    ed.setSelection(1, ed.selStart());
  else
    ed.setSelection(ed.selEnd(), ed.textLength());
  useHistory(cbSearchText, searchHistory_);
  const TextSearch search(pattern, searchOptions(optionSet()), ed.codePage());
  const auto found = search.find(ed.textView(), ed.selStart(), ed.selEnd());
  if (found) {
    ed.setSelection(found->start, found->end);
    ed.setTopLine(ed.caretLine());
    return;
  }
  // Undoes the selection stretched over the range, and the moves of earlier hits, by going back to
  // the place rememberCaret() noted.
  ed.setSelection(savedCaret_, savedCaret_);
  ed.setTopLine(savedTopLine_);
  hide();
  showMessage(klq::Message::Message7, searchText());
}

void TSRForm::replaceOK(const std::string& pattern) {
  klq::ui::ScriptEditor& ed = *host_.editor;
  useHistory(cbSearchText, searchHistory_);
  // An empty replacement is allowed and deletes the occurrence, but it is not kept in the history.
  if (!replaceText().isEmpty()) useHistory(cbReplaceText, replaceHistory_);
  // A visible form means a fresh start, so the range is taken from the editor. In a repeat the
  // form is hidden, TCRForm has already selected the rest, and the stored range must stay as it
  // is.
  if (isVisible()) {
    if (cbSearchSelectedOnly->isChecked()) {
      confirm_->rangeStart = ed.selStart();
      confirm_->rangeEnd = ed.selEnd();
    } else if (rbBackward->isChecked()) {
      confirm_->rangeStart = 1;
      confirm_->rangeEnd = ed.selStart();
      ed.setSelection(confirm_->rangeStart, confirm_->rangeEnd);
    } else {
      confirm_->rangeStart = ed.selStart();
      confirm_->rangeEnd = ed.textLength();
      ed.setSelection(confirm_->rangeStart, confirm_->rangeEnd);
    }
  }
  const TSynSearchOptions options = optionSet();
  const TextSearch search(pattern, searchOptions(options), ed.codePage());
  const auto found = search.find(ed.textView(), ed.selStart(), ed.selEnd());
  // Goes before offer(), so that only the question is on the screen and the next btnOKClick()
  // counts as a repeat.
  hide();
  if (found) {
    ed.setSelection(found->start, found->end);
    confirm_->offer(searchText(), options);
    return;
  }
  ed.setTopLine(confirm_->savedTopLine);
  ed.setSelection(confirm_->rangeStart, confirm_->rangeStart);
  showMessage(klq::Message::Message7, searchText());
}

// ======================================================================================
// TCRForm
// ======================================================================================

TCRForm::TCRForm(const SearchHost& host, TSRForm* search, QWidget* parent)
    : QDialog(parent), host_(host), search_(search) {
  setObjectName("TCRForm");
  setModal(false);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(330, 100);

  auto* icon = new QLabel(this);
  icon->setObjectName("Image1");
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setGeometry(10, 10, 32, 32);
  lblConfirmation = new QLabel(this);
  lblConfirmation->setObjectName("lblConfirmation");
  lblConfirmation->setWordWrap(true);
  lblConfirmation->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblConfirmation->setGeometry(52, 8, 270, 50);

  Ontop = new QCheckBox(this);
  Ontop->setObjectName("Ontop");
  Ontop->setGeometry(6, 70, 106, 22);
  auto button = [this](const char* name, const char* text, int x, int w) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setObjectName(name);
    b->setGeometry(x, 70, w, 23);
    // With autoDefault off, Enter presses the default button, Yes, whichever button has the focus.
    b->setAutoDefault(false);
    return b;
  };
  // Right-aligned on the bottom bar.
  btnReplace = button("btnReplace", "Yes", 114, 46);
  btnSkip = button("btnSkip", "Next", 163, 46);
  btnReplaceAll = button("btnReplaceAll", "Yes to all", 212, 66);
  btnCancel = button("btnCancel", "Cancel", 281, 46);
  btnReplace->setDefault(true);
  connect(btnReplace, &QPushButton::clicked, this, [this] { btnReplaceClick(); });
  connect(btnSkip, &QPushButton::clicked, this, [this] { btnSkipClick(); });
  connect(btnReplaceAll, &QPushButton::clicked, this, [this] { btnReplaceAllClick(); });
  // Cancel only ends the run: replacements already made stay, and the offered occurrence stays
  // selected.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::hide);
}

// lblConfirmation is kept as a template, since offer() fills in the search text each time. The
// buttons' own texts come from the constructor and do not change here.
void TCRForm::applyLanguage(const klq::LanguageFile& language) {
  const klq::CodePage& page = host_.editor->codePage();
  auto text = [&](const char* key) { return fromPage(page, language.text("SearchReplace", key)); };
  setWindowTitle(text("cConfirmreplace"));
  template_ = text("lblConfirmation");
  Ontop->setText(text("cbOntop"));
  layoutBar();
}

void TCRForm::layoutBar() {
  // The buttons right-aligned on the bottom bar, the check box at its left; the dialog
  // grows when the texts do not fit its 330 pixels.
  QPushButton* buttons[] = {btnReplace, btnSkip, btnReplaceAll, btnCancel};
  int buttonsWidth = 0;
  for (QPushButton* b : buttons) buttonsWidth += std::max(46, b->sizeHint().width()) + 3;
  const int checkWidth = Ontop->sizeHint().width();
  const int w = std::max(330, 6 + checkWidth + 6 + buttonsWidth + 5);
  setFixedSize(w, 100);
  Ontop->setGeometry(6, 70, checkWidth, 23);
  // The sum includes a gap after the last button, which is added back so that this button ends 5
  // pixels before the edge. With four buttons of 46 the sum is 4 * 49 = 196, so x is 330 - 5 - 196
  // + 3 = 132, and the last one ends at 132 + 193 = 325.
  int x = w - 5 - buttonsWidth + 3;
  for (QPushButton* b : buttons) {
    const int bw = std::max(46, b->sizeHint().width());
    b->setGeometry(x, 70, bw, 23);
    x += bw + 3;
  }
  lblConfirmation->setGeometry(52, 8, w - 60, 50);
}

// Expects the occurrence to be selected in the editor already. The dialog is placed only after the
// scrolling, because the caret's screen position depends on it.
void TCRForm::offer(const QString& searchText, TSynSearchOptions options) {
  klq::ui::ScriptEditor& ed = *host_.editor;
  lblConfirmation->setText(textOf(klq::formatTemplate(bytesOf(template_),
                                                        {bytesOf(searchText)})));
  if (Ontop->isChecked()) {
    ed.setTopLine(ed.caretLine());
    ed.setLeftColumn(ed.caretColumn() - ed.selectedLength());
  }
  // The top-left corner at the caret's column, one text line below the top of its line.
  const QRect caret = ed.caretScreenRect();
  move(caret.left(), caret.top() + caret.height());
  options_ = options;
  stayAbove(this, host_.mainWindow);
  show();
  raise();
  activateWindow();
  btnReplace->setFocus();
}

// The filter sits on the application and sees the events of all its widgets, so it is in place
// only while the dialog is shown.
void TCRForm::showEvent(QShowEvent* event) {
  qApp->installEventFilter(this);
  QDialog::showEvent(event);
}

void TCRForm::hideEvent(QHideEvent* event) {
  qApp->removeEventFilter(this);
  QDialog::hideEvent(event);
}

bool TCRForm::eventFilter(QObject* watched, QEvent* event) {
  // While the question waits, no key reaches the script: not one typed ahead before this
  // dialog took the focus (an Enter would put a line break in place of the occurrence),
  // nor a shortcut of the main window.
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && host_.mainWindow && isVisible()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == host_.mainWindow->window()) {
      event->accept();  // an accepted override runs no shortcut
      if (type == QEvent::KeyPress) {
        raise();
        activateWindow();
      }
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Goes on with the selection the caller has made of the remaining range; an empty one means the
// range is used up. The caller hides this dialog first, since btnOKClick() asks its visibility to
// decide who gets the focus.
void TCRForm::continueOrEnd(bool restoreSearchCaret) {
  klq::ui::ScriptEditor& ed = *host_.editor;
  if (ed.hasSelection()) {
    search_->btnOKClick();
    return;
  }
  if (restoreSearchCaret) {
    ed.setSelection(search_->savedCaret(), search_->savedCaret());
    ed.setTopLine(search_->savedTopLine());
  } else {
    ed.setTopLine(savedTopLine);
    ed.setSelection(rangeStart, rangeStart);
  }
  search_->showMessage(klq::Message::Message7, search_->searchText());
}

void TCRForm::btnReplaceClick() {
  klq::ui::ScriptEditor& ed = *host_.editor;
  const int occStart = ed.selStart();
  const int occEnd = ed.selEnd();
  const std::string pattern = toPage(ed.codePage(), search_->searchText()).value_or(std::string());
  const TextSearch search(pattern, searchOptions(options_ | ssoReplace), ed.codePage());
  // Searches again inside the selection alone, so nothing is replaced unless the selection still
  // holds an occurrence; the dialog is non-modal, and the selection may have changed since the
  // offer.
  const auto found = search.find(ed.textView(), occStart, occEnd);
  if (!found) return;
  const QString replacement = search_->replaceText();
  ed.setSelection(found->start, found->end);
  ed.replaceSelectionUtf8(bytesOf(replacement));
  hide();
  const int searchLength = occEnd - occStart;
  const int replaceLength = charCount(replacement);
  // Backwards, the rest lies before the occurrence and does not shift. Forward, the end moves with
  // the length: an occurrence from 10 to 13, replaced by 5 characters in a range ending at 40,
  // leaves 15 to 42.
  if (options_ & ssoBackwards) {
    ed.setSelection(rangeStart, occStart);
  } else {
    rangeEnd += replaceLength - searchLength;
    ed.setSelection(occEnd - searchLength + replaceLength, rangeEnd);
  }
  continueOrEnd(true);
}

void TCRForm::btnSkipClick() {
  klq::ui::ScriptEditor& ed = *host_.editor;
  const int occStart = ed.selStart();
  const int occEnd = ed.selEnd();
  if (options_ & ssoBackwards) {
    ed.setSelection(rangeStart, occStart);
    rangeEnd = occEnd;
  } else {
    ed.setSelection(occEnd, rangeEnd);
    // No text changed, so no lengths need adjusting. The stored start moves to the skipped
    // occurrence, and the caret lands there if the search ends now.
    rangeStart = occStart;
  }
  hide();
  continueOrEnd(false);
}

void TCRForm::btnReplaceAllClick() {
  klq::ui::ScriptEditor& ed = *host_.editor;
  const std::string pattern = toPage(ed.codePage(), search_->searchText()).value_or(std::string());
  const std::string replacementUtf8 = bytesOf(search_->replaceText());
  // The rule of whole words looks at the replacement's characters in the code page;
  // one the page lacks counts as a letter.
  std::string replacement;
  for (const QChar& c : search_->replaceText()) {
    std::string piece;
    replacement += ed.codePage().fromUtf8(QString(c).toUtf8().toStdString(), piece) ? piece : "A";
  }
  // Only the count, the span and the occurrences of this result are used; the text put in is built
  // from the UTF-8 replacement below, so characters the page lacks are not turned into "A".
  const ReplaceAllResult result =
      replaceAll(ed.textView(), rangeStart, rangeEnd, pattern, replacement, searchOptions(options_), ed.codePage());
  if (result.count > 0) {
    // One edit: the new text of the changed span, put in as one undoable step.
    const std::string span = replaceSpanUtf8(ed.rangeUtf8(result.spanStart, result.spanEnd), result,
                                             replacementUtf8);
    ed.replaceRangeUtf8(result.spanStart, result.spanEnd, span);
    // Carries the old end position over to the new text; pattern.size() is a length in characters,
    // at one byte each. Three occurrences of 4 characters replaced by 6 give 3 * 2 = 6, so a span
    // ending at 50 leaves the caret at 56.
    const int delta = result.count * (charCount(search_->replaceText()) - int(pattern.size()));
    // Nothing stays selected, or the next key would replace the whole range.
    ed.setSelection(result.spanEnd + delta, result.spanEnd + delta);
  } else {
    ed.setSelection(rangeStart, rangeStart);
  }
  hide();
  ed.setTopLine(savedTopLine);
  search_->showMessage(klq::Message::Message8, QString::number(result.count));
}

}  // namespace klq::search
