#pragma once
// The main window's status bar: eight panels that show the editor's caret, line and
// selection and the current document's path ("Saving" while a save runs). Panels keep
// their given widths as a minimum and grow to their content, so no figure is cut; the path
// panel takes the rest of the bar and elides the path in the middle (whole in its tool tip).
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

  // Panel 1..8's text; the path panel's whole path even when it shows it elided.
  QString text(int panel) const;
  QLabel* label(int panel) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void elidePath();
  void set(int panel, const QString& text);
  void showEditor();
  void showDocument();

  klq::ui::ScriptEditor* editor_;
  klq::ui::CurrentDocument* document_;
  std::array<QLabel*, 8> labels_{};
  QString path_;
};

}  // namespace klq::app
