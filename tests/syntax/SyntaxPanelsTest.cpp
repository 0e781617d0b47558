// The syntax panel and the comment panel driven through their controls, on a small
// reference database written into a temporary program folder.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "editor/ui/ScriptEditor.h"
#include "platform/Registry.h"
#include "support/ui/ScriptedDialogs.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "support/FixtureProgram.h"
#include "support/LodFixture.h"
#include "support/TempDir.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/ui/CommentPanel.h"
#include "syntax/ui/ListHeading.h"
#include "syntax/ui/SyntaxPanel.h"
#include "syntax/ui/SyntaxPanels.h"

// Readable failure messages for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QString, which these macros open and close when Qt is built inside one.
QT_END_NAMESPACE

namespace klq::ui {
namespace {

using syntax::Kind;

// A database that loads without a warning: every format is named, unused ones point
// at an empty list file.
std::string cleanConfig() {
  // The two triggers differ on purpose. Trigger 0 lies below the first item for common options and
  // shows its own two options only; trigger 1 shows its one option and then the two common ones.
  // Trigger 1's description list "1;x;9" mixes a valid line number, a non-number and a number past
  // the end of desc.txt. Many tests rely on these counts and positions.
  std::string cfg =
      "Version=1.0\nLanguage=English\nDateOfRelease=2026\nComment=test\n"
      "BegWord=Instruction0\nDescriptions=desc.txt\nLinks=links.txt\n"
      "Trigger_NumFlags=3\nReceiver_NumFlags=3\nInstruction_NumFlags=3\n"
      "Trigger_HintList=triggers.txt\nTrigger_Caption=Triggers\nTrigger_IsOptions=YES\n"
      "Trigger_CommonOption_HintList=tcommon.txt\nTrigger_CommonOption_Caption=Common\n"
      "Trigger_1stItemForCommonOptions=1\n"
      "Trigger0=!?FU#;\nTrigger0_Description=0\n"
      "Trigger0_Option_HintList=t0opt.txt\nTrigger0_Option_Caption=T0 options\n"
      "Trigger0_Option0=A:XXXX;\nTrigger0_Option0_Description=3\nTrigger0_Option1=B#;\n"
      "Trigger1=!?TM1;\nTrigger1_Description=1;x;9\n"
      "Trigger1_Option_HintList=t1opt.txt\nTrigger1_Option0=C@;\n"
      "Trigger_CommonOption0=Y&&Z&&W\nTrigger_CommonOption1=Common1\n"
      "Receiver_HintList=receivers.txt\nReceiver_Caption=Receivers\nReceiver_IsOptions=NO\n"
      "Receiver0=!!VR:XXXX;\n"
      "Instruction_HintList=instructions.txt\nInstruction_Caption=Instructions\n"
      "Instruction_IsOptions=NO\nInstruction0=XJQE\n"
      "Format1_Caption=Colours\nFormat1_Name=COLORS\nFormat1_0=RED\nFormat1_1=GREEN\n"
      "Format3_Caption=Third\nFormat3_Name=THIRD\nFormat3_0=abc\n";
  // Formats 1 and 3 are the ones with lines and names; the other 38 share one empty file, so their
  // pages stay hidden and the format menu has two entries.
  for (int f = 1; f <= 40; ++f) {
    std::string list = f == 1 ? "colors.txt" : f == 3 ? "f3.txt" : "empty.txt";
    cfg += "Format" + std::to_string(f) + "_HintList=" + list + "\n";
  }
  return cfg;
}

// Can be called again with another configuration before a load, since nothing is read until then.
// The descriptions take four lines, numbered 0 to 3, because the double backslash breaks text
// inside a line and does not start a new one.
void writeDatabase(const test::FixtureProgram& p, const std::string& cfg) {
  p.config(cfg);
  p.syntaxFile("desc.txt",
               "Fires on a function call.\\\\Second line.\nTimer trigger.\nMore on timers.\n"
               "Option A.\n");
  // The prefix is the description line a link belongs to, so trigger 1 gets the pictures and
  // trigger 0 the format link. missing.bmp is never written, which gives the picture tests a gap
  // in the middle of the row.
  p.syntaxFile("links.txt", "1_LinkImages=a.bmp;missing.bmp;b.bmp\n0_LinkFormats=[COLORS]\n");
  p.syntaxFile("triggers.txt", "FU - function\nTM - timer\n");
  p.syntaxFile("t0opt.txt", "A option\nB option\n");
  p.syntaxFile("t1opt.txt", "C option\n");
  p.syntaxFile("tcommon.txt", "common zero\ncommon one\n");
  p.syntaxFile("receivers.txt", "VR - variable\n");
  p.syntaxFile("instructions.txt", "XJQE - begin\n");
  p.syntaxFile("colors.txt", "red\ngreen\n");
  p.syntaxFile("f3.txt", "abc\n");
  p.raw("SYNTAX/empty.txt", "");
  // The two pictures differ in size, 3 by 2 and 5 by 4, because the tests tell by size which one
  // is shown.
  QImage a(3, 2, QImage::Format_RGB32);
  a.fill(Qt::red);
  a.save(QString::fromStdString(p.dir() + "/SYNTAX/a.bmp"), "BMP");
  QImage b(5, 4, QImage::Format_RGB32);
  b.fill(Qt::blue);
  b.save(QString::fromStdString(p.dir() + "/SYNTAX/b.bmp"), "BMP");
}

// The panels hold a pointer to this object and ask it at each use, so a test can flip a field
// between two clicks without handing the settings over again.
struct Settings : SyntaxSettings {
  bool smart = true;
  bool illustrate = true;
  bool linking = true;
  bool smartCaret() const override { return smart; }
  bool illustrating() const override { return illustrate; }
  bool formatLinking() const override { return linking; }
};

// Stands in for the main window. Besides the current state it keeps the order of comment panel
// changes, because a panel shown during a load and hidden afterwards would look untouched from its
// final state alone.
struct Host : SyntaxPanelsHost {
  bool syntaxShown = true;
  bool commentShown = true;
  std::vector<bool> commentChanges;
  void setSyntaxPanelShown(bool s) override { syntaxShown = s; }
  void setCommentPanelShown(bool s) override {
    commentShown = s;
    commentChanges.push_back(s);
  }
  bool commentPanelShown() const override { return commentShown; }
  QString messageTitle() const override { return "KLQ Script Editor"; }
};

// Sets up a program folder, a database, an editor and the panels joined to them, but loads
// nothing, so a test can still change the files or connect signals first. The order of the fields
// matters: the panels come last and are therefore destroyed first, while the editor, settings,
// host, window and database they refer to still exist.
class SyntaxPanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeDatabase(program, cleanConfig());
    make();
  }
  void make() {
    panels = std::make_unique<SyntaxPanels>(db, program.dir(), &window);
    panels->setEditor(&editor);
    panels->setSettings(&settings);
    panels->setHost(&host);
  }
  QString comment() const { return panels->commentPanel()->text(); }
  SyntaxPanel* panel() const { return panels->syntaxPanel(); }
  CommentPanel* bottom() const { return panels->commentPanel(); }
  // Reads the text the list displays, which comes from the hint list files and can differ from the
  // configured value that a double click inserts.
  QStringList lines(SyntaxList* list) const {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->text(i);
    return out;
  }
  // Double-clicks line `row` the way a user does.
  static void doubleClick(SyntaxList* list, int row) {
    // The plain click goes first so that the row is selected, as with a real mouse. After a double
    // click on a trigger, its options are in place for a following click in the options list.
    const QRect r = list->visualItemRect(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }
  std::string editorText() const { return editor.text(); }

  test::FixtureProgram program;
  syntax::ReferenceDatabase db;
  QWidget window;
  ScriptEditor editor;
  Settings settings;
  Host host;
  std::unique_ptr<SyntaxPanels> panels;
};

TEST_F(SyntaxPanelsTest, LoadFillsListsHeadingsPagesAndFormatMenu) {
  // The second argument selects the fast load; false reads and shows all lists.
  panels->load(true, false);
  // A warning here means that the base configuration no longer suits the loader. The reload tests
  // would then fail as well, since a load with a warning leaves the comment panel open.
  ASSERT_EQ(db.warningCount, 0) << comment().toStdString();
  ASSERT_EQ(db.errorCount, 0) << comment().toStdString();
  EXPECT_EQ(lines(panel()->itemList(0)), QStringList({"FU - function", "TM - timer"}));
  EXPECT_EQ(panel()->itemHeading(0)->countText(), "Count: 2");
  EXPECT_EQ(panel()->itemHeading(0)->caption(), "Triggers");
  // After loading, the options list shows the common options under their caption.
  EXPECT_EQ(lines(panel()->optionsList(0)), QStringList({"common zero", "common one"}));
  EXPECT_EQ(panel()->optionsHeading(0)->caption(), "Common");
  EXPECT_TRUE(panel()->optionsShown(0));
  EXPECT_FALSE(panel()->optionsShown(1));
  // A format page shows when its list has lines: formats 1 and 3 do, format 2 reads the empty
  // file. Formats are numbered from 1 here, while item lists count kinds from 0.
  EXPECT_TRUE(panel()->formatPageVisible(1));
  EXPECT_FALSE(panel()->formatPageVisible(2));
  EXPECT_TRUE(panel()->formatPageVisible(3));
  EXPECT_EQ(panel()->formatTabText(1), "[COLORS]");
  EXPECT_EQ(lines(panel()->formatList(1)), QStringList({"red", "green"}));

  const auto items = panel()->formatMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "[COLORS] -  {Colours}");
  EXPECT_EQ(items[1]->text(), "[THIRD] -  {Third}");
  // The data holds the format's page index counted from 0, not its place in the menu. The second
  // entry belongs to format 3 and therefore opens page index 2.
  EXPECT_EQ(items[0]->data().toInt(), 0);
  // Opening the menu shows a hidden syntax panel; choosing an entry shows its page.
  host.syntaxShown = false;
  // The signal is sent by hand, because opening the menu for real would block the test until it is
  // closed.
  emit panel()->formatMenu()->aboutToShow();
  EXPECT_TRUE(host.syntaxShown);
  items[1]->trigger();
  EXPECT_EQ(panel()->pages()->currentWidget()->objectName(), "PageFormats");
  EXPECT_EQ(panel()->formatPages()->currentIndex(), 2);

