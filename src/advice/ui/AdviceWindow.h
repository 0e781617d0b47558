#pragma once
// TSovForm: the advice window, one tip of the active language file's "Advices" section
// at a time, from a random start, with Next and Previous; and its feature, which opens
// it from the "Get advice..." button and at start, and re-texts it with the language.
// The window is a tool window of its own (not a child of the main window), kept above
// the other windows and alive until the program ends once it was made.
#include <QWidget>

#include <memory>

#include "host/ui/Feature.h"
#include "advice/AdviceTips.h"

class QCheckBox;
class QLabel;
class QToolButton;

class TSovForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSovForm(klq::app::AppContext& ctx, QWidget* owner);

  // Takes the "AdvForm" texts of the active language file.
  void applyLanguage();
  // Rebuilds the tips from the active language file and shows one at random.
  void showAdvice();

  const klq::AdviceTips& tips() const { return tips_; }
  QString tipText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void nextTip();
  void previousTip();
  // Close keeps the "Show at start" choice.
  void closeKeepingChoice();
  void showCurrent();

  klq::app::AppContext& ctx_;
  QWidget* owner_;
  klq::AdviceTips tips_;
  QLabel* Label1;
  QToolButton* ToolButton3;
  QToolButton* ToolButton5;
  QToolButton* ToolButton4;
  QCheckBox* CheckBox1;
};

namespace klq::ui {

class AdviceFeature : public klq::app::Feature {
 public:
  explicit AdviceFeature(klq::app::AppContext& ctx);
  ~AdviceFeature() override;

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;
  void applyLanguage() override;

  // The window once it was made, else nullptr.
  TSovForm* window() const { return window_.get(); }

 private:
  // "Get advice...": shows the window when the language file exists, else disables
  // the button.
  void showFromButton();
  void show();

  klq::app::AppContext& ctx_;
  std::unique_ptr<TSovForm> window_;
};

}  // namespace klq::ui
