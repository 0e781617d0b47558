#pragma once
// The file converter window: pick a folder, select script files, and convert them all
// to the KLQ file form in place.
#include "converter/FileConverter.h"

#include <QDialog>
#include <QString>

#include <functional>
#include "settings/LanguageFile.h"

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace klq {
class Registry;
}

class TForm_ReConvertKLQ : public QDialog {
  Q_OBJECT

 public:
  // `language`: the active interface language, shared with the main window; it outlives
  // the window. `mainCaption`: the main window's caption (message titles and
  // "AUTO_PoweredBy").
  TForm_ReConvertKLQ(klq::Registry& registry, const klq::LanguageFile& language,
                     const QString& mainCaption, QWidget* parent = nullptr);
  ~TForm_ReConvertKLQ() override;

  void setHelpHandler(std::function<void(int context)> handler) { help_ = std::move(handler); }
  // Replaces the file writer (tests simulate files that cannot be written).
  void setWriter(klq::converter::FileWriter writer) { writer_ = std::move(writer); }

  // The working folder (the folder tree's current folder).
  QString folder() const { return folder_; }
  // Goes to a folder: its place in the drive box, its branch in the tree, its files.
  void setFolder(const QString& path);
  bool running() const { return running_; }
  // Time the last run spent letting window events run.
  qint64 lastEventTimeNs() const { return eventNs_; }
  // The summary of the last run.
  const klq::converter::RunSummary& lastRun() const { return summary_; }

  // What the window's controls do (Convert is ToolButton2, Help ToolButton3).
  void driveChosen(int index);
  void filterChosen(int index);
  void fileListClicked();
  void selectAll();
  void invertSelection();
  void convertSelected();
  void showHelp();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  QString text(const char* section, const char* key) const;
  // Bytes of a language text as shown (the code page of the settings).
  QString shown(const std::string& bytes) const;
  void fillFiles();
  void fillChildren(QTreeWidgetItem* item);
  void updateCommands();
  void storeLastDir();

  klq::Registry& registry_;
  const klq::LanguageFile& language_;
  QString mainCaption_;
  std::function<void(int)> help_;
  klq::converter::FileWriter writer_;
  klq::converter::RunSummary summary_;
  QString folder_;
  bool running_ = false;
  qint64 eventNs_ = 0;
  bool lastDirStored_ = false;

  QWidget* Panel1;  // the upper panel: places, folders, filter, files
  QComboBox* DriveComboBox1;
  QTreeWidget* DirectoryListBox1;
  QLabel* Label4;
  QLabel* Label1;
  QComboBox* FilterComboBox1;
  QListWidget* FileListBox1;
  QAction* SelectAll1;
  QAction* InvertSelection1;
  QLabel* Label9;
  QLabel* Label10;
  QWidget* Panel2;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label3;
  QProgressBar* CGauge1;
  QLabel* Label2;
  QProgressBar* CGauge2;
  QWidget* ToolBar1;
  QToolButton* ToolButton1;
  QToolButton* ToolButton2;
  QToolButton* ToolButton3;
};
