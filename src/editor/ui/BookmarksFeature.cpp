#include "editor/ui/BookmarksFeature.h"

#include "host/ui/CommandTable.h"
#include "editor/Bookmarks.h"
#include "editor/ui/BookmarkBar.h"

namespace klq::ui {

namespace cmd = klq::app::cmd;

BookmarksFeature::BookmarksFeature(klq::app::AppContext& ctx, QTabBar* tabs)
    : store_(std::make_unique<klq::BookmarkStore>((ctx.dataDir() + "/Bookmarks.ini").toStdString())),
      bar_(std::make_unique<BookmarkBar>(&ctx.editor(), &ctx.document(), tabs, store_.get())) {}

BookmarksFeature::~BookmarksFeature() = default;

void BookmarksFeature::attach(klq::app::CommandTable& commands) {
  BookmarkBar* bar = bar_.get();
  commands.on(cmd::CreateBookmark, [bar] { bar->createBookmark(); });
  commands.on(cmd::DeleteBookmark, [bar] { bar->deleteBookmark(); });
  commands.on(cmd::DeleteAllBookmarks, [bar] { bar->deleteAllBookmarks(); });
}

}  // namespace klq::ui
