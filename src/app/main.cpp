// Program entry of the desktop program.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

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

// A termination request (SIGTERM, SIGHUP, SIGINT: a logout, a shutdown, `kill`, Ctrl+C)
// ends the program within a second whatever it is doing, asking nothing: a question
// that nobody answers would keep it until it is killed. The handler only writes a byte;
// a watcher thread asks the main thread to end (unsaved changes into a recovery copy,
// the shutdown settings written), and ends the process itself when the main thread does
// not take the request in time (a long start-up, a long computation: nothing of the
// user's is unsaved then that the periodic recovery copy does not hold).
int g_signalPipe[2] = {-1, -1};
std::atomic<QCoreApplication*> g_app{nullptr};
std::atomic<bool> g_endTaken{false};
QPointer<TMainForm> g_mainWindow;

void onTerminate(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void endNow() {
  std::fflush(nullptr);
  ::_exit(0);
}

// Runs on the main thread.
void endBySignal() {
  if (g_endTaken.exchange(true)) return;
  // A window still being built is left alone: nothing in it is the user's yet.
  if (g_mainWindow && !g_mainWindow->starting()) g_mainWindow->endBySignal();
  endNow();
}

void watchForTermination() {
  char byte;
  while (::read(g_signalPipe[0], &byte, 1) < 0)
    if (errno != EINTR) return;
  if (QCoreApplication* app = g_app.load())
    QMetaObject::invokeMethod(app, &endBySignal, Qt::QueuedConnection);
  using namespace std::chrono_literals;
  for (int i = 0; i < 8 && !g_endTaken.load(); ++i) std::this_thread::sleep_for(100ms);
  if (!g_endTaken.load()) endNow();
  // Taken: the settings and the recovery copy are being written; a write that hangs
  // (a lock held elsewhere) does not keep the program for ever.
  std::this_thread::sleep_for(10s);
  endNow();
}

void endOnTermination() {
  if (::pipe2(g_signalPipe, O_CLOEXEC) != 0) return;
  struct sigaction action {};
  action.sa_handler = onTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
  std::thread(watchForTermination).detach();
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
  // From the first moment: a request during the start-up is acted on as well.
  endOnTermination();
  // Writes that a kill cut short are put back before anything is read.
  klq::recoverInterruptedWrites();
  QApplication app(argc, argv);
  app.setApplicationName("klq-se");
  app.setApplicationVersion(KLQ_VERSION);
  g_app = &app;

  // 1. The reference database must be there.
  const QString programDir = findProgramDir();
  if (!checkSyntaxConfiguration(programDir)) return 0;

  QStringList args = app.arguments();
  args.removeFirst();

  // 2-5. Start-up window, main window, event loop.
  try {
    TSplashF splash;
    splash.showStartup();
    std::unique_ptr<TMainForm> mainForm = std::make_unique<TMainForm>(programDir, args, &splash);
    splash.hide();
    g_mainWindow = mainForm.get();
    mainForm->show();
    const int rc = app.exec();
    (void)rc;
    g_endTaken = true;  // closing the ordinary way: a signal now waits for the end writes
    g_mainWindow = nullptr;
    mainForm.reset();
  } catch (const std::exception& e) {
    // 6. An error that ends the start-up is shown; the exit code stays 0.
    showStartupError(QString::fromUtf8(e.what()));
  } catch (...) {
    showStartupError("Unexpected error.");
  }
  g_app = nullptr;
  return 0;
}