  // The log went to the comment panel, one line each, summary last.
  EXPECT_TRUE(comment().startsWith(" >> KLQ syntax loading...\n")) << comment().toStdString();
  EXPECT_TRUE(comment().endsWith("\n Errors: 0, Warnings: 0")) << comment().toStdString();
  // Lists without a caption of their own are named for assistive tools.
  EXPECT_EQ(panel()->itemList(0)->accessibleName(), "Triggers");
  EXPECT_FALSE(panel()->formatList(2)->accessibleName().isEmpty());
}

TEST_F(SyntaxPanelsTest, SelectingItemsShowsDescriptionAndRefreshesOptions) {
  panels->load(true, false);
  SyntaxList* triggers = panel()->itemList(0);
  SyntaxList* options = panel()->optionsList(0);

  // Changing the current row is enough to show the description; no mouse is involved, so keyboard
  // movement takes the same path.
  triggers->setCurrentRow(0);
  EXPECT_EQ(comment(), ">> {Triggers} (!?FU#;)\nFires on a function call.\nSecond line.\n<Description>: 0.");
  // Item 0 is below Trigger_1stItemForCommonOptions: its own options only.
  EXPECT_EQ(lines(options), QStringList({"A option", "B option"}));
  EXPECT_EQ(panel()->optionsHeading(0)->caption(), "T0 options");
  EXPECT_EQ(panel()->optionsHeading(0)->countText(), "Count: 2");

  // A mouse click on the selected line shows its description again, and the same
  // item leaves the options list alone.
  panels->commentPanel()->clearText();
  // Emptying the list by hand makes a refill visible: had the click refreshed the options, the two
  // lines would be back.
  options->clear();
  QTest::mouseClick(triggers->viewport(), Qt::LeftButton, {},
                    triggers->visualItemRect(0).center());
  EXPECT_TRUE(comment().startsWith(">> {Triggers} (!?FU#;)")) << comment().toStdString();
  EXPECT_EQ(options->count(), 0);

  // Another item refills it: own options, then the common ones.
  triggers->setCurrentRow(1);
  EXPECT_EQ(lines(options), QStringList({"C option", "common zero", "common one"}));
  // The configuration has no Trigger1_Option_Caption, and the heading then stays empty instead of
  // showing the not-found text that a selected option shows.
  EXPECT_EQ(panel()->optionsHeading(0)->caption(), "");
  EXPECT_EQ(comment(),
            ">> {Triggers} (!?TM1;)\nTimer trigger.INFORMATION NOT FOUND, PARAMETER "
            "<Trigger1_Description [x]>INFORMATION NOT FOUND, PARAMETER "
            "<Trigger1_Description [9]>\n<Description>: 1; 9.");

  // Receivers have no options: their list is never touched.
  panel()->itemList(1)->setCurrentRow(0);
  EXPECT_TRUE(comment().startsWith(">> {Receivers} (!!VR:XXXX;)\n"));
}

