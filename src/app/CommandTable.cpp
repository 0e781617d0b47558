/*
 * Ties command names to handlers and to the controls of one window. on() accepts a name once, and
 * only if it is windowless or an action or tool button bears it; run() later finds the handler by
 * the same name. Controls are searched by object name at each call and not stored, so they must
 * exist before on() is called for them.
 */
#include "app/CommandTable.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>

#include <cassert>
#include <cstdio>

namespace klq::app {

namespace cmd {
std::span<const Id> windowlessCommands() {
  // Static, because the returned span only points at the array.
  static constexpr Id kWindowless[] = {SearchAgain, ScriptInformationAtStart, AdviceAtStart};
  return kWindowless;
}
}  // namespace cmd

namespace {
// A static inside a function is made at first use, so the hook does not depend on the order in
// which globals are set up.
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
  // Without a hook, a build with assertions stops here; with NDEBUG the message is printed and
  // on() returns false.
  std::fprintf(stderr, "klq-se: command table: %s\n", qPrintable(what));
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
  // emplace() would silently keep the first handler, so a second one is reported instead.
  if (handlers_.count(name)) {
    fail("\"" + name + "\" already has a handler");
    return false;
  }
  handlers_.emplace(name, std::move(handler));
  return true;
}

// False means that the control is disabled. A name without a control is not held back, and a
// missing handler still gives true.
bool CommandTable::run(const QString& name) {
  if (QAction* a = window_->findChild<QAction*>(name)) {
    if (!a->isEnabled()) return false;
  } else if (QToolButton* b = window_->findChild<QToolButton*>(name)) {
    if (!b->isEnabled()) return false;
  }
  auto it = handlers_.find(name);
  if (it != handlers_.end() && it->second) it->second();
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
  return window_->findChild<QToolButton*>(QString::fromLatin1(id.name));
}

void CommandTable::setEnabled(cmd::Id id, bool enabled) {
  if (QAction* a = action(id)) a->setEnabled(enabled);
  if (QToolButton* b = button(id)) b->setEnabled(enabled);
}

bool CommandTable::isEnabled(cmd::Id id) const {
  if (QAction* a = action(id)) return a->isEnabled();
  if (QToolButton* b = button(id)) return b->isEnabled();
  // A command without a control counts as enabled, in line with run().
  return true;
}

}  // namespace klq::app
