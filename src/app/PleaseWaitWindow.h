#pragma once
// The please-wait window: a title line, a progress bar and a step line shown over the
// main window while a long operation runs. One instance for the whole run.
#include <QWidget>

#include "platform/ui/EventPump.h"

class QLabel;
class QProgressBar;

class TPWForm : public QWidget {
  Q_OBJECT

 public:
  // The one instance, created on first use. `mainWindow` is the window it is centred
  // over when shown; passing another window later moves it there.
  static TPWForm& instance(QWidget* mainWindow = nullptr);

  void setTitle(const QString& text);
  void setBarMinimum(int value);
  void setBarMaximum(int value);
  void setBarPosition(int value);
  // Advances the bar by one, never past its maximum.
  void stepIt();
  // Sets the step line and lets pending window events run so that it paints.
  void setStepText(const QString& text);
  // Shows the window, on top, in the middle of the main window.
  void showCentred();

  QString title() const;
  QString stepText() const;
  int barMinimum() const;
  int barMaximum() const;
  int barPosition() const;

 private:
  explicit TPWForm(QWidget* mainWindow);
  void letEventsRun();

  QWidget* mainWindow_;
  QLabel* title_;
  QProgressBar* bar_;
  QLabel* step_;
  klq::ui::EventPump pump_;
};