TEST_F(SyntaxPanelsTest, FirstClickAfterReloadAlwaysRefillsOptions) {
  panels->load(true, false);
  panels->itemClick(Kind::Trigger, 0);
  // Clicking the same trigger twice normally leaves the options alone, so the reload has to forget
  // the last item. Without that, the click after it would be taken as a repeat and the common
  // options would stay.
  panels->reload();
  // The reload left the common options in the list; the first click refills it.
  EXPECT_EQ(lines(panel()->optionsList(0)), QStringList({"common zero", "common one"}));
  panels->itemClick(Kind::Trigger, 0);
  EXPECT_EQ(lines(panel()->optionsList(0)), QStringList({"A option", "B option"}));
}

TEST_F(SyntaxPanelsTest, OptionAndFormatSelectionTexts) {
  panels->load(true, false);
  panel()->itemList(0)->setCurrentRow(1);  // own options: 1, then two common ones

  struct Case {
    int row;
    QString expectedStart;
  };
  // With trigger 1 selected, one own option comes first, so row 1 stands for common option 0 and
  // row 2 for common option 1. The comment shows the value as configured, with both "&&"
  // unchanged; only insertion reduces one.
  const Case cases[] = {
      {0, ">> {INFORMATION NOT FOUND, PARAMETER <Trigger1_Option_Caption>} (C@;)\n"},
      {1, ">> {Common} (Y&&Z&&W)\n"},
      {2, ">> {Common} (Common1)\n"},
  };
  for (const Case& c : cases) {
    panel()->optionsList(0)->setCurrentRow(c.row);
    EXPECT_TRUE(comment().startsWith(c.expectedStart)) << c.row << ": " << comment().toStdString();
  }

  panel()->formatList(1)->setCurrentRow(1);
  EXPECT_EQ(comment(), ">> {Colours} (GREEN)\n\n<Description>: .");
  // A line without its key shows the not-found text.
  panels->formatClick(3, 7);
  EXPECT_TRUE(comment().startsWith(">> {Third} (INFORMATION NOT FOUND, PARAMETER <Format3_7>)\n"));
}

TEST_F(SyntaxPanelsTest, DoubleClickInsertsIntoEveryListKind) {
  panels->load(true, false);
  editor.setFocus();

  doubleClick(panel()->itemList(0), 0);  // "!?FU#;": the "#" is selected
  EXPECT_EQ(editorText(), "!?FU#;\r\n");
  EXPECT_EQ(editor.selectedText(), "#");

  // The "#" is still selected and an insertion replaces the selection, so the caret is moved off
  // it first to keep the trigger text whole.
  editor.setSelection(editor.textLength() - 1, editor.textLength() - 1);
  doubleClick(panel()->optionsList(0), 0);  // own option of trigger 0: "A:XXXX;"
  EXPECT_EQ(editor.selectedText(), "XXXX");
  EXPECT_NE(editorText().find("A:XXXX;"), std::string::npos);

  editor.clear();
  // Selecting trigger 1 refills the options with one own line and two common ones, which is what
  // puts common option 0 on row 1.
  panel()->itemList(0)->setCurrentRow(1);
  doubleClick(panel()->optionsList(0), 1);  // common option 0 on line 1 (one own option)
  EXPECT_EQ(editorText(), "Y&Z&&W\r\n");      // only the first "&&" is reduced

  editor.clear();
  doubleClick(panel()->itemList(1), 0);  // receiver
  EXPECT_EQ(editorText(), "!!VR:XXXX;\r\n");
  EXPECT_EQ(editor.selectedText(), "XXXX");

  editor.clear();
  doubleClick(panel()->formatList(1), 0);  // format line
  // The list shows "red", but the value of Format1_0 is inserted. Instructions work the same way:
  // the list line reads "XJQE - begin" and the script receives "XJQE".
  EXPECT_EQ(editorText(), "RED\r\n");

  editor.clear();
  doubleClick(panel()->itemList(2), 0);  // instruction
  EXPECT_EQ(editorText(), "XJQE\r\n");
}

