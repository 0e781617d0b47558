#pragma once
// The bookmark tabs under the editor: creating, deleting and following bookmarks, and
// keeping them in the bookmark store under the current document's path.
#include "editor/Bookmarks.h"

#include <QObject>

class QTabBar;

namespace klq::ui {

class CurrentDocument;
class ScriptEditor;

class BookmarkBar : public QObject {
  Q_OBJECT

 public:
  // `store` may be null (nothing is kept); none of the arguments is owned.
  BookmarkBar(ScriptEditor* editor, const CurrentDocument* document, QTabBar* tabs,
              klq::BookmarkStore* store, QObject* parent = nullptr);

  const klq::BookmarkTabs& model() const { return model_; }

  void createBookmark();      // Ctrl+B
  void deleteBookmark();      // Ctrl+Alt+B
  void deleteAllBookmarks();  // Ctrl+Alt+A
  void followTab(int index);  // a click on a tab (on release)

  // Tabs of a document just opened.
  void load(const QString& path);
  // Keeps the tabs under the current document's path (nothing for "Untitled").
  void storeCurrent();
  void store(const QString& path);
  void clear();
  // Adds delta to every tab below `line`.
  void shiftBelow(int line, int delta);
  std::vector<int> lines() const { return model_.lines(); }
  void setLines(const std::vector<int>& lines);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showModel();

  ScriptEditor* editor_;
  const CurrentDocument* document_;
  QTabBar* tabs_;
  klq::BookmarkStore* store_;
  klq::BookmarkTabs model_;
};

}  // namespace klq::ui
