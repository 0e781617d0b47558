#pragma once
// TSettings_F: the settings dialog. Its tabs are the pages that the features supply
// (klq::app::SettingsPage); each page fills itself from the settings when the dialog
// opens and writes itself back at Apply. Apply then puts the settings into effect with
// the routines start-up runs. Created for one showing, modal.
#include <QDialog>

#include <vector>

#include "host/ui/Feature.h"

class QTabWidget;

class TSettings_F : public QDialog {
  Q_OBJECT

 public:
  TSettings_F(klq::app::AppContext& ctx, std::vector<klq::app::SettingsPage*> pages,
              QWidget* parent = nullptr);

  // Every page writes its settings, then the main window applies them.
  void Apply();
  // Apply, then close.
  void Ok();
  QTabWidget* pages() const { return PageControl1; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void help();

  klq::app::AppContext& ctx_;
  std::vector<klq::app::SettingsPage*> pages_;
  QTabWidget* PageControl1;
};
