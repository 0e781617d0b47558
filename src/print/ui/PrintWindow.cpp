/*
 * Shows the print options, lets the user choose a printer and paints the script onto its pages,
 * row by row. The menu command builds a new form for each use; its print button runs print(),
 * which sets up the printer, asks through printerChooser() and hands over to printPages().
 * Painting reads the options straight from the check boxes and the text from the live editor. A
 * failure travels back in failure_, which print() shows while the form stays open; after a success
 * the form closes and the feature reports it.
 */
#include "print/ui/PrintWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/ui/CommandTable.h"
#include "editor/CodePage.h"
#include "editor/ui/CurrentDocument.h"
#include "editor/ui/KlqLexer.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventPump.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"

namespace {

constexpr const char* kSection = "PrintForm";
constexpr double kMarginMm = 15.0;

}  // namespace

// Returns a reference to the one shared function, so assigning to it replaces the printer dialog
// for every later job. False from it ends print() before anything is painted.
TPrintForm::PrinterChooser& TPrintForm::printerChooser() {
  static PrinterChooser chooser = [](QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  };
  return chooser;
}

TPrintForm::TPrintForm(klq::ui::ScriptEditor& editor, const QString& documentPath,
                       const klq::LanguageFile& language, const klq::Registry& colours, QWidget* parent)
    : QDialog(parent, Qt::Tool), editor_(editor), path_(documentPath) {
  setObjectName("TPrintForm");
  klq::ui::useDialogFrame(this);
  setModal(true);
  syn_.LoadFromRegistry(colours, klq::settingsKeyPath(klq::SettingsKey::Highlights));
  auto text = [&](const char* key) { return shown(language.text(kSection, key)); };
  setWindowTitle(text("Caption"));
  failedText_ = text("Failed");

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(row, 1);

  auto* panel = new QWidget(this);
  panel->setObjectName("Panel1");
  auto* boxes = new QVBoxLayout(panel);
  boxes->setContentsMargins(4, 4, 4, 4);
  // The index ties each box to its text key (box 0 reads "CheckBox1") and to its meaning in
  // printPages(): 0 path line, 1 line numbers, 2 colours, 3 selection only, 4 wrapping. A new
  // order must be made in both places.
  for (int i = 0; i < 5; ++i) {
    const QString name = QString("CheckBox%1").arg(i + 1);
    boxes_[i] = new QCheckBox(text(name.toLatin1().constData()), panel);
    boxes_[i]->setObjectName(name);
    boxes->addWidget(boxes_[i]);
  }
  boxes->addStretch(1);
  // "Selected only" needs a selection when the window opens.
  boxes_[3]->setEnabled(editor_.hasSelection());
  row->addWidget(panel, 1);

  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  bar->setOrientation(Qt::Vertical);
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  print_ = new QToolButton(bar);
  print_->setObjectName("ToolButton1");
  print_->setText(text("Button1"));
  close_ = new QToolButton(bar);
  close_->setObjectName("ToolButton2");
  close_->setText(text("Button2"));
  for (QToolButton* b : {print_, close_}) {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->addWidget(b);
  }
  row->addWidget(bar);

  progress_ = new QProgressBar(this);
  progress_->setObjectName("ProgressBar1");
  progress_->setTextVisible(false);
  progress_->hide();
  outer->addWidget(progress_);

  // The form closes only after a finished job; a cancelled printer choice or a failure leaves it
  // open with its options for another try.
  connect(print_, &QToolButton::clicked, this, [this] {
    if (print()) accept();
  });
  connect(close_, &QToolButton::clicked, this, &QDialog::reject);

  resize(300, 150);
  if (parent) move(parent->geometry().center() - rect().center());
}

// Language texts and script lines are both bytes in the editor's code page, so both pass through
// here before Qt shows or paints them.
QString TPrintForm::shown(const std::string& bytes) const {
  return QString::fromStdString(editor_.codePage().toUtf8(bytes));
}

