/*
 * Checks that fileDateText gives the short date alone when the time is exactly midnight, and
 * otherwise adds the time in the system locale's long format.
 */
#include "platform/ui/DateTexts.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace klq::ui {
namespace {

TEST(FileDateText, TheSavesShortDateAndTheTimeUnlessItIsMidnight) {
  test::ScopedEnv all("LC_ALL", "C");
  EXPECT_EQ(fileDateText(QDateTime(QDate(2026, 12, 18), QTime(0, 0))).toStdString(), "12/18/26");
  const QTime time(9, 30, 5);
  EXPECT_EQ(fileDateText(QDateTime(QDate(2026, 12, 18), time)),
            "12/18/26 " + QLocale::system().toString(time, QLocale::LongFormat));
}

}  // namespace
}  // namespace klq::ui
