#pragma once
// Starting programs and opening documents, web pages and mail links. Every window does
// it through this service, so tests replace it and no test opens a browser.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

namespace klq::ui {

class DesktopService {
 public:
  virtual ~DesktopService() = default;
  // Starts `program` with `arguments` (an argument list: no shell reads them) in
  // `workDir` ("" keeps the editor's folder), not waiting for it. False with the
  // reason in `error` when it could not be started.
  virtual bool startProgram(const QString& program, const QStringList& arguments,
                            const QString& workDir, QString* error);
  // Opens a file, a web page or a mail link with the system's handler. False when no
  // opener could be started. The opener finds the program on its own time: `failed`
  // (when given) is called later, on the event loop, if it reports that no program can
  // open the target. The opener is reaped when it ends.
  virtual bool openUrl(const QUrl& url, std::function<void()> failed = {});

  // The service in use; the real one unless a test installed another.
  static DesktopService& current();
  static void install(DesktopService* service);  // nullptr restores the real one
};

// Test double: records what was asked. Programs are started for real only when
// `startPrograms` is set (tests start scripts of their own that record their
// arguments); documents and addresses are never opened.
class RecordingDesktop : public DesktopService {
 public:
  RecordingDesktop() { install(this); }
  ~RecordingDesktop() override { install(nullptr); }
  struct Start {
    QString program;
    QStringList arguments;
    QString workDir;
  };
  bool startProgram(const QString& program, const QStringList& arguments, const QString& workDir,
                    QString* error) override;
  bool openUrl(const QUrl& url, std::function<void()> failed = {}) override;

  bool startPrograms = false;
  bool openAnswer = true;  // what openUrl answers
  bool noProgram = false;  // when set, openUrl reports at once that no program opens it
  std::vector<Start> started;
  std::vector<QUrl> opened;
};

}  // namespace klq::ui
