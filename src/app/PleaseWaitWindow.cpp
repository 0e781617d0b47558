#include "app/PleaseWaitWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QWindow>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QPointer<TPWForm> g_instance;
constexpr int kMinimumWidth = 300;
constexpr qint64 kExposeWaitMs = 500;
}  // namespace

TPWForm& TPWForm::instance(QWidget* mainWindow) {
  if (!g_instance) {
    g_instance = new TPWForm(mainWindow);
    // Lives until the application goes, as the other top-level windows do.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_instance.data(), &QObject::deleteLater);
  } else if (mainWindow) {
    g_instance->mainWindow_ = mainWindow;
  }
  return *g_instance;
}

TPWForm::TPWForm(QWidget* mainWindow)
    // No frame of the window manager: on X11 a title bar without buttons cannot be asked
    // for (no button hint means every button), and nothing here may be closed or
    // minimised. The window draws its own border and carries its title inside.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mainWindow_(mainWindow) {
  setObjectName("TPWForm");
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("Panel1");
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(4);
  title_ = new QLabel(this);
  title_->setObjectName("Label1");
  title_->setAlignment(Qt::AlignCenter);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("ProgressBar1");
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setAccessibleName(tr("Progress"));
  step_ = new QLabel(this);
  step_->setObjectName("Label2");
  step_->setAlignment(Qt::AlignCenter);
  layout->addWidget(title_);
  layout->addWidget(bar_);
  layout->addWidget(step_);
  setFixedWidth(kMinimumWidth);
  setFixedHeight(sizeHint().height());
}

void TPWForm::setTitle(const QString& text) {
  title_->setText(text);
  setWindowTitle(text);
  // Wide enough for the whole title, as far as the screen allows.
  int width = std::max(kMinimumWidth, title_->fontMetrics().horizontalAdvance(text) + 40);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    width = std::min(width, std::max(kMinimumWidth, screen->availableGeometry().width() - 40));
  setFixedWidth(width);
}
void TPWForm::setBarMinimum(int value) { bar_->setMinimum(value); }
void TPWForm::setBarMaximum(int value) { bar_->setMaximum(value); }
void TPWForm::setBarPosition(int value) { bar_->setValue(value); }
void TPWForm::stepIt() {
  if (bar_->value() < bar_->maximum()) bar_->setValue(bar_->value() + 1);
}

void TPWForm::setStepText(const QString& text) {
  step_->setText(text);
  letEventsRun();
}

void TPWForm::letEventsRun() { pump_.maybeRun(); }

void TPWForm::showCentred() {
  QRect host;
  if (mainWindow_)
    host = mainWindow_->frameGeometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    host = screen->availableGeometry();
  if (host.isValid()) move(host.center() - QPoint(width() / 2, height() / 2));
  show();
  raise();
  // The window must show its texts before the work starts, and the window system shows
  // it only some time after show(): wait (briefly) until it is on screen, then paint.
  QElapsedTimer waited;
  waited.start();
  QCoreApplication::processEvents();
  while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  repaint();
  pump_.run();
}

QString TPWForm::title() const { return title_->text(); }
QString TPWForm::stepText() const { return step_->text(); }
int TPWForm::barMinimum() const { return bar_->minimum(); }
int TPWForm::barMaximum() const { return bar_->maximum(); }
int TPWForm::barPosition() const { return bar_->value(); }
