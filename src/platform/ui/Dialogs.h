#pragma once
// Message boxes and file/folder dialogs. Every window asks through these services, so
// tests can replace them with scripted answers and read what was shown (the scripted
// doubles are in tests/support/ui/ScriptedDialogs.h).
#include <QString>
#include <QStringList>

class QWidget;

namespace klq::ui {

// A dialog's frame: a title and a close button only. Without named buttons the window
// manager offers minimise and maximise as for a main window. Keeps the window's type
// (dialog or tool window) and whether it stays on top.
void useDialogFrame(QWidget* window);

// A window kept on top of the others (WindowStaysOnTopHint) gives way to modal windows:
// while one is open it stays in the usual layer, so the modal window is not covered.
void onTopExceptUnderModals(QWidget* window);

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct ShownMessage {
  QString text;
  QString title;
  MsgIcon icon;
  MsgButtons buttons;
};

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual MsgAnswer show(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                         MsgButtons buttons = MsgButtons::Ok);
  // The service in use; a real message box unless a test installed another.
  static MessageService& current();
  static void install(MessageService* service);  // nullptr restores the real one
};

// Shorthand for MessageService::current().show(...).
MsgAnswer message(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                  MsgButtons buttons = MsgButtons::Ok);

struct FileFilter {
  QString filter;      // "KLQ scripts (*.klq);;All files (*)"
  QString selected;    // the filter picked at start
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // Empty string / list: the user cancelled.
  virtual QString openFile(QWidget* parent, const QString& title, const QString& dir,
                           const QString& filter, QString* selectedFilter = nullptr);
  virtual QStringList openFiles(QWidget* parent, const QString& title, const QString& dir,
                                const QString& filter);
  virtual QString saveFile(QWidget* parent, const QString& title, const QString& path,
                           const QString& filter, QString* selectedFilter = nullptr);
  virtual QString folder(QWidget* parent, const QString& title, const QString& dir);
  static FileDialogService& current();
  static void install(FileDialogService* service);
};

}  // namespace klq::ui
