// The clipboard viewer follows the clipboard while it is open.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include "app/MainFormFixture.h"
#include "editor/ui/ScriptEditor.h"
#include "clipboard/ui/ClipboardWindow.h"

namespace klq::test {
namespace {

class ClipboardWindowTest : public MainFormFixture {
 protected:
  // Searches the form's descendants by object name and gives null when none matches, so each test
  // asserts on the pointer before using it.
  TClipboardForm* viewer() { return form_->findChild<TClipboardForm*>("TClipboardForm"); }
};

TEST_F(ClipboardWindowTest, ShowsTheEditorsCopyWithoutAnyActionInTheViewer) {
  start();
  activate();
  // The clipboard is shared by the whole process. Emptying it before the viewer opens makes the
  // Empty state below independent of what was there before.
  QApplication::clipboard()->clear();
  key(Qt::Key_F2);
  TClipboardForm* v = viewer();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(v->windowTitle(), "Clipboard viewer");
  EXPECT_EQ(v->findChild<QToolButton*>("ToolButton1")->text(), "Close");
  EXPECT_EQ(v->shows(), TClipboardForm::Shows::Empty);
  EXPECT_EQ(v->shownText(), "The clipboard is empty.");
  EXPECT_TRUE(v->windowFlags() & Qt::WindowStaysOnTopHint);

  form_->editor()->loadLines({"XJQE", "!?FU1;"});
  form_->editor()->selectAll();
  form_->commands().run("CopyasText1");  // Ctrl+C in the editor
  // The viewer may learn of a change through the event loop, so the check runs events for up to
  // 3000 ms until the state is reached. On a timeout the wait gives false and the streamed name
  // tells which step failed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return v->shows() == TClipboardForm::Shows::Text; }, 3000)) << "TClipboardForm::Shows::Text";
  EXPECT_EQ(v->shownText().toStdString(), "XJQE\n!?FU1;");

  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QApplication::clipboard()->setImage(picture);
  EXPECT_TRUE(QTest::qWaitFor([&] { return v->shows() == TClipboardForm::Shows::Picture; }, 3000)) << "TClipboardForm::Shows::Picture";

  // setMimeData() takes ownership of this object, so the test must not delete it.
  auto* odd = new QMimeData;
  odd->setData("application/x-klq-private", "bytes");
  QApplication::clipboard()->setMimeData(odd);
  EXPECT_TRUE(QTest::qWaitFor([&] { return v->shows() == TClipboardForm::Shows::Unknown; }, 3000)) << "TClipboardForm::Shows::Unknown";
  EXPECT_TRUE(v->shownText().contains("application/x-klq-private"));

  QApplication::clipboard()->clear();
  EXPECT_TRUE(QTest::qWaitFor([&] { return v->shows() == TClipboardForm::Shows::Empty; }, 3000)) << "TClipboardForm::Shows::Empty";
}

TEST_F(ClipboardWindowTest, EscHidesAndF2BringsTheSameWindowBackInPlace) {
  start();
  activate();
  form_->commands().run(klq::app::cmd::ClipboardViewer);
  TClipboardForm* v = viewer();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->size(), QSize(400, 400));
  // Differs from the 400 by 400 opening size in both position and size, so a window that came back
  // with its default placement would fail the comparison below.
  v->setGeometry(QRect(QPoint(31, 47), QSize(333, 222)));
  const QRect placed = v->geometry();
  QTest::keyClick(v, Qt::Key_Escape);
  EXPECT_FALSE(v->isVisible());
  form_->commands().run(klq::app::cmd::ClipboardViewer);
  // The same pointer and a single child of this name show that Esc hides the window instead of
  // destroying it, and that the command reuses it instead of building a second one.
  EXPECT_EQ(viewer(), v);
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(v->geometry(), placed);
  EXPECT_EQ(form_->findChildren<TClipboardForm*>().size(), 1);
}

TEST_F(ClipboardWindowTest, ANewLanguageClosesTheViewerAndRetextsIt) {
  // The file is written before start(), but its texts are expected only after ApplyLanguage():
  // Caption becomes the window title and Button1 the text of ToolButton1.
  program_.raw("Languages/Other.ini", "[ClipboardForm]\r\nCaption=Zwischenablage\r\nButton1=Schliessen\r\n");
  start();
  form_->commands().run(klq::app::cmd::ClipboardViewer);
  TClipboardForm* v = viewer();
  ASSERT_NE(v, nullptr);
  form_->ApplyLanguage(QString::fromStdString(programDir() + "/Languages/Other.ini"));
  EXPECT_FALSE(v->isVisible());
  EXPECT_EQ(v->windowTitle(), "Zwischenablage");
  EXPECT_EQ(v->findChild<QToolButton*>("ToolButton1")->text(), "Schliessen");
}

}  // namespace
}  // namespace klq::test
