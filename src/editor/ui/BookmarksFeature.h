#pragma once
// The bookmarks feature: the bookmark store (Bookmarks.ini, open for the whole run) and
// the bookmark tabs under the editor, with the editor menu's bookmark commands.
#include <memory>

#include "host/ui/Feature.h"

class QTabBar;

namespace klq {
class BookmarkStore;
}

namespace klq::ui {

class BookmarkBar;

class BookmarksFeature : public klq::app::Feature {
 public:
  // `tabs`: the tab bar under the editor that shows the bookmarks.
  BookmarksFeature(klq::app::AppContext& ctx, QTabBar* tabs);
  ~BookmarksFeature() override;

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;

  BookmarkBar& bar() { return *bar_; }
  klq::BookmarkStore* store() { return store_.get(); }

 private:
  std::unique_ptr<klq::BookmarkStore> store_;
  std::unique_ptr<BookmarkBar> bar_;
};

}  // namespace klq::ui
