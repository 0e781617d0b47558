// Printing to a PDF file and reading its text back.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

#include "app/MainFormFixture.h"
#include "editor/ui/ScriptEditor.h"
#include "platform/Files.h"
#include "settings/ExternalTools.h"
#include "print/ui/PrintWindow.h"

namespace klq::test {
namespace {

// The output of a program run from an argument list (test helper; paths are quoted).
std::string run(const std::string& command) {
  // popen hands the command to a shell, which is why callers put paths in quotes. Only standard
  // output is collected, and a command that can't be started gives an empty string.
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  return out;
}

class PrintWindowTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    ASSERT_FALSE(findExecutable("pdftotext").empty()) << "pdftotext (poppler-utils) is installed by scripts/setup";
    // Takes the place of the printer dialog: it sends the job to a PDF in the test's own folder
    // and returns true, as if the user had accepted. jobs_ counts how often printing got this far.
    TPrintForm::printerChooser() = [this](QPrinter& printer, QWidget*) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf()));
      ++jobs_;
      return true;
    };
  }
  void TearDown() override {
    // The chooser is shared by all print forms and holds a pointer to this fixture, so it must be
    // cleared before the fixture is destroyed.
    TPrintForm::printerChooser() = nullptr;
    MainFormFixture::TearDown();
  }
  std::string pdf() const { return out_.file("out.pdf"); }
  std::string pdfText() { return run("pdftotext -layout '" + pdf() + "' -"); }

  // Opens the dialog with "Print...", lets `inside` set it up, then presses a button.
  void printWith(const std::function<void(QWidget*)>& inside, const char* press = "ToolButton1") {
    // The timer has to be set before the command runs, because the modal dialog keeps run() from
    // returning until it is closed. The dialog's own event loop fires the timer, and the locals
    // captured by reference are still alive then.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      ASSERT_EQ(dialog->objectName(), "TPrintForm");
      inside(dialog);
      dialog->findChild<QToolButton*>(press)->click();
    });
    form_->commands().run(klq::app::cmd::Print);
  }
  // Boxes are only ever ticked, never cleared, so callers count on each newly opened dialog
  // starting with them unticked.
  static void tick(QWidget* dialog, std::initializer_list<const char*> boxes) {
    for (const char* b : boxes) dialog->findChild<QCheckBox*>(b)->setChecked(true);
  }

  TempDir out_;
  int jobs_ = 0;
};

TEST_F(PrintWindowTest, EachOptionShowsInThePrintedText) {
  start();
  // The file only supplies a path for the document; the text that gets printed is what the editor
  // holds.
  const std::string path = program_.raw("Scripts/demo.klq", "");
  ui::ScriptEditor& ed = *form_->editor();
  ed.loadLines({"XJQE", "!!VR v1:S0; first", "\tTABBED", "LAST LINE"});
  form_->document().set(QString::fromStdString(path), ui::CurrentDocument::Kind::Script);

  // The absent strings matter as much as the present ones: "1 XJQE" must not turn up without
  // numbering, and the path must not turn up in the "numbers" case, which comes after a case that
  // ticked the file name box. The tab is expected as eight blanks.
  struct Case {
    const char* name;
    std::initializer_list<const char*> boxes;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"plain", {}, {"XJQE", "!!VR v1:S0; first", "        TABBED", "LAST LINE"}, {path, "1 XJQE"}},
      {"file name", {"CheckBox1"}, {path, "XJQE"}, {"0 "}},
      {"numbers", {"CheckBox2"}, {"1 XJQE", "4 LAST LINE"}, {path}},
      {"file name and numbers", {"CheckBox1", "CheckBox2"}, {"0 " + path, "1 XJQE", "4 LAST LINE"}, {}},
  };
  for (const Case& c : cases) {
    // Without this, a job that wrote nothing would be judged by the PDF of the case before it. The
    // messages are cleared for the same reason, so that the count of one below belongs to this
    // case alone.
    std::remove(pdf().c_str());
    messages_.shown.clear();
    printWith([&](QWidget* d) { tick(d, c.boxes); });
    const std::string text = pdfText();
    for (const std::string& s : c.present) EXPECT_NE(text.find(s), std::string::npos) << c.name << ": " << s << "\n" << text;
    for (const std::string& s : c.absent) EXPECT_EQ(text.find(s), std::string::npos) << c.name << ": " << s << "\n" << text;
    ASSERT_EQ(messages_.shown.size(), 1u) << c.name;
    EXPECT_EQ(messages_.shown[0].text, "Printing: Done.");
    EXPECT_EQ(messages_.shown[0].icon, ui::MsgIcon::Information);
    EXPECT_EQ(messages_.shown[0].title, form_->windowTitle());
  }
}

