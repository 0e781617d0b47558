#pragma once
// Code completion: the fast insert list in the editor's completion pop-up. The list is
// rebuilt after every load of the reference database and whenever the settings are
// applied (the settings dialog rewrites InsList.INI); a chosen macro name is replaced by
// its value at that moment.
#include "host/ui/Feature.h"

#include <vector>

#include "editor/FastInsertList.h"

namespace klq::ui {

class CompletionPopup;

class CompletionFeature : public klq::app::Feature {
 public:
  explicit CompletionFeature(klq::app::AppContext& context);
  ~CompletionFeature() override;

  void attach(klq::app::CommandTable& commands) override;
  void applyLanguage() override;
  void applySettings() override { rebuildInsertList(); }
  void syntaxLoaded() override { rebuildInsertList(); }

  // Rebuilds the list from the begin word, "InsListIns"/"InsListCap" and InsList.INI.
  void rebuildInsertList();
  const std::vector<klq::FastInsertEntry>& entries() const { return entries_; }
  CompletionPopup* popup() const { return popup_; }

 private:
  std::string resolve(int index) const;

  klq::app::AppContext& ctx_;
  CompletionPopup* popup_;
  std::vector<klq::FastInsertEntry> entries_;
};

}  // namespace klq::ui
