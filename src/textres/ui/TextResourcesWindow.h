#pragma once
// The text resources manager: lists the texts between carets of the script in the editor,
// lets the user edit them, moves the list through the clipboard and writes the changed
// texts back into the editor.
#include "textres/TextResources.h"

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <string>
#include <vector>
#include "settings/LanguageFile.h"

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace klq::ui {
class ScriptEditor;
class EventPump;
}

class TTxtResMan : public QDialog {
  Q_OBJECT

 public:
  // `language`: the active interface language, shared with the main window; it outlives
  // the window. `mainCaption`: the main window's caption, the title of the messages.
  TTxtResMan(klq::ui::ScriptEditor* editor, const klq::LanguageFile& language,
             const QString& mainCaption, QWidget* parent = nullptr);
  ~TTxtResMan() override;

  // The "Help" button calls this with the help context number.
  void setHelpHandler(std::function<void(int context)> handler) { help_ = std::move(handler); }
  // Opens a written document with the system's handler; tests replace it.
  static std::function<bool(const QUrl&)>& documentOpener();

  // The entries as the list holds them now (texts in UTF-8, line breaks CR LF).
  const std::vector<klq::textres::TextEntry>& entries() const { return entries_; }
  // Time the last search or "Save all" spent letting window events run.
  qint64 lastEventTimeNs() const { return eventNs_; }
  // Where "-> MSWord" wrote its last document ("" before).
  const QString& lastDocument() const { return lastDocument_; }

  // What the window's controls do (their names are the language file's keys: Search is
  // ToolButton3, Stop ToolButton5, Copy list ToolButton2, Paste list ToolButton7, Save all
  // ToolButton1, "-> MSWord" ToolButton9, Help ToolButton6).
  void search();
  void stopSearch();
  // The list entry at `index` goes to the text box.
  void showMessageAt(int index);
  void messageEdited();
  void copyList();
  void pasteList();
  void saveAll();
  void sendToWordProcessor();
  // "To separate the messages" was ticked or cleared.
  void separatorsToggled();
  void showHelp();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QString text(const char* section, const char* key) const;
  QString toUi(std::string_view bytes) const;
  // Converts an entry's text to the code page; false (and a message) when it holds a
  // character the code page cannot hold.
  bool toCodePage(const QString& s, std::string& out, int entry);
  QString countText(long long n) const;
  static QString coordinatesText(const klq::textres::TextEntry& e);
  void showProgress(int maximum);
  void hideProgress(const QString& status);
  void showEntry(int index);
  void refreshListItem(int index);

  klq::ui::ScriptEditor* editor_;
  QString mainCaption_;
  const klq::LanguageFile& language_;
  std::function<void(int)> help_;

  std::vector<klq::textres::TextEntry> entries_;
  int current_ = -1;  // the entry shown in the memo
  bool stop_ = false;
  bool searching_ = false;
  bool closeAfterSearch_ = false;
  bool showingEntry_ = false;
  QString lastDocument_;
  qint64 eventNs_ = 0;
  QString countLabel_;

  QLabel* Panel22;
  QLabel* Label17;
  QListWidget* ListBox1;
  QLabel* Panel5;
  QLabel* Label2;
  QPlainTextEdit* Memo1;
  QLabel* Panel7;
  QLabel* Label3;
  QLabel* Panel8;
  QLabel* Label4;
  QLabel* Panel9;
  QProgressBar* ProgressBar1;
  QToolButton* ToolButton3;
  QToolButton* ToolButton5;
  QToolButton* ToolButton2;
  QToolButton* ToolButton8;
  QToolButton* ToolButton9;
  QToolButton* ToolButton7;
  QToolButton* ToolButton1;
  QToolButton* ToolButton6;
  QToolButton* ToolButton4;
  QAction* Toseparatethemessages1;
};
