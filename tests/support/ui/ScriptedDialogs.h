#pragma once
// Test doubles of the message and file-dialog services: answers are taken from the front
// of the queues; what was asked is kept. Each installs itself while it lives.
#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

#include "platform/ui/Dialogs.h"

namespace klq::ui {

// Test doubles: answers are taken from the front of the queues; what was asked is kept.
// An empty answer queue answers Cancel (messages) or "" (dialogs).
class ScriptedMessages : public MessageService {
 public:
  ScriptedMessages() { install(this); }
  ~ScriptedMessages() override { install(nullptr); }
  MsgAnswer show(QWidget*, const QString& text, const QString& title, MsgIcon icon,
                 MsgButtons buttons) override {
    shown.push_back({text, title, icon, buttons});
    if (answers.empty()) return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<MsgAnswer> answers;
  std::vector<ShownMessage> shown;
};

class ScriptedFileDialogs : public FileDialogService {
 public:
  ScriptedFileDialogs() { install(this); }
  ~ScriptedFileDialogs() override { install(nullptr); }
  QString openFile(QWidget*, const QString& title, const QString& dir, const QString&,
                   QString* selectedFilter) override {
    return next(title, dir, selectedFilter);
  }
  QStringList openFiles(QWidget*, const QString& title, const QString& dir, const QString&) override {
    asked.push_back(title);
    askedDirs.push_back(dir);
    if (multiAnswers.empty()) return {};
    QStringList a = multiAnswers.front();
    multiAnswers.pop_front();
    return a;
  }
  QString saveFile(QWidget*, const QString& title, const QString& path, const QString&,
                   QString* selectedFilter) override {
    return next(title, path, selectedFilter);
  }
  QString folder(QWidget*, const QString& title, const QString& dir) override {
    return next(title, dir, nullptr);
  }
  std::deque<QString> answers;         // one path per openFile/saveFile/folder call
  std::deque<QString> answerFilters;   // optional: the filter the user picked, per call
  std::deque<QStringList> multiAnswers;
  std::vector<QString> asked;          // the titles, in order
  std::vector<QString> askedDirs;      // the start folder or path of each call

 private:
  QString next(const QString& title, const QString& dir, QString* selectedFilter) {
    asked.push_back(title);
    askedDirs.push_back(dir);
    if (selectedFilter && !answerFilters.empty()) {
      *selectedFilter = answerFilters.front();
      answerFilters.pop_front();
    }
    if (answers.empty()) return {};
    QString a = answers.front();
    answers.pop_front();
    return a;
  }
};

}  // namespace klq::ui
