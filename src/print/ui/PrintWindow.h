#pragma once
// TPrintForm: prints the script in the editor, or its selection, with the file name
// line, line numbers, the tokenizer's colours and wrapping. Created for one showing by
// the "Print..." command (PrintFeature) and destroyed afterwards; after a finished job
// the command says "Printing: Done.".
//
// Pages: margins of 15 mm, the editor's font, tabs of 8, white background. Long lines
// are wrapped with "Wrap" and cut at the right margin otherwise.
#include <QDialog>

#include <functional>

#include "host/ui/Feature.h"
#include "editor/KlqTokenizer.h"
#include "print/PrintText.h"

class QCheckBox;
class QPrinter;
class QProgressBar;
class QToolButton;

namespace klq::ui {
class ScriptEditor;
}

class TPrintForm : public QDialog {
  Q_OBJECT

 public:
  // `documentPath`: the title of the job and the file name line.
  TPrintForm(klq::ui::ScriptEditor& editor, const QString& documentPath,
             const klq::LanguageFile& language, const klq::Registry& colours, QWidget* parent);

  // Picks the printer before a job: the system's print dialog, unless a test puts a
  // chooser of its own here (one that prints to a PDF file). False: no job.
  using PrinterChooser = std::function<bool(QPrinter&, QWidget* parent)>;
  static PrinterChooser& printerChooser();

  // "Print": lays out and prints; true when the job was finished.
  bool print();
  bool jobDone() const { return done_; }
  QString failure() const { return failure_; }

 private:
  void printPages(QPrinter& printer);
  QString shown(const std::string& bytes) const;

  klq::ui::ScriptEditor& editor_;
  QString path_;
  klq::TSynKLQSyn syn_;  // the dialog's own tokenizer, with the saved colours
  QCheckBox* boxes_[5] = {};
  QToolButton* print_ = nullptr;
  QToolButton* close_ = nullptr;
  QProgressBar* progress_ = nullptr;
  bool done_ = false;
  QString failure_;
  QString failedText_;
};

namespace klq::ui {

// "Print..." (Print1): the print dialog, modal, for one showing.
class PrintFeature : public klq::app::Feature {
 public:
  explicit PrintFeature(klq::app::AppContext& ctx) : ctx_(ctx) {}
  void attach(klq::app::CommandTable& commands) override;
  klq::app::CommandRows commandRows() const override;
  void showPrintDialog();

 private:
  klq::app::AppContext& ctx_;
};

}  // namespace klq::ui
