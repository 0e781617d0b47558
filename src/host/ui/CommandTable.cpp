/*
 * Ties each command name to one handler and runs it through run() or a window-level key. Controls
 * are found by object name among the window's children, so they must exist before on() and
 * addKey() accept their names; windowless commands need no control. run() refuses a command whose
 * control is disabled, while a key asks only its own condition. Wiring mistakes go to fail(),
 * which a hook can take over.
 */
#include "host/ui/CommandTable.h"

#include <QAction>
#include <QShortcut>
#include <QToolButton>
#include <QWidget>

#include <cassert>
#include <cstdio>

namespace klq::app {

namespace cmd {
std::span<const Id> windowlessCommands() {
  static constexpr Id kWindowless[] = {SearchAgain,  ScriptInformationAtStart, AdviceAtStart,
                                       ShowTriggers, ShowReceivers,            ShowInstructions,
                                       ShowLibrary,  ShowFormats};
  return kWindowless;
}

std::span<const Id> inertCommands() {
  // Every command has its feature now; a command added before its feature goes here.
  return {};
}
}  // namespace cmd

namespace {
// One hook serves all tables. The local static is built at first use, so the hook can be set
// before any table exists.
CommandTable::FailureHook& failureHook() {
  static CommandTable::FailureHook hook;
  return hook;
}
}  // namespace

void CommandTable::setFailureHook(FailureHook hook) { failureHook() = std::move(hook); }

CommandTable::CommandTable(QWidget* window) : window_(window) {}

void CommandTable::fail(const QString& what) const {
  if (failureHook()) {
    failureHook()(what);
    return;
  }
  std::fprintf(stderr, "klq-se: command table: %s\n", qPrintable(what));
  // Stops a build that has assertions on. With NDEBUG the program goes on, and the caller drops
  // the faulty handler or key.
  assert(!"command table wiring fault");
}

bool CommandTable::isKnown(const QString& name) const {
  for (const cmd::Id& id : cmd::windowlessCommands())
    if (name == QLatin1String(id.name)) return true;
  return window_->findChild<QAction*>(name) || window_->findChild<QToolButton*>(name);
}

bool CommandTable::on(cmd::Id id, std::function<void()> handler) {
  const QString name = QString::fromLatin1(id.name);
  if (!isKnown(name)) {
    fail("no control or windowless command is named \"" + name + "\"");
    return false;
  }
  // The first handler stays and the second is refused. replaceForTest() overwrites without this
  // check or the name check.
  if (handlers_.count(name)) {
    fail("\"" + name + "\" already has a handler");
    return false;
  }
  handlers_.emplace(name, std::move(handler));
  return true;
}

void CommandTable::replaceForTest(cmd::Id id, std::function<void()> handler) {
  handlers_[QString::fromLatin1(id.name)] = std::move(handler);
}

bool CommandTable::run(const QString& name) {
  // An action comes before a button of the same name. A name with neither, such as a windowless
  // command, has no state to check and goes straight to its handler.
  if (QAction* a = window_->findChild<QAction*>(name)) {
    if (!a->isEnabled()) return false;
  } else if (QToolButton* b = window_->findChild<QToolButton*>(name)) {
    if (!b->isEnabled()) return false;
  }
  auto it = handlers_.find(name);
  if (it != handlers_.end() && it->second) it->second();
  // True means only that no disabled control stood in the way; a command without a handler returns
  // true as well.
  return true;
}

QStringList CommandTable::attachedNames() const {
  QStringList names;
  for (const auto& [name, handler] : handlers_) names << name;
  return names;
}

QAction* CommandTable::action(cmd::Id id) const {
  return window_->findChild<QAction*>(QString::fromLatin1(id.name));
}

QToolButton* CommandTable::button(cmd::Id id) const {
  const QString name = QString::fromLatin1(id.name);
  if (auto* b = window_->findChild<QToolButton*>(name)) return b;
  // No button has this name, so look for one that shareButton() has marked with the command.
  for (QToolButton* b : window_->findChildren<QToolButton*>())
    if (b->property("command").toString() == name) return b;
  return nullptr;
}

void CommandTable::shareButton(QToolButton* button, cmd::Id id) {
  button->setProperty("command", QString::fromLatin1(id.name));
}

QString CommandTable::commandOf(const QToolButton* button) const {
  const QString shared = button->property("command").toString();
  return shared.isEmpty() ? button->objectName() : shared;
}

void CommandTable::setEnabled(cmd::Id id, bool enabled) {
  // Both controls are set, so that a menu item and its button do not drift apart.
  if (QAction* a = action(id)) a->setEnabled(enabled);
  if (QToolButton* b = button(id)) b->setEnabled(enabled);
}

void CommandTable::addKey(cmd::Id id, const QKeySequence& key, bool anyModifier,
                          std::function<bool()> when) {
  const QString name = QString::fromLatin1(id.name);
  if (!isKnown(name)) {
    fail("a key for \"" + name + "\", which no control or windowless command carries");
    return;
  }
  std::vector<QKeySequence> combos{key};
  if (anyModifier) {
    const QKeyCombination base = key[0];
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                alt = Qt::AltModifier;
    // A shortcut matches its modifiers exactly, so each combination needs its own. A plain F3
    // gives eight shortcuts, from F3 itself to Shift+Ctrl+Alt+F3.
    for (Qt::KeyboardModifiers m :
         {shift, ctrl, alt, shift | ctrl, shift | alt, ctrl | alt, shift | ctrl | alt})
      combos.emplace_back(QKeyCombination(base.keyboardModifiers() | m, base.key()));
  }
  for (const QKeySequence& combo : combos) {
    auto* shortcut = new QShortcut(combo, window_);
    shortcut->setContext(Qt::WindowShortcut);
    // The window owns the shortcut but the call goes to this table, so the table must live as long
    // as the keys can fire. `when` is copied and may be empty.
    QObject::connect(shortcut, &QShortcut::activated, window_, [this, name, combo, when] { keyFired(name, combo, when); });
    keys_.push_back(shortcut);
    // The key as given never gives way to a menu item; only the added combinations do. The test
    // runs once, so menu keys must be set before addKey() is called.
    if (combo == key) continue;
    // A modified combination that a menu item holds is that item's key, enabled or not:
    // a disabled item's key does nothing rather than another command.
    for (QAction* a : window_->findChildren<QAction*>())
      if (a->shortcuts().contains(combo)) shortcut->setEnabled(false);
  }
}

void CommandTable::keyFired(const QString& name, const QKeySequence& key,
                            const std::function<bool()>& when) {
  if (!when || when()) {
    auto it = handlers_.find(name);
    if (it != handlers_.end() && it->second) it->second();
  }
  // The key is passed on whether or not the condition let the handler run.
  if (passOn_) passOn_(key);
}

bool CommandTable::takesKey(const QKeySequence& key) const {
  // Shortcuts that addKey() switched off do not count, nor do disabled actions, so a key held only
  // by a disabled item gives false.
  for (const QShortcut* s : keys_)
    if (s->isEnabled() && s->key() == key) return true;
  for (const QAction* a : window_->findChildren<QAction*>())
    if (a->isEnabled() && a->shortcuts().contains(key)) return true;
  return false;
}

bool CommandTable::isEnabled(cmd::Id id) const {
  if (QAction* a = action(id)) return a->isEnabled();
  if (QToolButton* b = button(id)) return b->isEnabled();
  // A command without a control counts as enabled, which matches run().
  return true;
}

}  // namespace klq::app