bool TPrintForm::print() {
  QPrinter printer(QPrinter::HighResolution);
  const QFileInfo document(path_);
  printer.setDocName(document.fileName());
  if (document.isAbsolute()) {
    // Printing to a file proposes the document's own folder and name; the printer the
    // user last had stays the one chosen.
    const QPrinter::OutputFormat format = printer.outputFormat();
    // A file name ending in .pdf makes QPrinter switch to PDF output, which is why the format is
    // read before this call and set again after it. A document "notes.v2.klq" proposes
    // "notes.v2.pdf".
    printer.setOutputFileName(document.absoluteDir().filePath(document.completeBaseName() + ".pdf"));
    printer.setOutputFormat(format);
  }
  printer.setCopyCount(1);
  printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
  if (!printerChooser()(printer, this)) return false;
  // The form can print more than once, so a message left from an earlier try must not make this
  // one count as failed.
  failure_.clear();
  printPages(printer);
  if (!failure_.isEmpty()) {
    klq::ui::message(this, failure_, windowTitle(), klq::ui::MsgIcon::Warning);
    return false;
  }
  done_ = true;
  return true;
}

void TPrintForm::printPages(QPrinter& printer) {
  const bool addFileName = boxes_[0]->isChecked();
  const bool numbers = boxes_[1]->isChecked();
  const bool colour = boxes_[2]->isChecked();
  const bool selectedOnly = boxes_[3]->isChecked() && boxes_[3]->isEnabled();
  const bool wrap = boxes_[4]->isChecked();

  const std::string selection = selectedOnly ? editor_.selectedText() : std::string();
  // Printed numbers count the printed lines, so a selection starts at 1 wherever it stands in the
  // script.
  const klq::PrintText text =
      klq::makePrintText(selectedOnly ? std::vector<std::string>{} : editor_.lines(),
                         selectedOnly ? &selection : nullptr, path_.toStdString(), addFileName);

  QPainter painter;
  if (!painter.begin(&printer)) {
    failure_ = failedText_;
    return;
  }
  // Font and metrics are made for the printer's device, so all widths and heights below are in its
  // pixels, not the screen's.
  const QFont font(editor_.font(), painter.device());
  painter.setFont(font);
  const QFontMetricsF metrics(font, painter.device());
  const double lineHeight = metrics.lineSpacing();
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const QRectF area(0, 0, page.width(), page.height());
  painter.fillRect(area, Qt::white);

  // The last line has the highest number and sets the gutter's width. With the path line and 120
  // script lines the last index is 120 and its number is also 120: three digits and two blanks. A
  // path line alone would give 0, hence the minimum of 1.
  const int lastNumber = text.number(text.lines.empty() ? 0 : text.lines.size() - 1);
  const QString widest = QString::number(std::max(lastNumber, 1));
  const double gutter = numbers ? metrics.horizontalAdvance(widest + "  ") : 0;
  const double textWidth = std::max(area.width() - gutter, metrics.averageCharWidth() * 4);

  progress_->setRange(0, int(text.lines.size()));
  progress_->setValue(0);
  progress_->show();
  klq::ui::EventPump pump;

  double y = 0;
  // The tokenizer carries its state from line to line; without the reset, a second job would start
  // in the state the first one ended in.
  syn_.ResetRange();
  // Called before a row is drawn, not after, so no blank page follows the last row. With a height
  // of 1000 and rows of 300, the fourth row would end at 1200 and moves to a new page. The test on
  // y keeps a row taller than the page from asking for a new page when it is already at the top.
  auto newLine = [&] {
    if (y + lineHeight > area.height() && y > 0) {
      printer.newPage();
      painter.fillRect(area, Qt::white);
      y = 0;
    }
  };
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const std::string& line = text.lines[i];
    std::vector<klq::StyledRun> runs;
    // The path line skips the tokenizer, so its characters cannot affect the state in which the
    // script's first line starts.
    if (colour && !(text.firstIsFileName && i == 0))
      runs = klq::styleLine(syn_, line, int(i) + 1);
    else
      runs.push_back({0, int(line.size()), nullptr});

    newLine();
    if (numbers) {
      painter.setPen(Qt::black);
      painter.setFont(font);
      painter.drawText(QRectF(0, y, gutter - metrics.horizontalAdvance(" "), lineHeight),
                       Qt::AlignRight | Qt::AlignTop, QString::number(text.number(i)));
    }
    double x = gutter;
    for (const klq::StyledRun& run : runs) {
      QFont runFont = font;
      QColor ink = Qt::black;
      QColor paper;
      if (run.attribute) {
        runFont.setBold(run.attribute->Style & klq::fsBold);
        runFont.setItalic(run.attribute->Style & klq::fsItalic);
        runFont.setUnderline(run.attribute->Style & klq::fsUnderline);
        runFont.setStrikeOut(run.attribute->Style & klq::fsStrikeOut);
        // An invalid colour means none is set: the ink stays black, and an invalid paper is not
        // filled.
        if (const QColor c = klq::ui::toQColor(run.attribute->Foreground); c.isValid()) ink = c;
        paper = klq::ui::toQColor(run.attribute->Background);
      }
      painter.setFont(runFont);
      painter.setPen(ink);
      const QFontMetricsF m(runFont, painter.device());
      // Character by character only where a wrap may fall inside the run.
      QString piece = shown(line.substr(std::size_t(run.start), std::size_t(run.length)));
      // Each pass draws what fits in the current row. With room for 50 and characters 20 wide, two
      // are drawn (40) and the rest goes to the next row when wrapping is on. If nothing fits
      // behind an earlier run, an empty part is drawn and the same text is tried again from the
      // gutter.
      while (!piece.isEmpty()) {
        double room = gutter + textWidth - x;
        int fits = piece.size();
        if (m.horizontalAdvance(piece) > room) {
          fits = 0;
          double used = 0;
          while (fits < piece.size() && used + m.horizontalAdvance(piece[fits]) <= room) {
            used += m.horizontalAdvance(piece[fits]);
            ++fits;
          }
          // A character wider than a whole line is printed anyway, so the loop ends.
          if (fits == 0 && x <= gutter) fits = 1;
        }
        const QString part = piece.left(fits);
        const double w = m.horizontalAdvance(part);
        if (paper.isValid() && paper != Qt::white) painter.fillRect(QRectF(x, y, w, lineHeight), paper);
        // The baseline comes from the plain font's ascent even for bold or italic runs, so all
        // runs of a row stand on one line.
        painter.drawText(QPointF(x, y + metrics.ascent()), part);
        x += w;
        piece.remove(0, fits);
        if (piece.isEmpty()) break;
        if (!wrap) break;  // cut at the right margin
        y += lineHeight;
        // A wrapped line may continue on the next page; its number is not repeated, as that is
        // drawn once before the runs.
        newLine();
        x = gutter;
      }
      if (!wrap && x >= gutter + textWidth) break;
    }
    y += lineHeight;
    progress_->setValue(int(i) + 1);
    pump.maybeRun();
  }
  painter.end();
  // The bar has reached its maximum: it is reset and hidden.
  progress_->reset();
  progress_->hide();
}

