#pragma once
// Flags sensitivity: a double click on a flag item of the triggers, receivers or
// instructions list (or "Set flags..." from the lists' right-click menu) opens the flags
// dialog, which inserts the item with a flag condition and keeps flag comments in the
// script's header.
#include "host/ui/Feature.h"

#include <QObject>

#include "syntax/ReferenceDatabase.h"

class QAction;
class QMenu;

namespace klq::ui {

class BookmarkBar;
class ScriptFiles;
class SyntaxPanels;

class FlagsFeature : public QObject, public klq::app::Feature {
  Q_OBJECT

 public:
  // The syntax panels it inserts into, the bookmark tabs it keeps in place and the
  // script files that write flag comments (each may be null in a reduced window).
  // `listMenu`: the syntax lists' menu that holds "Set flags...".
  FlagsFeature(klq::app::AppContext& context, SyntaxPanels* panels, BookmarkBar* bookmarks, ScriptFiles* files,
               QMenu* listMenu);

  void attach(klq::app::CommandTable& commands) override;

  klq::app::CommandRows commandRows() const override;

  // The double-click rule for item `position` of the kind's list: true when the dialog
  // took over (it inserts when "Ok" is chosen), false when the caller inserts the
  // template as a plain double click does.
  bool doubleClickRule(klq::syntax::Kind kind, int position);
  // "Set flags...": the rule for the list of the visible tab, then the item hides.
  void setFlagsCommand();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void openDialog(klq::syntax::Kind kind, int position);
  void removeComment(int flag);
  QAction* setFlagsItem() const;

  klq::app::AppContext& ctx_;
  SyntaxPanels* panels_;
  BookmarkBar* bookmarks_;
  ScriptFiles* files_;
  QMenu* listMenu_;
};

}  // namespace klq::ui
