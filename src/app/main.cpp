// Program entry of the desktop program.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "app/StartupWindow.h"
#include "app/MainWindow.h"
#include "platform/Files.h"
#include "platform/ui/Dialogs.h"

namespace {

// The folder of the running executable; the current folder when that cannot be found.
QString findProgramDir() {
  QString dir = QCoreApplication::applicationDirPath();
  if (dir.isEmpty() || !QFileInfo::exists(dir)) dir = QDir::currentPath();
  while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
  return dir;
}

void showStartupError(const QString& text) {
  klq::ui::message(nullptr, text, QString(), klq::ui::MsgIcon::Error);
}

// A termination request (session end, `kill`) closes the main window the ordinary way,
// so the close question and the shutdown writes run. The signal handler only notes the
// request and writes a byte; the event loop does the rest. It is installed before the
// start-up, so a request during the start-up ends the program once the window is made,
// without showing it.
int g_signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t g_terminate = 0;
QPointer<QWidget> g_mainWindow;

void onTerminate(int) {
  g_terminate = 1;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void closeOnTerminate() {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char byte;
    [[maybe_unused]] ssize_t n = ::read(g_signalPipe[0], &byte, 1);
    if (g_mainWindow) g_mainWindow->close();
  });
  struct sigaction action {};
  action.sa_handler = onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

// --help and --version answer on standard output without opening a window. A script
// named "--help" is opened as "./--help".
constexpr const char* kUsage =
    "usage: klq-se [FILE] [/FAST!]\n"
    "  FILE     a script (*.KLQ) or library item (*.KLQL) to open\n"
    "  /FAST!   load only the first part of the reference database (any letter case)\n"
    "  --help, --version\n"
    "The reference database is read from SYNTAX/KLQ.CFG in the program's folder. See klq-se(1).\n";

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("klq-se %s\n", KLQ_VERSION);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
  }
  QApplication app(argc, argv);
  app.setApplicationName("klq-se");
  app.setApplicationVersion(KLQ_VERSION);

  // 1. The reference database must be there.
  const QString programDir = findProgramDir();
  if (!checkSyntaxConfiguration(programDir)) return 0;

  QStringList args = app.arguments();
  args.removeFirst();
  closeOnTerminate();

  // 2-5. Start-up window, main window, event loop.
  try {
    TSplashF splash;
    splash.showStartup();
    std::unique_ptr<TMainForm> mainForm = std::make_unique<TMainForm>(programDir, args, &splash);
    splash.hide();
    if (g_terminate) return 0;  // asked to end during the start-up: the window's end writes run
    g_mainWindow = mainForm.get();
    mainForm->show();
    const int rc = app.exec();
    (void)rc;
    mainForm.reset();
  } catch (const std::exception& e) {
    // 6. An error that ends the start-up is shown; the exit code stays 0.
    showStartupError(QString::fromUtf8(e.what()));
  } catch (...) {
    showStartupError("Unexpected error.");
  }
  return 0;
}
