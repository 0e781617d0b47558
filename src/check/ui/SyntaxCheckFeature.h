#pragma once
// "Check syntax" (F6 and ToolButton6): checks the script in the editor against the
// reference database. The results show as a list in the bottom panel, beside the
// descriptions; a double click or Enter on a row puts the caret on its place; the places
// are underlined in the editor until their line changes; the status bar gives the count.
// The check reads the script and never changes it.
#include "host/ui/Feature.h"

#include <QObject>
#include <QPointer>

#include <memory>

#include "check/SyntaxChecker.h"

class QDockWidget;
class QLabel;

namespace klq::ui {

class CheckResultsList;

class SyntaxCheckFeature : public QObject, public klq::app::Feature {
  Q_OBJECT

 public:
  // `descriptions`: the bottom panel's descriptions dock (null: the list docks at the
  // bottom of the main window).
  SyntaxCheckFeature(klq::app::AppContext& context, QDockWidget* descriptions);
  ~SyntaxCheckFeature() override;

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;
  void applyLanguage() override;
  void syntaxLoaded() override;
  void startupDone() override;
  void documentOpened() override;

  // The command: checks the script now.
  void checkScript();
  // What the last check found (empty before the first).
  const std::vector<klq::check::Diagnostic>& results() const;
  CheckResultsList* resultsList() const { return list_; }
  // The status bar's text of the last check ("" before the first).
  QString statusText() const;

 private:
  void updateEnabled();
  const klq::check::SyntaxChecker& checker();
  void showList();
  void goTo(int line, int column);
  QString text(const char* key) const;

  klq::app::AppContext& ctx_;
  klq::app::CommandTable* commands_ = nullptr;
  // Built on first use from the loaded database; a reload or a new language drops it.
  std::unique_ptr<klq::check::SyntaxChecker> checker_;
  QPointer<QDockWidget> descriptions_;
  QPointer<QDockWidget> dock_;
  CheckResultsList* list_ = nullptr;
  QPointer<QLabel> status_;
  long errors_ = 0, warnings_ = 0;
  bool checked_ = false;
};

}  // namespace klq::ui
