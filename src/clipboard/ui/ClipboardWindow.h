#pragma once
// TClipboardForm: a small window, on top of the others, that shows what the clipboard
// holds now (text, a picture, or that it is empty or holds nothing showable) and
// follows every change while it exists. The main window's ClipboardFeature makes it on
// first use and keeps it; closing only hides it, so it comes back with the same size
// and place.
#include <QDialog>

#include "host/ui/Feature.h"

namespace klq {
class CodePage;
}

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QToolButton;

class TClipboardForm : public QDialog {
  Q_OBJECT

 public:
  enum class Shows { Text, Picture, Empty, Unknown };

  // `codePage`: the code page of the language file's texts.
  TClipboardForm(const klq::LanguageFile& language, const klq::CodePage& codePage, QWidget* parent);

  // Puts the texts of the "ClipboardForm" section on the window.
  void applyLanguage(const klq::LanguageFile& language, const klq::CodePage& codePage);
  // Shows the window (centred on its parent the first time, where it was afterwards).
  void showViewer();
  Shows shows() const { return shows_; }
  QString shownText() const;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void refresh();

  QStackedWidget* pages_;
  QPlainTextEdit* text_;
  QScrollArea* pictureArea_;
  QLabel* picture_;
  QLabel* state_;
  QToolButton* close_;
  QString emptyText_;
  QString unknownText_;
  Shows shows_ = Shows::Empty;
  QRect placed_;  // where the user left it
};

namespace klq::ui {

// F2 and "Clipboard viewer" (ToolButton31).
class ClipboardFeature : public klq::app::Feature {
 public:
  explicit ClipboardFeature(klq::app::AppContext& ctx) : ctx_(ctx) {}
  ~ClipboardFeature() override;
  void attach(klq::app::CommandTable& commands) override;
  klq::app::CommandRows commandRows() const override;
  // A language change closes the viewer and gives it the new texts.
  void applyLanguage() override;
  TClipboardForm* viewer() const { return viewer_; }
  void showViewer();

 private:
  klq::app::AppContext& ctx_;
  TClipboardForm* viewer_ = nullptr;  // owned by the main window once made
};

}  // namespace klq::ui
