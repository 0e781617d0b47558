#pragma once
// TVersionForm, "Set script information": six boxes for the header keys of the script
// (name, version, date, author, KLQ version, language). The owner fills them and, after
// "Ok", writes the boxes that are not empty.
#include <QDialog>

#include <functional>

#include "editor/ScriptInformation.h"

class QLabel;
class QLineEdit;

namespace klq {
class CodePage;
class LanguageFile;
}  // namespace klq

namespace klq::ui {

class TVersionForm : public QDialog {
  Q_OBJECT

 public:
  TVersionForm(QWidget* parent, const klq::LanguageFile& language, const klq::CodePage& page);

  void setValues(const klq::VersionFormValues& values);
  // The boxes in the code page; false (naming the box in `badBox`) when one holds a
  // character the code page cannot hold.
  bool values(klq::VersionFormValues& out, QString* badBox = nullptr) const;
  void setHelpHandler(std::function<void(int topic)> handler) { help_ = std::move(handler); }

  QLineEdit* EditName;
  QLineEdit* EditVersion;
  QLineEdit* EditDate;
  QLineEdit* EditAuthor;
  QLineEdit* EditKLQVer;
  QLineEdit* EditLang;

 private:
  void acceptEdits();

  const klq::CodePage& page_;
  std::function<void(int)> help_;
  QLabel* labels_[6];
};

}  // namespace klq::ui
