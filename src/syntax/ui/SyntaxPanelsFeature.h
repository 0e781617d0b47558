#pragma once
// The syntax panels feature: the syntax panel and the comment panel that the main window
// laid out, filled from the reference database (SyntaxPanels), with their commands:
// reload, look-up of the selection, the formats menu and the keys that open the
// panel's tabs.
#include <memory>

#include "host/ui/Feature.h"

class QToolButton;
class QWidget;

namespace klq::ui {

class SyntaxPanels;
class SyntaxPanelsHost;
class StoreSyntaxSettings;

class SyntaxPanelsFeature : public klq::app::Feature {
 public:
  explicit SyntaxPanelsFeature(klq::app::AppContext& ctx);
  ~SyntaxPanelsFeature() override;

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;
  void applyLanguage() override;
  void applySettings() override;
  void shutdown() override;

  SyntaxPanels& panels() { return *panels_; }
  // The list of the library page, focused when the page is chosen by its key (the
  // library feature's, made after this one).
  void setLibraryList(QWidget* list) { libraryList_ = list; }
  // The start-up load of the reference database.
  void load(bool sort, bool fast);

 private:
  void reload();
  void showKind(int kind);
  void showLibraryPage();
  void showFormats();
  void dropFormatsMenu(QToolButton* under);
  void showSyntaxPanel();

  klq::app::AppContext& ctx_;
  SyntaxPanelsHost* frames_;
  std::unique_ptr<StoreSyntaxSettings> settings_;
  std::unique_ptr<SyntaxPanels> panels_;
  QWidget* libraryList_ = nullptr;
};

}  // namespace klq::ui
