#pragma once
// The main window's named commands. Each menu item and tool button is found by its
// object name; a feature attaches one handler per command with on(). The table refuses
// a name that no control carries (and that is not a windowless command) and a second
// handler for the same name: both are wiring faults, reported through the failure hook
// (a failed assertion in debug builds and in tests, a line on standard error otherwise).
#include <QString>
#include <QStringList>

#include <QKeySequence>

#include <functional>
#include <map>
#include <vector>

#include "host/ui/Commands.h"

class QAction;
class QShortcut;
class QToolButton;
class QWidget;

namespace klq::app {

class CommandTable {
 public:
  // `window`: the widget whose children carry the command names.
  explicit CommandTable(QWidget* window);

  // Attaches `handler` to the command. False (and a reported fault) when the name is
  // unknown or already has a handler.
  bool on(cmd::Id id, std::function<void()> handler);

  // Tests stand in for a feature's handler with this; the program never does.
  void replaceForTest(cmd::Id id, std::function<void()> handler);

  // Fires the command as its menu item or button would. False when its control is
  // disabled; true (doing nothing) when it has no handler.
  bool run(cmd::Id id) { return run(QString::fromLatin1(id.name)); }
  bool run(const QString& name);

  // A tool button that fires a menu command of the same meaning: it runs that command
  // and is enabled with it.
  void shareButton(QToolButton* button, cmd::Id id);
  // The command a tool button fires (its own name unless it shares a menu command).
  QString commandOf(const QToolButton* button) const;

  // A window-level key of the command: it works wherever the focus is in the window,
  // and wins over the keys of the focused control. With `anyModifier` the key acts
  // whatever Shift, Ctrl or Alt is held, except for combinations that a menu item holds
  // (enabled or not: a disabled item's key does nothing). The key runs the handler when `when` (if given) allows it, whether or
  // not the command's button is enabled; afterwards the key goes on to `passOn` (the
  // focused control's own binding of the key, if any).
  void addKey(cmd::Id id, const QKeySequence& key, bool anyModifier = false,
              std::function<bool()> when = {});
  void setPassOn(std::function<void(const QKeySequence&)> passOn) { passOn_ = std::move(passOn); }
  // Whether an enabled window-level key or menu shortcut of the window takes `key`.
  bool takesKey(const QKeySequence& key) const;

  bool hasHandler(const QString& name) const { return handlers_.count(name) != 0; }
  // Names that have a handler, sorted.
  QStringList attachedNames() const;
  // Whether the name belongs to a control of the window or a windowless command.
  bool isKnown(const QString& name) const;

  // The control carrying the name, or nullptr.
  QAction* action(cmd::Id id) const;
  QToolButton* button(cmd::Id id) const;
  // Enables the menu item and the tool button of the command, whichever exist.
  void setEnabled(cmd::Id id, bool enabled);
  bool isEnabled(cmd::Id id) const;

  // Called with a description of each wiring fault. The default asserts in debug
  // builds and writes to standard error otherwise; tests install one that records.
  using FailureHook = std::function<void(const QString&)>;
  static void setFailureHook(FailureHook hook);

 private:
  void fail(const QString& what) const;

  void keyFired(const QString& name, const QKeySequence& key, const std::function<bool()>& when);

  QWidget* window_;
  std::map<QString, std::function<void()>> handlers_;
  std::vector<QShortcut*> keys_;
  std::function<void(const QKeySequence&)> passOn_;
};

}  // namespace klq::app
