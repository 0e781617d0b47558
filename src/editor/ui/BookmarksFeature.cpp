/*
 * Owns the bookmark store and the tab bar's controller, and routes the three bookmark commands to
 * that controller. The controller gets the store as a plain pointer, so the store must be built
 * first and destroyed last; the member order in the class sees to both.
 */
#include "editor/ui/BookmarksFeature.h"

#include "host/ui/CommandTable.h"
#include "editor/Bookmarks.h"
#include "editor/ui/BookmarkBar.h"

namespace klq::ui {

namespace cmd = klq::app::cmd;

BookmarksFeature::BookmarksFeature(klq::app::AppContext& ctx, QTabBar* tabs)
    : store_(std::make_unique<klq::BookmarkStore>((ctx.dataDir() + "/Bookmarks.ini").toStdString())),
      bar_(std::make_unique<BookmarkBar>(&ctx.editor(), &ctx.document(), tabs, store_.get())) {}

// Defined here because the header only forward-declares both owned types, and unique_ptr needs the
// complete type to delete them.
BookmarksFeature::~BookmarksFeature() = default;

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::Bookmarks, 1, false, klq::app::cmd::CreateBookmark.name, nullptr, "Ctrl+B"},
    {klq::app::MenuId::Bookmarks, 2, false, klq::app::cmd::DeleteBookmark.name, nullptr, "Ctrl+Alt+B"},
    {klq::app::MenuId::Bookmarks, 3, false, klq::app::cmd::DeleteAllBookmarks.name, nullptr, "Ctrl+Alt+A"},
};
// clang-format on
}  // namespace

klq::app::CommandRows BookmarksFeature::commandRows() const { return {kRowEntries, {}, {}}; }

void BookmarksFeature::attach(klq::app::CommandTable& commands) {
  // The handlers keep this plain pointer, so they must not run once the feature is gone.
  BookmarkBar* bar = bar_.get();
  commands.on(cmd::CreateBookmark, [bar] { bar->createBookmark(); });
  commands.on(cmd::DeleteBookmark, [bar] { bar->deleteBookmark(); });
  commands.on(cmd::DeleteAllBookmarks, [bar] { bar->deleteAllBookmarks(); });
}

}  // namespace klq::ui
