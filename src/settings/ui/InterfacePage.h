#pragma once
// The "Interface" page of the settings dialog: the editor font, the colours of the
// tokenizer and of the editor with a sample editor that shows every change at once
// (its own tokenizer instance), and the interface language list.
#include <QPointer>
#include <QWidget>

#include "host/ui/Feature.h"

class QCheckBox;
class QFontComboBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace klq {
struct TSynHighlighterAttributes;
}

namespace klq::ui {

class ColourBox;
class KlqLexer;
class ScriptEditor;

class InterfacePage : public klq::app::SettingsPage {
 public:
  explicit InterfacePage(klq::app::AppContext& ctx) : ctx_(ctx) {}

  QString title() const override;
  QWidget* widget(QWidget* parent) override;
  void load() override;
  void apply() override;

  // The sample editor and its colouring (tests read the colours back from them).
  ScriptEditor* sample() const { return sample_; }
  KlqLexer* sampleLexer() const { return lexer_; }

  // An item of the highlighter list (the table is in the source file).
  struct Item;

 private:
  void build(QWidget* parent);
  void loadLanguages();
  const Item* currentItem() const;
  klq::TSynHighlighterAttributes* attributeOf(const Item& item) const;
  void itemChosen();
  void foregroundChosen();
  void backgroundChosen();
  void styleTicked();
  void fontChanged();
  void languageChosen();
  void showColours();

  klq::app::AppContext& ctx_;
  QPointer<QWidget> page_;
  QFontComboBox* font_ = nullptr;
  QSpinBox* size_ = nullptr;
  QListWidget* items_ = nullptr;
  ColourBox* foreground_ = nullptr;
  ColourBox* background_ = nullptr;
  QListWidget* styles_ = nullptr;
  ScriptEditor* sample_ = nullptr;
  KlqLexer* lexer_ = nullptr;
  QListWidget* languages_ = nullptr;
  QLabel* information_ = nullptr;
  QString languagesFolder_;
  bool showing_ = false;  // controls are being filled, not edited
};

}  // namespace klq::ui
