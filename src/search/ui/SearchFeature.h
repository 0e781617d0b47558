#pragma once
// Search and replace in the script editor: owns the search and replace dialog and the
// confirm-replace dialog (made at start, only shown and hidden afterwards) and attaches
// the "Search..." and "Replace..." buttons and the search-again key (F3).
#include "host/ui/Feature.h"

#include <memory>

namespace klq::search {

class TSRForm;
class TCRForm;

class SearchFeature : public klq::app::Feature {
 public:
  explicit SearchFeature(klq::app::AppContext& ctx);
  ~SearchFeature() override;

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;
  void applyLanguage() override;

  TSRForm& searchDialog() { return *search_; }
  TCRForm& confirmDialog() { return *confirm_; }

 private:
  void openDialog(bool replace);
  void searchAgain();

  klq::app::AppContext& ctx_;
  // Top-level windows kept above the main window (not its children: the main window's
  // control names stay its own, and its modal tools leave no dialogs behind).
  std::unique_ptr<TSRForm> search_;
  std::unique_ptr<TCRForm> confirm_;
};

}  // namespace klq::search