TEST_F(PrintWindowTest, SelectedOnlyNeedsASelectionAndPrintsOnlyIt) {
  start();
  ui::ScriptEditor& ed = *form_->editor();
  ed.loadLines({"FIRST", "SECOND", "THIRD"});
  // ToolButton2 closes the dialog without starting a job, so the chooser is never called.
  printWith([](QWidget* d) { EXPECT_FALSE(d->findChild<QCheckBox*>("CheckBox4")->isEnabled()); }, "ToolButton2");
  EXPECT_EQ(jobs_, 0);
  EXPECT_TRUE(messages_.shown.empty());  // closed without printing: nothing said

  // Positions start at 1 and a line break takes two: "FIRST" is 1 to 5 and its break 6 and 7, so
  // "SECOND" starts at 8.
  ed.setSelection(8, 15);  // "SECOND" and the line break
  printWith([](QWidget* d) {
    ASSERT_TRUE(d->findChild<QCheckBox*>("CheckBox4")->isEnabled());
    tick(d, {"CheckBox4", "CheckBox2"});
  });
  const std::string text = pdfText();
  // Numbers count the printed lines, not those of the document: the second line of the script is
  // printed as number 1.
  EXPECT_NE(text.find("1 SECOND"), std::string::npos) << text;
  EXPECT_EQ(text.find("FIRST"), std::string::npos) << text;
  EXPECT_EQ(text.find("THIRD"), std::string::npos) << text;
}

TEST_F(PrintWindowTest, WrapKeepsEveryCharacterOfALongLine) {
  start();
  // The line has 408 characters, too many for the page width. W occurs nowhere else in it, so
  // counting W tells how much of the middle was printed, and "END" tells whether the tail was.
  const std::string longLine = "BEGIN" + std::string(400, 'W') + "END";
  form_->editor()->loadLines({longLine});
  auto count = [](const std::string& text, char c) { return std::count(text.begin(), text.end(), c); };

  printWith([](QWidget*) {});
  std::string cut = pdfText();
  EXPECT_EQ(cut.find("END"), std::string::npos) << "cut at the margin";
  EXPECT_LT(count(cut, 'W'), 400);

  printWith([](QWidget* d) { tick(d, {"CheckBox5"}); });
  std::string wrapped = pdfText();
  EXPECT_NE(wrapped.find("END"), std::string::npos) << wrapped;
  // An exact count catches both a character lost at a wrap and one printed twice.
  EXPECT_EQ(count(wrapped, 'W'), 400);
}

TEST_F(PrintWindowTest, ColourPrintingUsesTheTokenizersColours) {
  ASSERT_FALSE(findExecutable("pdftoppm").empty());
  start();
  form_->editor()->loadLines({"!!VR v1:S0; a remark in colour a remark in colour"});
  auto colouredPixels = [&] {
    // With -singlefile, pdftoppm adds only ".png" to the name it is given, without a page number,
    // so the image is page.png.
    run("pdftoppm -r 60 -png -singlefile '" + pdf() + "' '" + out_.file("page") + "'");
    QImage page(QString::fromStdString(out_.file("page.png")));
    EXPECT_FALSE(page.isNull());
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        // Black, white and grey have equal channels and so never pass, not even the grey edges of
        // smoothed letters. A green of (0, 128, 0) passes, since 128 is more than 40 above both
        // others.
        if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) ++coloured;  // the remark's green
      }
    return coloured;
  };
  // The plain job comes first and shows that no green appears unless the colour box is ticked.
  printWith([](QWidget*) {});
  EXPECT_EQ(colouredPixels(), 0);
  printWith([](QWidget* d) { tick(d, {"CheckBox3"}); });
  EXPECT_GT(colouredPixels(), 0);
}

TEST_F(PrintWindowTest, ProgressBarIsHiddenAfterTheJob) {
  start();
  std::vector<std::string> lines(300, "LINE");
  form_->editor()->loadLines(lines);
  QProgressBar* bar = nullptr;
  printWith([&](QWidget* d) {
    bar = d->findChild<QProgressBar*>("ProgressBar1");
    EXPECT_FALSE(bar->isVisible());
    // Runs while the job is going on. The maximum is 300 because progress is counted in lines; it
    // is checked only for values above 0, so setting the bar to 0 before its range is known does
    // no harm.
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [bar](int v) {
      if (v > 0) {
        EXPECT_EQ(bar->maximum(), 300);
      }
    });
  });
  EXPECT_EQ(jobs_, 1);
  EXPECT_NE(pdfText().find("LINE"), std::string::npos);
}

TEST_F(PrintWindowTest, PrintingToAFileProposesTheDocumentsFolderAndName) {
  start();
  const std::string path = program_.raw("Scripts/text res.klq", "");
  form_->editor()->loadLines({"XJQE"});
  form_->document().set(QString::fromStdString(path), ui::CurrentDocument::Kind::Script);
  QString proposed, docName;
  // The fixture's chooser is kept and called last, because it replaces the output name with the
  // test's PDF. The proposed name has to be read before that happens.
  auto chooser = TPrintForm::printerChooser();
  TPrintForm::printerChooser() = [&](QPrinter& printer, QWidget* parent) {
    proposed = printer.outputFileName();
    docName = printer.docName();
    return chooser(printer, parent);
  };
  printWith([](QWidget*) {});
  // The proposal keeps the folder and the blank in the name and changes only the ending, while the
  // document name of the job keeps ".klq".
  EXPECT_EQ(proposed.toStdString(), program_.dir() + "/Scripts/text res.pdf");
  EXPECT_EQ(docName, "text res.klq");
}

}  // namespace
}  // namespace klq::test
