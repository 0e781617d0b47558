#pragma once
// The main window's status bar: eight panels that show the editor's caret, line and
// selection and the current document's path ("Saving" while a save runs). Panels keep
// their given widths as a minimum and grow to their content, so no text is cut.
#include <QObject>
#include <QString>

#include <array>

class QLabel;
class QStatusBar;

namespace klq::ui {
class CurrentDocument;
class ScriptEditor;
}  // namespace klq::ui

namespace klq::app {

class StatusPanels : public QObject {
  Q_OBJECT

 public:
  StatusPanels(QStatusBar* bar, klq::ui::ScriptEditor* editor, klq::ui::CurrentDocument* document);

  // Panel 1..8 as shown.
  QString text(int panel) const;
  QLabel* label(int panel) const;

 private:
  void set(int panel, const QString& text);
  void showEditor();
  void showDocument();

  klq::ui::ScriptEditor* editor_;
  klq::ui::CurrentDocument* document_;
  std::array<QLabel*, 8> labels_{};
};

}  // namespace klq::app
