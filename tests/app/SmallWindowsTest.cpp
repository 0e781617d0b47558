// The start-up and please-wait windows as they appear on screen.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/PleaseWaitWindow.h"
#include "app/StartupWindow.h"

namespace {

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
  // Reset by the test after each title, so a paint caused by the first text can't pass for one of
  // the second.
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    // Returning false lets the event go on to the label, which must still paint itself while it is
    // being watched.
    return false;
  }
};

TEST(PleaseWait, HasNoWindowButtonsAndShowsItsWholeTitlePaintedBeforeTheWork) {
  QWidget main;
  main.resize(800, 600);
  TPWForm& w = TPWForm::instance(&main);
  // The window manager's frame would bring minimise, maximise and close buttons.
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                  Qt::WindowCloseButtonHint));

  auto* title = w.findChild<QLabel*>("Label1");
  ASSERT_NE(title, nullptr);
  PaintCounter counter;
  title->installEventFilter(&counter);
  for (const QString& text : {QString("Converting text in KLQ format..."),
                              QString("Umwandlung des Textes in das KLQ-Format, bitte warten ...")}) {
    w.setTitle(text);
    w.showCentred();
    // The label's inner width must hold the full text advance in its own font. The longer German
    // title checks that the width follows the text.
    EXPECT_GE(title->contentsRect().width(), title->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    EXPECT_GE(w.width(), title->width());
    // No events are processed between showCentred() and this check, so the paint must have
    // happened inside the calls above. Work that starts right after them and blocks the event loop
    // would otherwise run behind a blank title.
    EXPECT_GT(counter.paints, 0) << "the title must be painted when the work starts";
    counter.paints = 0;
    w.close();
  }
  title->removeEventFilter(&counter);
}

TEST(Splash, TheNoticeHidesNoInformationRow) {
  TSplashF splash;
  splash.show();
  QApplication::processEvents();
  auto* notice = splash.findChild<QLabel*>("Notice");
  auto* list = splash.findChild<QTreeWidget*>("ListView1");
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(notice->isVisible());
  // The notice and the rows lie in different widgets, so both are mapped to the splash window's
  // coordinates before they are compared.
  const QRect noticeArea(notice->mapTo(&splash, QPoint(0, 0)), notice->size());
  for (int row = 0; row < TSplashF::kRows; ++row) {
    QRect r = list->visualItemRect(list->topLevelItem(row));
    // A row the list doesn't lay out has no valid rectangle and can't be covered.
    if (!r.isValid()) continue;
    // Clipped to the viewport, because a row scrolled partly out of sight has a rectangle reaching
    // beyond the list, which could seem to touch the notice.
    r = QRect(list->viewport()->mapTo(&splash, r.topLeft()), r.size())
            .intersected(QRect(list->viewport()->mapTo(&splash, QPoint(0, 0)), list->viewport()->size()));
    EXPECT_FALSE(r.intersects(noticeArea)) << "row " << row;
  }
}

}  // namespace
