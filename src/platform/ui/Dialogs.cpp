#include "platform/ui/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace klq::ui {
namespace {
MessageService g_realMessages;
MessageService* g_messages = nullptr;
FileDialogService g_realDialogs;
FileDialogService* g_dialogs = nullptr;
}  // namespace

MsgAnswer MessageService::show(QWidget* parent, const QString& text, const QString& title,
                               MsgIcon icon, MsgButtons buttons) {
  QMessageBox box(parent);
  box.setText(text);
  box.setWindowTitle(title);
  switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
  }
}

MessageService& MessageService::current() { return g_messages ? *g_messages : g_realMessages; }
void MessageService::install(MessageService* service) { g_messages = service; }

MsgAnswer message(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                  MsgButtons buttons) {
  return MessageService::current().show(parent, text, title, icon, buttons);
}

QString FileDialogService::openFile(QWidget* parent, const QString& title, const QString& dir,
                                    const QString& filter, QString* selectedFilter) {
  return QFileDialog::getOpenFileName(parent, title, dir, filter, selectedFilter);
}
QStringList FileDialogService::openFiles(QWidget* parent, const QString& title, const QString& dir,
                                         const QString& filter) {
  return QFileDialog::getOpenFileNames(parent, title, dir, filter);
}
QString FileDialogService::saveFile(QWidget* parent, const QString& title, const QString& path,
                                    const QString& filter, QString* selectedFilter) {
  return QFileDialog::getSaveFileName(parent, title, path, filter, selectedFilter);
}
QString FileDialogService::folder(QWidget* parent, const QString& title, const QString& dir) {
  return QFileDialog::getExistingDirectory(parent, title, dir);
}
FileDialogService& FileDialogService::current() { return g_dialogs ? *g_dialogs : g_realDialogs; }
void FileDialogService::install(FileDialogService* service) { g_dialogs = service; }

}  // namespace klq::ui
