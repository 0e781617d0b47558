/*
 * Lets the user edit the editor font, the highlighter's colours and the interface language on one
 * settings page. Colour and font edits go into sample_ or the tokenizer of lexer_, and the
 * settings change only in apply(), which reads the colours back from there. Choosing a highlighter
 * row runs itemChosen(), which fills the colour boxes and style ticks; changing one of these runs
 * a handler that writes to that row's target and refreshes the sample. showing_ is raised while
 * code fills the controls, so that the edit handlers ignore the signals this causes. load() and
 * apply() do nothing until widget() has built the page.
 */
#include "settings/ui/InterfacePage.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QStyle>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editor/EditorLook.h"
#include "editor/KlqTokenizer.h"
#include "editor/ui/EditorLookApplier.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "platform/ui/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/SettingsDialogRules.h"
#include "settings/ui/ColourBox.h"
#include "settings/ui/PageTexts.h"

namespace klq::ui {

// What an item of the highlighter list edits.
struct InterfacePage::Item {
  // Tells where the edited value lives. Attribute means a record in the tokenizer of lexer_; the
  // other three are properties of sample_: its paper colour, its pair of selection colours and its
  // right edge colour.
  enum class Target { Attribute, Whitespace, Selection, RightEdge };
  const char* caption;
  Target target;
  // Null for the other targets, so test the target before reading it.
  const char* attribute;  // the tokenizer attribute of an Attribute item
};

namespace {

using T = InterfacePage::Item::Target;

// The position in this table is the row number in items_, and currentItem() turns the row back
// into an entry by index. The list must therefore stay unsorted and be filled from this table
// alone.
const InterfacePage::Item kItems[] = {
    {"KeyWords", T::Attribute, "Key"},
    {"Macro", T::Attribute, "Macro"},
    {"Strings", T::Attribute, "String"},
    {"KeySymbols", T::Attribute, "Symbol"},
    {"Comments", T::Attribute, "Remark"},
    {"AUTO_Comments", T::Attribute, "Comment"},
    {"Text", T::Attribute, "Identifier"},
    {"Whitespace", T::Whitespace, nullptr},
    {"Selection", T::Selection, nullptr},
    {"RightEdge", T::RightEdge, nullptr},
};

// The colour Default stands for: the colouring table's for an attribute, the editor's
// built-in grey for the right edge (kColorNone: a system colour).
std::uint32_t defaultForeground(const InterfacePage::Item& item) {
  if (item.target == T::RightEdge) return klq::kDefaultRightEdgeColour;
  if (item.target != T::Attribute) return klq::kColorNone;
  // Rows of the colouring table may carry no attribute name; the null test comes first because a
  // string_view must not be made from a null pointer. The names are compared as text, and an
  // attribute without a row ends up with kColorNone.
  for (const klq::ColouringRow& row : klq::colouringTable())
    if (row.attribute && std::string_view(row.attribute) == item.attribute) return row.dialogDefault;
  return klq::kColorNone;
}

const char* const kSample[] = {
    "XJQE",
    "$macro$",
    "^String1",
    "String2",
    "String3^",
    "!!LE:XXXX; comment1 !?FU:XXXX; comment1",
    "!#HE:XXXX; comment1 !$GE:XXXX; comment1",
    "%&/?+-*|:",
    "* comment2",
    "; comment3",
    "AUTO_CommentForFlag1=Test",
    "Text1 Text2 Text3",
};

// In the order of the rows of styles_: bit i belongs to row i. A change of order here needs the
// same change in the list that build() fills.
const int kStyleBits[] = {klq::fsBold, klq::fsItalic, klq::fsUnderline, klq::fsStrikeOut};

QColor systemColour(QPalette::ColorRole role) { return QApplication::palette().color(role); }

}  // namespace

QString InterfacePage::title() const { return settingsText(ctx_, "Page3"); }

QWidget* InterfacePage::widget(QWidget* parent) {
  // page_ is a QPointer and turns null when the parent deletes the page, so the next call builds a
  // new one. The other control pointers are plain and stay valid only as long as page_ is not
  // null, which is why load() and apply() test it first.
  if (!page_) build(parent);
  return page_;
}

void InterfacePage::build(QWidget* parent) {
  page_ = new QWidget(parent);
  page_->setObjectName("TabSheet3");
  auto* layout = new QVBoxLayout(page_);

  // Fonts.
  auto* fonts = new QGroupBox(groupCaption(ctx_, "GroupBox5"), page_);
  fonts->setObjectName("GroupBox5");
  auto* fontRow = new QHBoxLayout(fonts);
  font_ = new QFontComboBox(fonts);
  font_->setObjectName("FontComboBox1");
  font_->setFontFilters(QFontComboBox::ScalableFonts);
  font_->setWritingSystem(QFontDatabase::Latin);  // no symbol fonts: a script is Latin text
  font_->setAccessibleName("Font");
  size_ = new QSpinBox(fonts);
  size_->setObjectName("SpinEdit1");
  size_->setRange(klq::kMinFontSize, klq::kMaxFontSize);
  size_->setValue(10);
  size_->setAccessibleName("Font size");
  fontRow->addWidget(font_, 1);
  fontRow->addWidget(size_);
  layout->addWidget(fonts);

  // Highlighter: the items, the two colour boxes and the styles, beside the sample.
  auto* colours = new QGroupBox(groupCaption(ctx_, "GroupBox6"), page_);
  colours->setObjectName("GroupBox6");
  auto* colourRow = new QHBoxLayout(colours);
  auto* highlights = new QGroupBox(groupCaption(ctx_, "GroupBox7"), colours);
  highlights->setObjectName("GroupBox7");
  auto* highlightsLayout = new QVBoxLayout(highlights);
  items_ = new QListWidget(highlights);
  items_->setObjectName("ListBox1");
  items_->setAccessibleName(settingsText(ctx_, "GroupBox7"));
  for (const Item& item : kItems) items_->addItem(item.caption);
  // Wide enough for the longest item beside a scroll bar.
  items_->setMinimumWidth(items_->sizeHintForColumn(0) + 2 * items_->frameWidth() +
                          items_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
  highlightsLayout->addWidget(items_);
  colourRow->addWidget(highlights, 2);

  auto* edit = new QVBoxLayout();
  foreground_ = new ColourBox(colours);
  foreground_->setObjectName("ColorComboBox1");
  foreground_->setToolTip(settingsText(ctx_, "Hint3"));
  foreground_->setAccessibleName(foreground_->toolTip());
  background_ = new ColourBox(colours);
  background_->setObjectName("ColorComboBox2");
  background_->setToolTip(settingsText(ctx_, "Hint4"));
  background_->setAccessibleName(background_->toolTip());
  styles_ = new QListWidget(colours);
  styles_->setObjectName("CheckListBox2");
  styles_->setAccessibleName("Style");
  // The row order must match kStyleBits. The rows are checkable but not selectable: a style is
  // ticked, never chosen as a current entry to edit.
  for (const char* style : {"Bold", "Italic", "Underline", "StrikeOut"}) {
    auto* row = new QListWidgetItem(style, styles_);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Unchecked);
  }
  edit->addWidget(foreground_);
  edit->addWidget(background_);
  edit->addWidget(styles_, 1);
  colourRow->addLayout(edit, 2);

  auto* example = new QGroupBox(groupCaption(ctx_, "GroupBox8"), colours);
  example->setObjectName("GroupBox8");
  auto* exampleLayout = new QVBoxLayout(example);
  sample_ = new ScriptEditor(example);
  sample_->setAccessibleName(settingsText(ctx_, "GroupBox8"));
  std::vector<std::string> lines(std::begin(kSample), std::end(kSample));
  sample_->loadLines(lines);
  sample_->setReadOnly(true);
  // This lexer brings its own tokenizer, so attributes can be edited here without touching the
  // colours of the main window.
  lexer_ = new KlqLexer(sample_);
  lexer_->setObjectName("SynKLQSyn1");
  sample_->setHighlighter(lexer_);
  exampleLayout->addWidget(sample_);
  colourRow->addWidget(example, 5);
  layout->addWidget(colours, 1);

  // Languages.
  auto* languages = new QGroupBox(groupCaption(ctx_, "GroupBox10"), page_);
  languages->setObjectName("GroupBox10");
  auto* languageRow = new QHBoxLayout(languages);
  languages_ = new QListWidget(languages);
  languages_->setObjectName("FileListBox1");
  languages_->setAccessibleName(settingsText(ctx_, "GroupBox10"));
  information_ = new QLabel(languages);
  information_->setObjectName("LanguageInformation");
  information_->setFixedWidth(200);
  information_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  information_->setWordWrap(true);
  languageRow->addWidget(languages_, 1);
  languageRow->addWidget(information_);
  languages->setMaximumHeight(130);
  layout->addWidget(languages);

  // Connected last, so that filling the controls above runs none of the handlers. With page_ as
  // the context object the connections end together with the page.
  QObject::connect(items_, &QListWidget::currentRowChanged, page_, [this] { itemChosen(); });
  QObject::connect(foreground_, &ColourBox::chosen, page_, [this] { foregroundChosen(); });
  QObject::connect(background_, &ColourBox::chosen, page_, [this] { backgroundChosen(); });
  QObject::connect(styles_, &QListWidget::itemChanged, page_, [this] { styleTicked(); });
  QObject::connect(font_, &QFontComboBox::currentFontChanged, page_, [this] { fontChanged(); });
  QObject::connect(size_, &QSpinBox::valueChanged, page_, [this] { fontChanged(); });
  QObject::connect(languages_, &QListWidget::currentRowChanged, page_, [this] { languageChosen(); });
}

void InterfacePage::load() {
  if (!page_) return;
  // Setting the font and then the size would otherwise run fontChanged() in between, with the new
  // family and the old size.
  showing_ = true;
  loadLanguages();

  const klq::SettingsStore& store = ctx_.settings();
  font_->setCurrentFont(QFont(QString::fromStdString(store.getString(klq::Setting::FontName, klq::kDialogDefaultFont))));
  size_->setValue(store.getInt(klq::Setting::FontSize, 10));

  // The main window's colours are the starting point.
  for (int i = 0; i < styles_->count(); ++i) styles_->item(i)->setCheckState(Qt::Unchecked);
  // With no current row currentItem() returns null, so the colour and style handlers have nothing
  // to write to. The boxes are disabled below for the same reason, until itemChosen() enables
  // them.
  items_->setCurrentRow(-1);
  items_->clearSelection();
  klq::TSynKLQSyn& mine = lexer_->tokenizer();
  ScriptEditor& editor = ctx_.editor();
  if (KlqLexer* main = editor.highlighter()) {
    // Copies the records themselves, index by index, which relies on both tokenizers listing their
    // attributes in the same order. Later edits change only the sample's copies. Without a
    // highlighter in the main editor the colours come from the settings instead.
    for (int i = 0; i < mine.GetAttribCount(); ++i) mine.GetAttribute(i) = main->tokenizer().GetAttribute(i);
  } else {
    klq::loadTokenizerColours(mine, store);
  }
  sample_->setPaperColour(editor.paperColour());
  sample_->setSelectionColours(editor.selectionForeground(), editor.selectionBackground());
  sample_->setRightEdgeColour(editor.rightEdgeColour());
  foreground_->setEnabled(false);
  background_->setEnabled(false);
  styles_->setEnabled(false);
  // Must be lowered before fontChanged(), which returns at once while it is set. The call then
  // gives the sample the family and size together, as their own signals were ignored.
  showing_ = false;
  fontChanged();
  lexer_->refreshStyles();
}

void InterfacePage::loadLanguages() {
  languages_->clear();
  information_->clear();
  // resolveCase() is applied because the folder's spelling on disk may differ in letter case from
  // the one the program uses.
  const std::string folder = klq::resolveCase(klq::languagesFolder(ctx_.programDir().toStdString()));
  languagesFolder_ = QString::fromStdString(folder);
  if (!klq::isDirectory(folder)) {
    // An empty languagesFolder_ marks that there is no list: languageChosen() then does nothing
    // and apply() keeps the current language.
    languagesFolder_.clear();
    message(page_->window(),
            ctx_.messageText(klq::Message::Message4, {QDir::toNativeSeparators(QString::fromStdString(folder))}),
            settingsText(ctx_, "Caption"), MsgIcon::Warning);
    return;
  }
  QDir dir(languagesFolder_);
  dir.setNameFilters({"*.ini"});
  dir.setFilter(QDir::Files | QDir::Hidden | QDir::Readable);
  dir.setSorting(QDir::Name | QDir::IgnoreCase);
  // The filter ignores letter case: "*.INI" files count as well.
  QStringList names;
  for (const QFileInfo& f : dir.entryInfoList())
    if (f.suffix().compare("ini", Qt::CaseInsensitive) == 0) names << f.fileName();
  languages_->addItems(names);
  // Only file names are compared, and exactly, letter case included; the folder of the active
  // language plays no part. Without a match no row is made current here.
  const QString active = QFileInfo(QString::fromStdString(ctx_.language().path())).fileName();
  const QList<QListWidgetItem*> found = active.isEmpty() ? QList<QListWidgetItem*>()
                                                         : languages_->findItems(active, Qt::MatchExactly);
  if (!found.isEmpty()) {
    languages_->setCurrentItem(found.first());
    languageChosen();
  }
}

void InterfacePage::apply() {
  if (!page_) return;
  klq::SettingsStore& store = ctx_.settings();
  // The colours below are taken from the sample and its tokenizer, not from the colour boxes,
  // because the boxes show only the highlighter item chosen last.
  store.setString(klq::Setting::FontName, klq::fontFamilyOf(font_->currentFont().family().toStdString()));
  store.setInt(klq::Setting::FontSize, size_->value());
  store.setInt(klq::Setting::EditorColour, static_cast<std::int32_t>(toStoredColour(sample_->paperColour())));
  store.setInt(klq::Setting::EditorSelectedColourBackground,
               static_cast<std::int32_t>(toStoredColour(sample_->selectionBackground())));
  store.setInt(klq::Setting::EditorSelectedColourForeground,
               static_cast<std::int32_t>(toStoredColour(sample_->selectionForeground())));
  store.setInt(klq::Setting::EditorRightEdgeColor,
               static_cast<std::int32_t>(toStoredColour(sample_->rightEdgeColour())));
  klq::saveTokenizerColours(lexer_->tokenizer(), store);

  // The chosen language; without a list the language stays as it is.
  QString language = QString::fromStdString(ctx_.language().path());
  // The folder is tested as well as the row, since the full path is built from both. With a row
  // "German.ini" the path is languagesFolder_ followed by "/German.ini"; it is applied at once and
  // then stored below.
  if (QListWidgetItem* chosen = languages_->currentItem(); chosen && !languagesFolder_.isEmpty()) {
    language = QDir(languagesFolder_).filePath(chosen->text());
    ctx_.applyLanguage(language);
  }
  // An empty path is not stored, so a value already in the settings is not overwritten with
  // nothing.
  if (!language.isEmpty()) store.setString(klq::Setting::LangFile, language.toStdString());
}

const InterfacePage::Item* InterfacePage::currentItem() const {
  const int row = items_->currentRow();
  // Row -1 stands for no current row and gives null; row 0 gives "KeyWords" and row 9 "RightEdge".
  return row >= 0 && row < int(std::size(kItems)) ? &kItems[row] : nullptr;
}

// Searches the sample's tokenizer by name and returns a pointer into it, so a write through the
// result changes the sample's colouring directly. The result is null for items that are no
// attribute. The names in kItems must match the tokenizer's exactly, as the colour handlers count
// on finding them.
klq::TSynHighlighterAttributes* InterfacePage::attributeOf(const Item& item) const {
  if (item.target != Item::Target::Attribute) return nullptr;
  klq::TSynKLQSyn& syn = lexer_->tokenizer();
  for (int i = 0; i < syn.GetAttribCount(); ++i)
    if (syn.GetAttribute(i).Name == item.attribute) return &syn.GetAttribute(i);
  return nullptr;
}

void InterfacePage::itemChosen() {
  const Item* item = currentItem();
  if (!item) return;
  // The row has already changed, so unticking the styles below would make styleTicked() store an
  // empty style in the newly chosen attribute. The flag keeps that from happening while the
  // controls are filled.
  showing_ = true;
  foreground_->setEnabled(true);
  background_->setEnabled(true);
  styles_->setEnabled(true);
  for (int i = 0; i < styles_->count(); ++i) styles_->item(i)->setCheckState(Qt::Unchecked);
  const QColor windowText = systemColour(QPalette::WindowText);
  switch (item->target) {
    case Item::Target::Attribute: {
      const klq::TSynHighlighterAttributes* a = attributeOf(*item);
      foreground_->showColour(toQColor(a->Foreground));
      background_->showColour(toQColor(a->Background));
      // Each tick shows one bit of Style: with fsBold | fsUnderline rows 0 and 2 are ticked, rows
      // 1 and 3 are not.
      for (int i = 0; i < 4; ++i)
        styles_->item(i)->setCheckState(a->Style & kStyleBits[i] ? Qt::Checked : Qt::Unchecked);
      break;
    }
    case Item::Target::Whitespace:
      // Whitespace has only a background, the paper colour of the editor. The foreground box shows
      // the window text colour just to have something to show, and is disabled.
      background_->showColour(sample_->paperColour());
      foreground_->showColour(windowText);
      foreground_->setEnabled(false);
      break;
    case Item::Target::Selection:
      foreground_->showColour(sample_->selectionForeground());
      background_->showColour(sample_->selectionBackground());
      break;
    case Item::Target::RightEdge:
      // The line at the right edge has a single colour, which is edited in the foreground box.
      foreground_->showColour(sample_->rightEdgeColour());
      background_->showColour(windowText);
      background_->setEnabled(false);
      break;
  }
  if (item->target != Item::Target::Attribute) styles_->setEnabled(false);
  showing_ = false;
}

void InterfacePage::foregroundChosen() {
  const Item* item = currentItem();
  if (showing_ || !item || item->target == Item::Target::Whitespace) return;
  QColor c = foreground_->colour();
  switch (foreground_->choice()) {
    // None gives the text the present paper colour, so it blends into the background.
    case ColourBox::Choice::None: c = sample_->paperColour(); break;
    case ColourBox::Choice::Default:
      // The selection's default follows the desktop palette; for the right edge and the attributes
      // it comes from defaultForeground().
      c = item->target == Item::Target::Selection ? systemColour(QPalette::HighlightedText)
                                                  : toQColor(defaultForeground(*item));
      break;
    case ColourBox::Choice::Colour: break;
  }
  switch (item->target) {
    case Item::Target::Attribute: attributeOf(*item)->Foreground = toStoredColour(c); break;
    // The setter takes both colours, so the background is passed back unchanged.
    case Item::Target::Selection: sample_->setSelectionColours(c, sample_->selectionBackground()); break;
    case Item::Target::RightEdge: sample_->setRightEdgeColour(c); break;
    case Item::Target::Whitespace: break;
  }
  showColours();
}

void InterfacePage::backgroundChosen() {
  const Item* item = currentItem();
  if (showing_ || !item || item->target == Item::Target::RightEdge) return;
  const ColourBox::Choice choice = background_->choice();
  QColor c = background_->colour();
  switch (item->target) {
    case Item::Target::Attribute: {
      klq::TSynHighlighterAttributes* a = attributeOf(*item);
      // Only this attribute can be stored without a background of its own. For the others None and
      // Default both store the paper colour as it is now, a fixed value that does not follow a
      // later change of the Whitespace item.
      const bool strings = QLatin1String(item->attribute) == QLatin1String("String");
      if (choice == ColourBox::Choice::None || (choice == ColourBox::Choice::Default && !strings))
        c = sample_->paperColour();
      // "Strings" keeps Default as "no colour of its own": the editor's background shows.
      a->Background = choice == ColourBox::Choice::Default && strings ? klq::kColorNone : toStoredColour(c);
      break;
    }
    case Item::Target::Whitespace:
      // None and Default mean the same here: the palette's Base colour, as there is no other
      // background behind the paper to show.
      if (choice != ColourBox::Choice::Colour) c = systemColour(QPalette::Base);
      sample_->setPaperColour(c);
      break;
    case Item::Target::Selection:
      if (choice == ColourBox::Choice::None) c = sample_->paperColour();
      if (choice == ColourBox::Choice::Default) c = systemColour(QPalette::Highlight);
      sample_->setSelectionColours(sample_->selectionForeground(), c);
      break;
    case Item::Target::RightEdge: break;
  }
  showColours();
}

void InterfacePage::styleTicked() {
  const Item* item = currentItem();
  if (showing_ || !item) return;
  klq::TSynHighlighterAttributes* a = attributeOf(*item);
  if (!a) return;
  // The whole mask is built anew from the four ticks, so it does not matter which row changed.
  // Bold and StrikeOut ticked give fsBold | fsStrikeOut; no tick gives 0.
  int style = 0;
  for (int i = 0; i < 4; ++i)
    if (styles_->item(i)->checkState() == Qt::Checked) style |= kStyleBits[i];
  a->Style = style;
  showColours();
}

// The handlers write straight into the tokenizer's records; this call makes the lexer take the new
// values over into what the sample shows.
void InterfacePage::showColours() { lexer_->refreshStyles(); }

void InterfacePage::fontChanged() {
  if (showing_) return;
  // Starts from the sample's present font, so that properties other than family and size are kept.
  QFont f = sample_->font();
  f.setFamily(font_->currentFont().family());
  f.setPointSize(size_->value());
  sample_->setFont(f);
}

void InterfacePage::languageChosen() {
  QListWidgetItem* chosen = languages_->currentItem();
  // showing_ is not tested here, because the information has to appear while load() fills the page
  // too. The chosen file is only read for its description; switching the language is left to
  // apply().
  if (!chosen || languagesFolder_.isEmpty()) return;
  const klq::IniFile file(QDir(languagesFolder_).filePath(chosen->text()).toStdString());
  information_->setText(QString::fromStdString(codePageOf(ctx_).toUtf8(klq::languageInformation(file))));
}

}  // namespace klq::ui
