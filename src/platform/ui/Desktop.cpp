#include "platform/ui/Desktop.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace klq::ui {

namespace {
DesktopService*& installed() {
  static DesktopService* service = nullptr;
  return service;
}
}  // namespace

bool DesktopService::startProgram(const QString& program, const QStringList& arguments,
                                  const QString& workDir, QString* error) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!workDir.isEmpty()) process.setWorkingDirectory(workDir);
  process.setStandardInputFile(QProcess::nullDevice());
  if (process.startDetached()) return true;
  if (error) *error = process.errorString();
  return false;
}

namespace {

// Children started here without a QProcess (so they outlive the editor), reaped when they
// end: none stays a zombie until the editor exits.
class ChildReaper : public QObject {
 public:
  using Done = std::function<void(int exitCode)>;
  static ChildReaper& instance() {
    static auto* reaper = new ChildReaper;  // lives as long as the application
    return *reaper;
  }
  void watch(pid_t pid, Done done) {
    children_.push_back({pid, std::move(done)});
    if (!timer_.isActive()) timer_.start();
  }

 private:
  ChildReaper() {
    timer_.setInterval(200);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
  }
  void poll() {
    std::vector<std::pair<Done, int>> finished;
    for (auto it = children_.begin(); it != children_.end();) {
      int status = 0;
      const pid_t r = ::waitpid(it->pid, &status, WNOHANG);
      if (r == 0 || (r < 0 && errno == EINTR)) {
        ++it;
        continue;
      }
      const int code = r > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (it->done) finished.emplace_back(std::move(it->done), code);
      it = children_.erase(it);
    }
    if (children_.empty()) timer_.stop();
    for (auto& [done, code] : finished) done(code);
  }
  struct Child {
    pid_t pid;
    Done done;
  };
  std::vector<Child> children_;
  QTimer timer_;
};

// The desktop's opener; its exit codes 1 to 3 say that the target could not be opened at
// all (bad arguments, no such file, no program for it). A later failure of the program it
// ran is that program's to report.
constexpr int kOpenerCouldNotOpen = 3;

}  // namespace

bool DesktopService::openUrl(const QUrl& url, std::function<void()> failed) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  const QByteArray program = QFile::encodeName(opener);
  const QByteArray target = url.isLocalFile() ? QFile::encodeName(url.toLocalFile()) : url.toEncoded();
  char* const args[] = {const_cast<char*>(program.constData()), const_cast<char*>(target.constData()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: a terminal's signals to the editor do not reach the opened program.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int started = ::posix_spawn(&pid, program.constData(), &actions, &attributes, args, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  ChildReaper::instance().watch(pid, [failed = std::move(failed)](int code) {
    if (failed && code >= 1 && code <= kOpenerCouldNotOpen) failed();
  });
  return true;
}

DesktopService& DesktopService::current() {
  static DesktopService real;
  return installed() ? *installed() : real;
}

void DesktopService::install(DesktopService* service) { installed() = service; }

bool RecordingDesktop::startProgram(const QString& program, const QStringList& arguments,
                                    const QString& workDir, QString* error) {
  started.push_back({program, arguments, workDir});
  if (!startPrograms) return true;
  return DesktopService::startProgram(program, arguments, workDir, error);
}

bool RecordingDesktop::openUrl(const QUrl& url, std::function<void()> failed) {
  opened.push_back(url);
  if (openAnswer && noProgram && failed) failed();
  return openAnswer;
}

}  // namespace klq::ui
