/*
 * Keeps the bookmark list and mirrors it in a tab bar. The model holds the truth: a change goes to
 * the model first, then showModel() rebuilds the tabs from it. Creating, deleting and dropping a
 * stale bookmark also write the list to the store, while load, clear, shiftBelow and setLines
 * leave storing to the caller. Clicks arrive through an event filter on the tab bar and end in
 * followTab().
 */
#include "platform/ui/QtText.h"
#include "editor/ui/BookmarkBar.h"

#include "editor/CodePage.h"

#include "editor/ui/CurrentDocument.h"
#include "editor/ui/ScriptEditor.h"

#include <QMouseEvent>
#include <QTabBar>

namespace klq::ui {

BookmarkBar::BookmarkBar(ScriptEditor* editor, const CurrentDocument* document, QTabBar* tabs,
                         klq::BookmarkStore* store, QObject* parent)
    : QObject(parent), editor_(editor), document_(document), tabs_(tabs), store_(store) {
  tabs_->installEventFilter(this);
  showModel();
}

void BookmarkBar::showModel() {
  // Removing and adding tabs changes the current index; the blocker keeps those passing changes
  // from reaching listeners.
  const QSignalBlocker block(tabs_);
  while (tabs_->count() > 0) tabs_->removeTab(0);
  for (const auto& b : model_.tabs())
    tabs_->addTab(QString::fromStdString(editor_->codePage().toUtf8(b.tabText())));
  if (model_.selected() >= 0) tabs_->setCurrentIndex(model_.selected());
  tabs_->setVisible(!model_.empty());
}

void BookmarkBar::createBookmark() {
  model_.create(editor_->caretLine(), editor_->selectedText());
  showModel();
  storeCurrent();
}

void BookmarkBar::deleteBookmark() {
  if (model_.empty()) return;
  // The tab bar's current tab decides what is deleted, so the model's selection is brought in line
  // with it first.
  model_.select(tabs_->currentIndex());
  model_.deleteSelected();
  showModel();
  storeCurrent();
}

void BookmarkBar::deleteAllBookmarks() {
  model_.clear();
  showModel();
  storeCurrent();
}

void BookmarkBar::followTab(int index) {
  if (index < 0 || index >= int(model_.tabs().size())) return;
  editor_->setSelection(1, 1);
  const int line = model_.tabs()[size_t(index)].line;
  if (line > editor_->lineCount()) {
    model_.remove(index);
    showModel();
    storeCurrent();
  } else {
    editor_->setCaret(line, 1);
    editor_->setTopLine(line);
    model_.select(index);
    showModel();
  }
}

void BookmarkBar::load(const QString& path) {
  model_.assign(store_ ? store_->load(bytesOf(path)) : std::vector<klq::Bookmark>{});
  showModel();
}

void BookmarkBar::storeCurrent() {
  if (document_->isUntitled()) return;
  store(document_->path());
}

void BookmarkBar::store(const QString& path) {
  if (store_) store_->store(bytesOf(path), model_.tabs());
}

void BookmarkBar::clear() {
  model_.clear();
  showModel();
}

void BookmarkBar::shiftBelow(int line, int delta) {
  model_.shiftBelow(line, delta);
  showModel();
}

void BookmarkBar::setLines(const std::vector<int>& lines) {
  model_.setLines(lines);
  showModel();
}

bool BookmarkBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tabs_ && event->type() == QEvent::MouseButtonRelease) {
    const int index = tabs_->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // tabAt() gives -1 beside the tabs. The event is passed on afterwards, so the tab bar still
    // handles the release itself.
    if (index >= 0) {
      tabs_->setCurrentIndex(index);
      followTab(index);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace klq::ui