TEST_F(SyntaxPanelsTest, InsertionReplacesSelectionAndIsOneUndoStep) {
  editor.setText("abc def\r\n");
  // Drops the step made by setText, so the single undo below can only take back the insertion.
  editor.clearUndoHistory();
  // Editor positions count from 1 and the end is exclusive: 5 to 8 covers the three characters of
  // "def".
  editor.setSelection(5, 8);  // "def"
  panels->insertSyntax("!?FU#;", editor.selStart());
  // The line already ends in a line break, so no second one is added; an empty script does gain
  // one, as the double-click test shows.
  EXPECT_EQ(editorText(), "abc !?FU#;\r\n");
  EXPECT_EQ(editor.selectedText(), "#");
  editor.undo();
  EXPECT_EQ(editorText(), "abc def\r\n");
}

TEST_F(SyntaxPanelsTest, CaretRuleCases) {
  struct Case {
    const char* before;  // the script before, caret at its end or at `at`
    int at;
    const char* inserted;
    bool smart;
    const char* selected;  // the selection afterwards
    int caret;             // caret position when nothing is selected
  };
  // With the caret at 1, "!!VR:XXXX;" is ten characters long, so the position right after it is
  // 11. "!#VR:5;" has seven characters and no usable marker, which gives 8. In the last row the
  // inserted "zz" has no marker, and the search runs on into the next line.
  const Case cases[] = {
      {"", 1, "!!VR:XXXX;", true, "XXXX", 0},
      {"", 1, "!?FU#;", true, "#", 0},
      {"", 1, "!#VR:5;", true, "", 8},      // "#" after "!" is passed over
      {"", 1, "!!VR:XXXX;", false, "", 11},  // caret right after the text
      {"\r\nab#c", 1, "zz", true, "#", 0},  // a marker further down is found
  };
  for (const Case& c : cases) {
    // Set before each insertion, because the caret rule is read at the moment of inserting.
    settings.smart = c.smart;
    editor.setText(c.before);
    editor.setSelection(c.at, c.at);
    panels->insertSyntax(c.inserted, editor.selStart());
    EXPECT_EQ(editor.selectedText(), c.selected) << c.inserted;
    // The caret column counts only for rows without a selection; the 0 in the others is not
    // compared.
    if (!*c.selected) {
      EXPECT_EQ(editor.selStart(), c.caret) << c.inserted;
    }
  }
}

TEST_F(SyntaxPanelsTest, FindNextArgumentWalksTheMarkers) {
  editor.setText("a#b#c\r\n");
  editor.setSelection(1, 1);
  // In "a#b#c" the markers stand at positions 2 and 4. Each call goes on from the selection the
  // last one left, so this order of calls is part of the test.
  const int expected[] = {2, 4, 1};  // first "#", second "#", then back to the start
  for (int start : expected) {
    panels->findNextArgument();
    EXPECT_EQ(editor.selStart(), start);
  }
  EXPECT_FALSE(editor.hasSelection());
}

