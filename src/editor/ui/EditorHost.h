#pragma once
// What the editor's commands need from the main window. The main window implements it;
// tests implement it with a small fake.
#include <QString>

class QWidget;

namespace klq {
class Registry;
}

namespace klq::ui {

class EditorHost {
 public:
  virtual ~EditorHost() = default;

  virtual QWidget* hostWindow() = 0;
  // The main window's caption ("KLQ Script Editor v." + version): message titles and
  // the "AUTO_PoweredBy" value.
  virtual QString caption() const = 0;
  virtual QString programDir() const = 0;
  virtual QString workDir() const = 0;
  virtual void setWorkDir(const QString& dir) = 0;
  virtual klq::Registry& registry() = 0;

  // Status bar panels 1..8; panel 8 holds the current document's path.
  virtual void setStatusPanel(int panel, const QString& text) = 0;
  virtual QString statusPanel(int panel) const = 0;
  virtual void setApplicationTitle(const QString& title) = 0;
  // Tool buttons and menu items by control name ("ToolButton26", "ToolButton5", ...).
  virtual void setCommandEnabled(const QString& name, bool enabled) = 0;
  // Message template "Message<number>" of the active language (unformatted).
  virtual QString messageText(int number) const = 0;
  virtual QString beginWord() const { return QStringLiteral("XJQE"); }

  // Library items (*.KLQL) have a branch of their own.
  virtual void setLibraryItemPanelShown(bool) {}
  virtual bool libraryItemShown() const { return false; }
  // Loads a library item; false leaves it to be opened as a script.
  virtual bool openLibraryItem(const QString&) { return false; }
  // The library branch of the save command: true when it handled the save.
  virtual bool saveLibraryItem(bool /*quick*/) { return false; }
  virtual void showDocumentInformation() {}

  // The please-wait window.
  virtual void progressBegin(const QString& /*title*/, int /*maximum*/) {}
  virtual void progressStep(const QString& /*text*/) {}
  virtual void progressPosition(int /*position*/) {}
  virtual void progressEnd() {}
};

}  // namespace klq::ui
