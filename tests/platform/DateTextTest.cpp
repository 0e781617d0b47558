#include "platform/DateText.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace klq {
namespace {

// Noon (UTC) of 18 December 2026: the same day in every time zone within eleven hours.
constexpr std::time_t kNoon = 1797595200;

TEST(DateText, TheShortDateFollowsTheEnvironmentsLocale) {
  {
    test::ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(shortDate(kNoon), "12/18/26");
  }
  // A locale the system does not have is no error: the classic form.
  test::ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
  EXPECT_EQ(shortDate(kNoon), "12/18/26");
  EXPECT_FALSE(shortDateToday().empty());
}

}  // namespace
}  // namespace klq