TEST_F(SyntaxPanelsTest, FlagsRuleTakesOverItemInsertion) {
  panels->load(true, false);
  std::vector<std::pair<Kind, int>> asked;
  panels->setFlagsRule([&](Kind k, int n) {
    // True means the rule has dealt with the item and the panels insert nothing; false lets the
    // normal insertion go ahead. The rule is asked in both cases, hence two entries.
    asked.emplace_back(k, n);
    return n == 1;
  });
  panels->itemDoubleClick(Kind::Trigger, 1);
  EXPECT_EQ(editorText(), "");
  panels->itemDoubleClick(Kind::Trigger, 0);
  EXPECT_EQ(editorText(), "!?FU#;\r\n");
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(SyntaxPanelsTest, EnterInTriggersListInserts) {
  panels->load(true, false);
  SyntaxList* triggers = panel()->itemList(0);
  triggers->setCurrentRow(1);
  triggers->setFocus();
  QTest::keyClick(triggers, Qt::Key_Return);
  EXPECT_EQ(editorText(), "!?TM1;\r\n");
  // Enter in another list does nothing.
  editor.clear();
  panel()->itemList(1)->setCurrentRow(0);
  QTest::keyClick(panel()->itemList(1), Qt::Key_Return);
  EXPECT_EQ(editorText(), "");
}

TEST_F(SyntaxPanelsTest, PicturesAndPreviousNext) {
  panels->load(true, false);
  panels->itemClick(Kind::Trigger, 1);  // pictures a.bmp, missing.bmp, b.bmp
  // The missing file counts as an entry as well, so there are three steps. The current picture is
  // numbered from 1.
  ASSERT_EQ(panels->imageEntries().size(), 3u);
  EXPECT_TRUE(bottom()->imageBoxShown());
  EXPECT_TRUE(bottom()->pictureShown());
  EXPECT_EQ(bottom()->picture()->image().size(), QSize(3, 2));
  EXPECT_EQ(panels->currentPicture(), 1);
  EXPECT_FALSE(bottom()->previousButton()->isEnabled());
  EXPECT_TRUE(bottom()->nextButton()->isEnabled());

  bottom()->nextButton()->click();
  EXPECT_EQ(panels->currentPicture(), 2);
  EXPECT_FALSE(bottom()->pictureShown());
  const QString missing = QString::fromStdString("Path \"" + program.dir() + "/SYNTAX/missing.bmp\" not found.");
  EXPECT_EQ(bottom()->imageCaption(), missing);
  EXPECT_EQ(bottom()->imageBox()->toolTip(), missing);
  // A file that cannot be shown does not end the row: both buttons depend on the position alone,
  // and entry 2 of 3 has a neighbour on each side.
  EXPECT_TRUE(bottom()->previousButton()->isEnabled());
  EXPECT_TRUE(bottom()->nextButton()->isEnabled());

  bottom()->nextButton()->click();
  EXPECT_EQ(panels->currentPicture(), 3);
  EXPECT_TRUE(bottom()->pictureShown());
  EXPECT_EQ(bottom()->picture()->image().size(), QSize(5, 4));
  EXPECT_EQ(bottom()->imageCaption(), missing);  // a shown file covers the old caption
  EXPECT_FALSE(bottom()->nextButton()->isEnabled());

  bottom()->previousButton()->click();
  bottom()->previousButton()->click();
  EXPECT_EQ(panels->currentPicture(), 1);
  EXPECT_FALSE(bottom()->previousButton()->isEnabled());
  EXPECT_TRUE(bottom()->nextButton()->isEnabled());
  EXPECT_EQ(bottom()->picture()->image().size(), QSize(3, 2));

  // A description without pictures hides the box and disables both buttons.
  panels->itemClick(Kind::Trigger, 0);
  EXPECT_FALSE(bottom()->imageBoxShown());
  EXPECT_FALSE(bottom()->nextButton()->isEnabled());
  EXPECT_FALSE(bottom()->previousButton()->isEnabled());
}

TEST_F(SyntaxPanelsTest, PicturesOffAndFormatLinks) {
  panels->load(true, false);
  panels->itemClick(Kind::Trigger, 0);  // line 0 links the [COLORS] format
  QMenu* links = bottom()->formatLinksMenu();
  ASSERT_EQ(links->actions().size(), 1);
  EXPECT_TRUE(bottom()->formatLinksButton()->isEnabled());
  links->actions()[0]->trigger();
  EXPECT_EQ(panel()->pages()->currentWidget()->objectName(), "PageFormats");
  EXPECT_EQ(panel()->formatPages()->currentIndex(), 0);

  // Pictures and links already on display do not follow the settings by themselves; the next click
  // on an item applies them. Trigger 1 is clicked to check the pictures and trigger 0 to check the
  // links, since each has only one of the two.
  settings.illustrate = false;
  settings.linking = false;
  panels->itemClick(Kind::Trigger, 1);
  EXPECT_TRUE(panels->imageEntries().empty());
  EXPECT_FALSE(bottom()->imageBoxShown());
  panels->itemClick(Kind::Trigger, 0);
  EXPECT_TRUE(links->actions().isEmpty());
  EXPECT_FALSE(bottom()->formatLinksButton()->isEnabled());
}

TEST_F(SyntaxPanelsTest, FormatLinksMenuStopsAtItsLimitWithANote) {
  // One description that names the line linking [COLORS] 150 times.
  std::string refs = "0";
  // One "0" stands before the loop and 149 follow, which makes 150 references to the same line.
  for (int i = 1; i < 150; ++i) refs += ";0";
  std::string cfg = cleanConfig();
  // 23 is the length of the replaced text with its line break. If the default line changes, this
  // number has to change with it.
  cfg.replace(cfg.find("Trigger0_Description=0\n"), 23, "Trigger0_Description=" + refs + "\n");
  writeDatabase(program, cfg);
  panels->load(true, false);
  panels->itemClick(Kind::Trigger, 0);
  const QList<QAction*> actions = bottom()->formatLinksMenu()->actions();
  // 100 links and one disabled note: 150 references less the 100 shown leave the 50 that the note
  // reports.
  ASSERT_EQ(actions.size(), 101);
  EXPECT_EQ(actions[99]->text(), "[COLORS] -  {Colours}");
  EXPECT_TRUE(actions[99]->isEnabled());
  EXPECT_EQ(actions[100]->text(), "[... the list is cut here: 50 more format links]");
  EXPECT_FALSE(actions[100]->isEnabled());
}

TEST_F(SyntaxPanelsTest, ArchivePicturesAndTheirProblems) {
  test::TempDir game;
  // Six bytes, one for each pixel of a 3 by 2 picture.
  const std::string pixels("\x01\x02\x03\x04\x05\x06", 6);
  game.write("Data/h3.lod", test::lodfix::buildLod(
                                {{"x.pcx", test::lodfix::pcx8(3, 2, pixels, test::lodfix::testPalette()), true}}));
  // The four entries cover one case each: a readable picture, an entry with rejected syntax, a
  // name the archive does not hold and an archive that does not exist. The captions below follow
  // the same order.
  program.syntaxFile("links.txt",
                     "1_LinkImages=[LODPCX]h3.lod:x.pcx;[LODDEF]pics.lod:foo.def;[LODPCX]h3.lod:y.pcx;"
                     "[LODPCX]none.lod:x.pcx\n");
  // Archives are looked for in the Data folder under the game folder, so that folder has to be
  // known before an item with such pictures is clicked.
  panels->setGameDir(game.path());
  panels->load(true, false);
  panels->itemClick(Kind::Trigger, 1);
  ASSERT_TRUE(bottom()->pictureShown()) << bottom()->imageCaption().toStdString();
  EXPECT_EQ(bottom()->picture()->image().size(), QSize(3, 2));
  EXPECT_EQ(bottom()->picture()->toolTip(), QString::fromStdString(game.path() + "/Data/h3.lod\nx.pcx"));
  // A picture that loads leaves the caption empty at this point because no earlier entry has
  // failed.
  EXPECT_EQ(bottom()->imageCaption(), "");

  const QString captions[] = {
      "Incorrect syntax: \"pics.lod:foo.def\".",
      "Problems at LOD extracting (LOD->FindNumberOfFile(y.pcx)=-1).",
      QString::fromStdString("Problems at LOD opening. File name \"" + game.path() + "/Data/none.lod\"."),
  };
  for (const QString& caption : captions) {
    bottom()->nextButton()->click();
    EXPECT_FALSE(bottom()->pictureShown());
    EXPECT_EQ(bottom()->imageCaption(), caption);
    EXPECT_EQ(bottom()->imageBox()->toolTip(), caption);
  }
}

TEST_F(SyntaxPanelsTest, GameFolderPictures) {
  test::TempDir game;
  QImage pic(6, 7, QImage::Format_RGB32);
  pic.fill(Qt::green);
  ASSERT_TRUE(pic.save(QString::fromStdString(game.path() + "/pic.bmp"), "BMP"));
  // The same entry appears twice so that the first picture and the one reached with the next
  // button are tested on equal input. The C++ "\\" writes a single backslash, which the shown path
  // turns into a slash.
  program.syntaxFile("links.txt", "1_LinkImages=[TALVENDIR]\\pic.bmp;[TALVENDIR]\\pic.bmp\n");

  panels->setGameDir(game.path());
  panels->load(true, false);
  panels->itemClick(Kind::Trigger, 1);
  ASSERT_TRUE(bottom()->pictureShown()) << bottom()->imageCaption().toStdString();
  EXPECT_EQ(bottom()->picture()->image().size(), QSize(6, 7));
  EXPECT_EQ(bottom()->picture()->toolTip(), QString::fromStdString(game.path() + "/pic.bmp"));

  // An unknown game folder: the first picture takes the entry as its path, the next
  // picture puts the "?" in front of it.
  panels->setGameDir("?");
  panels->itemClick(Kind::Trigger, 1);
  EXPECT_FALSE(bottom()->pictureShown());
  EXPECT_EQ(bottom()->imageCaption(), "Path \"[TALVENDIR]/pic.bmp\" not found.");
  bottom()->nextButton()->click();
  EXPECT_EQ(bottom()->imageCaption(), "Path \"?/pic.bmp\" not found.");
}

TEST_F(SyntaxPanelsTest, PictureMenuTogglesApplyAtOnce) {
  panels->load(true, false);
  panels->itemClick(Kind::Trigger, 1);
  EXPECT_FALSE(panels->stretchChecked());
  // Each action is triggered after the picture is on display, and the picture widget has to take
  // the new state without another click.
  bottom()->stretchAction()->trigger();
  bottom()->transparentAction()->trigger();
  EXPECT_TRUE(panels->stretchChecked());
  EXPECT_TRUE(panels->transparentChecked());
  EXPECT_TRUE(bottom()->picture()->stretch());
  EXPECT_TRUE(bottom()->picture()->transparent());
}

TEST_F(SyntaxPanelsTest, SearchListsMatchesWithDescriptions) {
  panels->load(true, false);
  editor.setText("!?FU#;");
  // Positions 1 to 5 with an exclusive end take four characters, so the "#" and ";" stay out of
  // the search.
  editor.setSelection(1, 5);  // "!?FU"
  std::vector<bool> running;
  QObject::connect(panels.get(), &SyntaxPanels::searchRunningChanged,
                   [&](bool r) { running.push_back(r); });
  // Hidden beforehand to check that a search opens the panel its results go to.
  host.commentShown = false;
  panels->searchSelection();
  EXPECT_TRUE(host.commentShown);
  EXPECT_EQ(comment(),
            " >> Search object: \"!?FU\"\n >> Search results:\n1) !?FU#; {Trigger}:\n"
            "Fires on a function call.\nSecond line.\n<Description>: 0.\n >> Search finished.");
  // Exactly one start and one end signal are expected, in that order; controls that follow this
  // signal would otherwise stay in the running state.
  EXPECT_EQ(running, std::vector<bool>({true, false}));
  EXPECT_FALSE(bottom()->stopButton()->isEnabled());
  EXPECT_FALSE(panels->searching());
}

TEST_F(SyntaxPanelsTest, StopButtonEndsSearch) {
  // Enough lines that the search lets events run before it reaches the end.
  std::string cfg = cleanConfig();
  for (int i = 0; i < 3000; ++i) cfg += "Format2_" + std::to_string(i) + "=ZZ" + std::to_string(i) + "\n";
  program.config(cfg);
  panels->load(true, false);
  editor.setText("ZZ");
  editor.setSelection(1, 3);

  bool stopWasEnabled = false;
  // searchSelection returns only when the search has ended, so the click has to come from a timer
  // that fires while the search lets events run. The button state is stored there because the
  // button is disabled again afterwards.
  QTimer::singleShot(0, [&] {
    stopWasEnabled = bottom()->stopButton()->isEnabled();
    bottom()->stopButton()->click();
  });
  panels->searchSelection();
  EXPECT_TRUE(stopWasEnabled);
  EXPECT_TRUE(comment().endsWith("\n >> Search stoped.")) << comment().right(200).toStdString();
  // Each of the 3000 format values matches "ZZ", so result number 3000 would appear only if the
  // stop had no effect.
  EXPECT_FALSE(comment().contains("3000) ")) << "the search ran to its end";
  EXPECT_FALSE(bottom()->stopButton()->isEnabled());

  // The next search starts with the stop flag clear.
  editor.setSelection(1, 3);
  panels->searchSelection();
  EXPECT_TRUE(comment().endsWith("\n >> Search finished."));
}

TEST_F(SyntaxPanelsTest, SearchClearsThePictureAndShowsResultsAsFound) {
  std::string cfg = cleanConfig();
  for (int i = 0; i < 3000; ++i) cfg += "Format2_" + std::to_string(i) + "=ZZ" + std::to_string(i) + "\n";
  program.config(cfg);
  panels->load(true, false);
  // Puts a picture and an active next button on display, so that the search has something to
  // clear.
  panels->itemClick(Kind::Trigger, 1);  // a description with pictures
  ASSERT_TRUE(bottom()->pictureShown());
  ASSERT_TRUE(bottom()->nextButton()->isEnabled());

  editor.setText("ZZ");
  editor.setSelection(1, 3);
  QString whileRunning;
  bool pictureWhileRunning = false;
  // A timer of zero interval fires each time the search lets events run. It collects what is on
  // display during the search, which cannot be seen once searchSelection has returned.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!panels->searching()) return;
    // Earlier findings are kept by the "or": a picture visible at a single moment is enough to
    // fail the test.
    pictureWhileRunning = pictureWhileRunning || bottom()->imageBoxShown() || bottom()->pictureShown();
    // Keeps the first text that holds a result. It stays empty if results appear only at the end,
    // and the check for the first result then fails.
    if (whileRunning.isEmpty() && comment().contains("1) ")) whileRunning = comment();
  });
  poll.start(0);
  panels->searchSelection();
  EXPECT_FALSE(pictureWhileRunning);
  EXPECT_TRUE(whileRunning.startsWith(" >> Search object: \"ZZ\"\n >> Search results:\n1) ZZ0 {Format}:"))
      << whileRunning.left(200).toStdString();
  EXPECT_FALSE(bottom()->imageBoxShown());
  EXPECT_FALSE(bottom()->pictureShown());
  EXPECT_FALSE(bottom()->nextButton()->isEnabled());
  EXPECT_FALSE(bottom()->previousButton()->isEnabled());
  EXPECT_TRUE(comment().endsWith("\n >> Search finished."));
  EXPECT_TRUE(comment().contains(") ZZ2999 {Format}:"));
}