// --------------------------------------------------------------------------------------

namespace klq::ui {

namespace {
// Where the commands of this feature stand, their keys.
// clang-format off
const klq::app::MenuEntry kRowEntries[] = {
    {klq::app::MenuId::File, 5, true, klq::app::cmd::Print.name, nullptr, ""},
};
// clang-format on
}  // namespace

klq::app::CommandRows PrintFeature::commandRows() const { return {kRowEntries, {}, {}}; }

// The handler keeps a pointer to this feature, which must therefore live as long as the command
// can be called.
void PrintFeature::attach(klq::app::CommandTable& commands) {
  commands.on(klq::app::cmd::Print, [this] { showPrintDialog(); });
}

// The form is built anew each time, so the selection, path and colours are those of the moment.
// Only success is reported here, since print() has already shown any failure.
void PrintFeature::showPrintDialog() {
  TPrintForm dialog(ctx_.editor(), ctx_.document().path(), ctx_.language(), ctx_.registry(),
                    ctx_.mainWindow());
  dialog.exec();
  if (dialog.jobDone())
    klq::ui::message(ctx_.mainWindow(), QString::fromStdString(ctx_.editor().codePage().toUtf8(
                                            ctx_.language().text(kSection, "Done"))),
                     ctx_.caption(), MsgIcon::Information);
}

}  // namespace klq::ui
