#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

namespace klq::ui {
namespace {
// Room beside a title for the window manager's buttons and icon.
constexpr int kTitleBarExtra = 120;
MessageService g_realMessages;
MessageService* g_messages = nullptr;
FileDialogService g_realDialogs;
FileDialogService* g_dialogs = nullptr;
}  // namespace

void useDialogFrame(QWidget* window) {
  const Qt::WindowFlags kept = window->windowFlags() & (Qt::WindowType_Mask | Qt::WindowStaysOnTopHint);
  window->setWindowFlags(kept | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

namespace {
// Follows the modal windows of the application for one window kept on top.
class OnTopGuard : public QObject {
 public:
  explicit OnTopGuard(QWidget* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if ((t == QEvent::Show || t == QEvent::Hide) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
      QTimer::singleShot(0, this, [this] { follow(); });
    return false;
  }

 private:
  void follow() {
    const bool onTop = QApplication::activeModalWidget() == nullptr;
    if (window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
    // Changed in place: setWindowFlags would hide the window and make it anew.
    const Qt::WindowFlags flags = window_->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    window_->overrideWindowFlags(flags);
    if (QWindow* handle = window_->windowHandle()) handle->setFlags(flags);
  }
  QWidget* window_;
};
}  // namespace

void onTopExceptUnderModals(QWidget* window) { new OnTopGuard(window); }

MsgAnswer MessageService::show(QWidget* parent, const QString& text, const QString& title,
                               MsgIcon icon, MsgButtons buttons) {
  QMessageBox box(parent);
  useDialogFrame(&box);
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
  // A box is as wide as its text, and a short text cuts the title in the title bar
  // ("Done! 3 files are converted." under the program's caption): make room for it.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int titleWidth = box.fontMetrics().horizontalAdvance(title) + kTitleBarExtra;
    grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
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
  // Built here rather than with the ready-made call: that one picks its filter after the
  // proposed name is set and gives the name the filter's extension ("my.klq" offered as
  // "my.KLQ"), so pressing Enter would write a second file. The name is set last.
  const QFileInfo proposed(path);
  const bool folderOnly = path.isEmpty() || proposed.isDir();
  QFileDialog dialog(parent, title, folderOnly ? path : proposed.absolutePath(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  if (!folderOnly) dialog.selectFile(proposed.fileName());
  if (dialog.exec() != QDialog::Accepted) return {};
  if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles().value(0);
}
QString FileDialogService::folder(QWidget* parent, const QString& title, const QString& dir) {
  return QFileDialog::getExistingDirectory(parent, title, dir);
}
FileDialogService& FileDialogService::current() { return g_dialogs ? *g_dialogs : g_realDialogs; }
void FileDialogService::install(FileDialogService* service) { g_dialogs = service; }

}  // namespace klq::ui