TEST_F(SyntaxPanelsTest, ReloadDuringSearchKeepsTheLoadLog) {
  std::string cfg = cleanConfig();
  for (int i = 0; i < 3000; ++i) cfg += "Format2_" + std::to_string(i) + "=ZZ\n";
  program.config(cfg);
  panels->load(true, false);
  editor.setText("ZZ");
  editor.setSelection(1, 3);
  // The reload runs inside the search, on the same call stack. The search has to notice it and end
  // without adding results or its footer to the fresh load log.
  QTimer::singleShot(0, [&] { panels->reload(); });
  panels->searchSelection();
  EXPECT_TRUE(comment().startsWith(" >> KLQ syntax loading...")) << comment().left(200).toStdString();
  EXPECT_FALSE(panels->searching());
}

TEST_F(SyntaxPanelsTest, PanelsDestroyedDuringSearch) {
  std::string cfg = cleanConfig();
  for (int i = 0; i < 3000; ++i) cfg += "Format2_" + std::to_string(i) + "=ZZ\n";
  program.config(cfg);
  panels->load(true, false);
  editor.setText("ZZ");
  editor.setSelection(1, 3);
  // The timer resets the owning pointer while searchSelection is still on the stack, so the call
  // goes through a plain pointer. Once control is back from the timer, the search may not touch
  // any member, and after the call this pointer may not be used.
  SyntaxPanels* running = panels.get();
  QTimer::singleShot(0, [&] { panels.reset(); });  // e.g. the window went away
  running->searchSelection();
  // Nothing else in this test runs events, so an empty pointer proves that the panels really were
  // destroyed during the search.
  EXPECT_EQ(panels, nullptr);
}

