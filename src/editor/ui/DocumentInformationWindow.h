#pragma once
// TInfoScriptForm, "About document": the header values of the script and the
// statistics of the document, one row each, with the flag comment list. "Copy" puts the
// rows on the clipboard as text.
#include <QDialog>

#include <functional>

#include "editor/ScriptInformation.h"

class QListWidget;

namespace klq {
class CodePage;
}

namespace klq::ui {

class TInfoScriptForm : public QDialog {
  Q_OBJECT

 public:
  // `title`: the whole window title.
  TInfoScriptForm(QWidget* parent, const QString& title, const klq::ScriptInfo& info,
                  const klq::CodePage& page);

  void setHelpHandler(std::function<void(int topic)> handler) { help_ = std::move(handler); }
  // The text "Copy" puts on the clipboard.
  QString copyText() const;
  void copyToClipboard();

  QListWidget* FlagList;

 private:
  klq::ScriptInfo info_;
  const klq::CodePage& page_;
  std::function<void(int)> help_;
};

}  // namespace klq::ui
