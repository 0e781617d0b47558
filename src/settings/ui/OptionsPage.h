#pragma once
// The "Options" page of the settings dialog: the maintenance tool row (clear the
// bookmarks of all files, edit KLQ.CFG), the insert list editor and the option list.
#include <QPointer>
#include <QWidget>

#include "host/ui/Feature.h"

class QListWidget;

namespace klq::ui {

class BookmarksFeature;
class InsertListEditor;

class OptionsPage : public klq::app::SettingsPage {
 public:
  // `bookmarks`: the open bookmarks, cleared by "Clear all bookmarks" (null: the file is
  // emptied).
  OptionsPage(klq::app::AppContext& ctx, BookmarksFeature* bookmarks) : ctx_(ctx), bookmarks_(bookmarks) {}

  QString title() const override;
  QWidget* widget(QWidget* parent) override;
  void load() override;
  void apply() override;

  // The maintenance actions of the tool row.
  void clearAllBookmarks();
  void editSyntaxConfiguration();

 private:
  void build(QWidget* parent);
  QString dialogCaption() const;

  klq::app::AppContext& ctx_;
  BookmarksFeature* bookmarks_;
  QPointer<QWidget> page_;
  QPointer<InsertListEditor> insertList_;
  QPointer<QListWidget> options_;
};

}  // namespace klq::ui