TEST_F(SyntaxPanelsTest, ReloadWithCommentPanelHidden) {
  panels->load(true, false);
  // A clean database: the panel shows during the load and hides again.
  host.commentShown = false;
  host.syntaxShown = false;
  // Drops the changes made so far, so that the list holds those of the reload alone.
  host.commentChanges.clear();
  panels->reload();
  // The panel is opened for the log and then hidden again, because it was hidden before and the
  // load had nothing to report.
  EXPECT_EQ(host.commentChanges, std::vector<bool>({true, false}));
  EXPECT_FALSE(host.commentShown);
  EXPECT_TRUE(host.syntaxShown);
  EXPECT_TRUE(panel()->isEnabled());
  EXPECT_FALSE(panel()->pages()->isHidden());
  EXPECT_TRUE(comment().startsWith(" >> KLQ syntax loading...\n"));

  // A load with a warning leaves it shown.
  std::string cfg = cleanConfig();
  // 13 is the length of "Comment=test" with its line break. Taking out this one parameter gives
  // exactly one warning.
  cfg.replace(cfg.find("Comment=test\n"), 13, "");
  program.config(cfg);
  panels->reload();
  EXPECT_EQ(db.warningCount, 1);
  EXPECT_TRUE(host.commentShown);
  EXPECT_TRUE(comment().contains(" WARNING (1)>> \"Comment\" parameter not found!"));
}

TEST_F(SyntaxPanelsTest, ReloadWithoutConfigurationKeepsListsAndReports) {
  panels->load(true, false);
  // Has to exist before the reload, since it takes the place of the message box and records what
  // would be shown.
  ScriptedMessages messages;
  std::remove((program.dir() + "/SYNTAX/KLQ.CFG").c_str());
  panels->reload();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(messages.shown[0].title, "KLQ Script Editor");
  EXPECT_TRUE(messages.shown[0].text.contains("KLQ.CFG\" not found!\nPlease, restart KLQ Script Editor."));
  // The old lines stay in the lists when the configuration cannot be found, so the user is not
  // left with an empty panel.
  EXPECT_EQ(lines(panel()->itemList(0)), QStringList({"FU - function", "TM - timer"}));
  EXPECT_TRUE(host.commentShown);
  EXPECT_TRUE(comment().contains(" GLOBAL ERROR >> "));
  // Descriptions are gone until the next load: selections show not-found parts.
  panels->itemClick(Kind::Trigger, 0);
  EXPECT_TRUE(comment().contains("INFORMATION NOT FOUND, PARAMETER <Trigger0_Description [0]>"));
}

TEST_F(SyntaxPanelsTest, FastLoadLeavesListsAndOptionHalves) {
  panels->load(true, true);
  EXPECT_EQ(panel()->itemList(0)->count(), 0);
  // Before any full load all three options halves show. The full load then hides the one for
  // receivers, whose switch is NO, and a later fast load leaves that as it is.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(panel()->optionsShown(k)) << k;
  panels->load(true, false);
  EXPECT_FALSE(panel()->optionsShown(1));
  panels->load(true, true);
  EXPECT_FALSE(panel()->optionsShown(1));
  EXPECT_EQ(panel()->itemList(0)->count(), 2);  // kept from the full load
}

