/*
 * Drives the start-up window and the please-wait window as real widgets and reads back what they
 * show. The start-up window has two lives: a splash without a close button, and an about box,
 * reached through showAbout(), which Escape or its button hides. Child widgets are found by object
 * name, so renaming one breaks these tests. The please-wait window is a single shared instance, so
 * its title, bar and step text are set before they are read.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/PleaseWaitWindow.h"
#include "app/StartupWindow.h"
#include "platform/ui/Desktop.h"
#include "settings/WebLinks.h"
#include "support/ui/TextsFit.h"

namespace {

TEST(Splash, RowsStartAsQuestionMarksAndCopyAsText) {
  TSplashF splash;
  EXPECT_EQ(splash.caption(0), "KLQ Script Editor version:");
  EXPECT_EQ(splash.info(1), "250");
  EXPECT_EQ(splash.caption(14), "Additional programms were used:");
  // Row 1 is left out because it holds a fixed "250" from the beginning.
  for (int row : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(splash.info(row), "?") << row;
  splash.setInfo(TSplashF::RowStarts, "7");
  // An index beyond the rows must be ignored without adding one; the line count below would show
  // an extra row.
  splash.setInfo(99, "ignored");

  splash.copyRows();
  const QString text = QGuiApplication::clipboard()->text();
  const QStringList lines = text.split("\r\n");
  // The CR LF after the last row makes split() return one more, empty, entry: 15 + 1 = 16.
  ASSERT_EQ(lines.size(), 16);  // 15 rows, each ended by CR LF
  EXPECT_EQ(lines[9], "Quantity of run: 7");
  EXPECT_EQ(lines[1], "Compatible with KLQ: 250");
  EXPECT_TRUE(lines[15].isEmpty());
}

TEST(Splash, CreditsNameTheComponentsWithTheirPages) {
  // Records the addresses to be opened, so that following a link in the test starts no browser.
  klq::ui::RecordingDesktop desktop;
  TSplashF splash;
  auto* thanks = splash.findChild<QLabel*>("Label2");
  ASSERT_NE(thanks, nullptr);
  for (const klq::Component& c : klq::builtWithComponents()) {
    EXPECT_TRUE(thanks->text().contains(QString("href=\"%1\"").arg(c.address))) << c.name;
    EXPECT_TRUE(thanks->text().contains(QString(">%1</a>").arg(c.name))) << c.name;
  }
  EXPECT_EQ(splash.info(TSplashF::RowComponents), "QScintilla, zlib");
  // Emitting the label's signal takes the place of a mouse click on the link.
  emit thanks->linkActivated("https://zlib.net/");
  ASSERT_EQ(desktop.opened.size(), 1u);
  EXPECT_EQ(desktop.opened[0].toString(), "https://zlib.net/");
}

TEST(Splash, AboutShowsCloseAndEscapeHides) {
  TSplashF splash;
  EXPECT_TRUE(splash.sectionVisible());
  EXPECT_FALSE(splash.closeButtonVisible());
  QTest::keyClick(&splash, Qt::Key_Escape);  // no effect while starting
  splash.hideSection();
  EXPECT_FALSE(splash.sectionVisible());

  splash.showAbout();
  EXPECT_TRUE(splash.isVisible());
  EXPECT_TRUE(splash.closeButtonVisible());
  QTest::keyClick(&splash, Qt::Key_Escape);
  EXPECT_FALSE(splash.isVisible());
  // Shown again because Escape has already hidden it, and the button needs its own check.
  splash.showAbout();
  splash.findChild<QPushButton*>("Button1")->click();
  EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, EveryRowAndTextFitsTheAboutWindow) {
  TSplashF splash;
  splash.hideSection();
  splash.showAbout();
  // Lets pending layout and show events run first; sizes read earlier might not be final.
  QCoreApplication::processEvents();
  EXPECT_EQ(klq::test::cutTexts(&splash), QStringList());
  auto* list = splash.findChild<QTreeWidget*>("ListView1");
  // With no scroll bar, the rows must all fit into the list at once.
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  EXPECT_LE(splash.height(), splash.screen()->availableGeometry().height());
}

TEST(PleaseWait, OneWindowWithBarAndStep) {
  QWidget host;
  host.resize(600, 400);
  TPWForm& w = TPWForm::instance(&host);
  // Without a parent argument the call returns the window that already exists.
  EXPECT_EQ(&w, &TPWForm::instance());
  w.setTitle("Converting");
  w.setBarMinimum(0);
  w.setBarMaximum(2);
  w.setBarPosition(0);
  w.stepIt();
  w.stepIt();
  // The bar goes 0, 1, 2 and then stays at 2.
  w.stepIt();  // never past the maximum
  EXPECT_EQ(w.barPosition(), 2);
  w.setStepText("Line 2");
  EXPECT_EQ(w.stepText(), "Line 2");
  EXPECT_EQ(w.title(), "Converting");
  w.showCentred();
  // This short title leaves the window at 300 pixels.
  EXPECT_EQ(w.width(), 300);
  EXPECT_TRUE(w.isVisible());
  w.close();
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
