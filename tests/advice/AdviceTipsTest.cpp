/*
 * Checks the tip list on its own, without a window: a list and a start index go in through reset
 * or resetAtRandom, and the tests read back the current text, the position and whether a step each
 * way is possible.
 */
#include <gtest/gtest.h>

#include "advice/AdviceTips.h"

namespace klq {
namespace {

TEST(AdviceTips, StepsStopAtBothEndsFromEveryStart) {
  const std::vector<std::string> three = {"a", "b", "c"};
  for (std::size_t start = 0; start < 3; ++start) {
    AdviceTips tips;
    tips.reset(three, start);
    EXPECT_EQ(tips.current(), three[start]);
    EXPECT_EQ(tips.canPrevious(), start > 0);
    EXPECT_EQ(tips.canNext(), start < 2);
    while (tips.canPrevious()) tips.previous();
    tips.previous();  // nothing before the first
    EXPECT_EQ(tips.current(), "a");
    std::string walked = tips.current();
    while (tips.canNext()) {
      tips.next();
      walked += tips.current();
    }
    // A step past the last tip must leave the position at 2.
    tips.next();
    EXPECT_EQ(walked, "abc");
    EXPECT_EQ(tips.position(), 2u);
  }
}

TEST(AdviceTips, OneTipNoTipsAndARandomStart) {
  AdviceTips tips;
  tips.resetAtRandom({"only"});
  EXPECT_EQ(tips.current(), "only");
  EXPECT_FALSE(tips.canNext() || tips.canPrevious());
  tips.resetAtRandom({});
  EXPECT_TRUE(tips.empty());
  EXPECT_EQ(tips.current(), "");
  EXPECT_FALSE(tips.canNext() || tips.canPrevious());
  // Index 7 is out of range for two tips, yet a valid tip must be current.
  tips.reset({"a", "b"}, 7);
  EXPECT_EQ(tips.current(), "b");
  for (int i = 0; i < 20; ++i) {
    tips.resetAtRandom({"a", "b", "c"});
    EXPECT_LT(tips.position(), 3u);
  }
}

}  // namespace
}  // namespace klq