TEST_F(SyntaxPanelsTest, StartupLoadReportsProgressLines) {
  QStringList sections, statuses;
  QObject::connect(panels.get(), &SyntaxPanels::loadSection, [&](const QString& s) { sections << s; });
  QObject::connect(panels.get(), &SyntaxPanels::loadStatus, [&](const QString& s) { statuses << s; });
  panels->load(true, false, /*startup=*/true);
  EXPECT_TRUE(sections.contains(" Loading:"));
  EXPECT_TRUE(statuses.contains("KLQ.CFG file... "));
  EXPECT_TRUE(statuses.contains("Trigger... "));
  // A reload is not start-up: the start-up window hears nothing.
  sections.clear();
  statuses.clear();
  panels->reload();
  EXPECT_TRUE(sections.isEmpty());
  EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(SyntaxPanelsTest, LanguageFileTextsReachPanelsAndLoader) {
  const std::string lang = program.file("Languages/Test.ini",
                                        "[Messages]\nText1=Anzahl:\nMessage3=Fehlt: %s\n"
                                        "[Captions]\nSyntaxCaption=SYNTAX!\n"
                                        "[ToolBar2]\nHint2=Halt\n");
  // Applied before the load, so the count text built by the loader already uses the translated
  // word.
  panels->applyLanguage(LanguageFile(lang));
  EXPECT_EQ(panel()->heading()->text(), "SYNTAX!");
  EXPECT_EQ(bottom()->stopButton()->toolTip(), "Halt");
  EXPECT_EQ(bottom()->nextButton()->toolTip(), "Next image");  // absent key: default
  panels->load(true, false);
  EXPECT_EQ(panel()->itemHeading(0)->countText(), "Anzahl: 2");

  ScriptedMessages messages;
  std::remove((program.dir() + "/SYNTAX/KLQ.CFG").c_str());
  panels->reload();
  ASSERT_EQ(messages.shown.size(), 1u);
  // The file's own text is "Fehlt: %s" with the path put in for "%s"; the restart sentence is
  // added after a line break and does not come from that key.
  EXPECT_EQ(messages.shown[0].text, QString::fromStdString("Fehlt: " + program.dir() +
                                                           "/SYNTAX/KLQ.CFG\nPlease, restart KLQ Script Editor."));
}

TEST_F(SyntaxPanelsTest, SettingsStoreValuesAreReadAtEachUse) {
  Registry registry(program.dir() + "/cfg/registry.reg");
  SettingsStore store(registry, program.dir());
  StoreSyntaxSettings fromStore(store);
  panels->setSettings(&fromStore);
  panels->insertSyntax("!!VR:XXXX;", 1);
  EXPECT_EQ(editor.selectedText(), "XXXX");  // "SmartCaret" absent: on
  // The panels get no new settings object here, so the change shows that the stored value is read
  // again for each insertion.
  store.setBool(Setting::SmartCaret, false);
  editor.clear();
  panels->insertSyntax("!!VR:XXXX;", 1);
  EXPECT_EQ(editor.selectedText(), "");
  EXPECT_EQ(editor.selStart(), 11);
}

TEST_F(SyntaxPanelsTest, ControlsCarryTheirNames) {
  // The names are looked up as strings through the whole widget tree, so renaming a control breaks
  // this test but no compile. BoxFormat40 checks the last of the forty format lists.
  for (const char* name : {"Label17", "PageControl1", "PageScript", "PageFormats", "PageLibrary",
                           "PageTriggers", "PageReceivers", "PageInstructions", "BoxTriggers",
                           "BoxReceiversOptions", "BoxFormat40", "ToolButton17"})
    EXPECT_NE(panel()->findChild<QWidget*>(name), nullptr) << name;
  for (const char* name : {"CommentBox", "ImageBox", "DescriptionImageBmp", "ToolButton27",
                           "ToolButton29", "ToolButton30", "ToolButton32"})
    EXPECT_NE(bottom()->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(bottom()->objectName(), "Panel18");
  EXPECT_EQ(bottom()->commentBox()->accessibleName(), "Descriptions");
  // The pattern picks the tool buttons by the start of their name, so a new one is checked too: it
  // needs an accessible name and must start disabled, as nothing is loaded yet.
  for (QToolButton* b : bottom()->findChildren<QToolButton*>(QRegularExpression("^ToolButton"))) {
    EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();  // all disabled at start
  }
}

// A list file of many lines is shown from the loaded text itself: a line becomes display
// text when it comes into view, not all of them when the list is filled.
TEST(SyntaxListLines, ShowsSharedLinesAsTheyComeIntoView) {
  std::string text;
  constexpr int kLines = 200000;
  // Line ends alternate between "\n" and "\r\n"; the texts compared below carry neither, so both
  // kinds have to be cut off.
  for (int i = 0; i < kLines; ++i) text += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
  syntax::LineList lines;
  lines.appendText(std::move(text));
  int shown = 0;
  SyntaxList list("BoxTriggers");
  list.resize(200, 300);
  // The function turns one stored line into display text, and the counter shows how often it is
  // asked.
  list.setLines(lines, [&shown](std::string_view l) {
    ++shown;
    return QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size()));
  });
  list.show();
  // Lets the list lay itself out and paint, which is when visible lines are converted.
  QCoreApplication::processEvents();
  EXPECT_EQ(list.count(), kLines);
  // A list 300 pixels high shows only a few dozen rows, so 1000 leaves ample room while still
  // failing if all 200000 lines are converted.
  EXPECT_LT(shown, 1000);
  // Reading a row that has not been in view still gives its text.
  EXPECT_EQ(list.text(kLines - 1), QString("line %1").arg(kLines - 1));
  list.scrollToBottom();
  list.setCurrentRow(kLines / 2);
  EXPECT_EQ(list.currentRow(), kLines / 2);
  EXPECT_EQ(list.text(list.currentRow()), QString("line %1").arg(kLines / 2));
  // A changed line keeps the others as they were.
  list.setText(1, "renamed");
  EXPECT_EQ(list.text(0), "line 0");
  EXPECT_EQ(list.text(1), "renamed");
  EXPECT_EQ(list.text(2), "line 2");
}

}  // namespace
}  // namespace klq::ui
