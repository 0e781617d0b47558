#include "platform/ui/Desktop.h"

#include <QDesktopServices>
#include <QProcess>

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

bool DesktopService::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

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

bool RecordingDesktop::openUrl(const QUrl& url) {
  opened.push_back(url);
  return openAnswer;
}

}  // namespace klq::ui
