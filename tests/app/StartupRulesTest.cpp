/*
 * Checks the start-up decisions that work on plain values, without opening a window: the choice of
 * fast loading, the text made from information rows, the fitting of stored window and panel sizes,
 * and the joining of file problems into one message. The longer cases are tables walked by a loop,
 * and a failing entry is recognised by its last argument or by the rectangle it gave. The tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/StartupRules.h"

using namespace klq::app;

// Either source is enough: a last argument of "/FAST!" wins even over a stored true, and a stored
// false selects fast loading whatever the argument. A setting that is absent counts like true.
TEST(FastLoad, LastArgumentOrSettingSelectsIt) {
  struct Case {
    std::vector<std::string> args;
    std::optional<bool> loadAtStart;
    bool fast;
  };
  const Case cases[] = {
      {{}, std::nullopt, false},
      {{"/FAST!"}, std::nullopt, true},
      {{"/fast!"}, std::nullopt, true},           // compared upper-cased
      {{"script.klq", "/Fast!"}, std::nullopt, true},
      {{"/FAST"}, std::nullopt, false},           // the exclamation mark belongs to it
      {{"/FAST!", "script.klq"}, std::nullopt, false},  // only the last argument counts
      {{}, false, true},                          // "LoadKLQAtStart" false
      {{"script.klq"}, false, true},
      {{}, true, false},
      {{"/FAST!"}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isFastLoad(c.args, c.loadAtStart), c.fast)
        << (c.args.empty() ? std::string("(none)") : c.args.back());
  }
}

// The last row ends with CR LF too, so the text can be split into rows without a special case.
TEST(InfoRows, CaptionBlankValueCrLf) {
  EXPECT_EQ(infoRowsText({{"Compatible with KLQ:", "250"}, {"KLQ version:", "?"}}),
            "Compatible with KLQ: 250\r\nKLQ version: ?\r\n");
  EXPECT_EQ(infoRowsText({}), "");
}


TEST(WindowGeometry, StoredValuesAreFittedToTheAvailableArea) {
  const WindowRect current{10, 20, 800, 600};
  const WindowRect area{0, 30, 1920, 1050};
  // With these extremes a plain left + width overflows an int, so stored values have to be limited
  // before they are added.
  const int big = std::numeric_limits<int>::max();
  const int small = std::numeric_limits<int>::min();
  struct Case {
    std::optional<int> left, top, width, height;
    WindowRect fitted;
  } cases[] = {
      {{}, {}, {}, {}, {10, 30, 800, 600}},              // nothing stored: the current, inside
      {100, 200, 900, 640, {100, 200, 900, 640}},       // fits: kept
      {{}, {}, big, big, {0, 30, 1920, 1050}},          // grown to the area at most
      {{}, {}, 0, -5, {10, 30, 200, 150}},              // at least the minimum
      {small, big, {}, {}, {0, 480, 800, 600}},         // moved inside
      {1800, 1000, 400, 300, {1520, 780, 400, 300}},    // pushed back in from the far side
  };
  // The size is settled before the position. For {1800, 1000, 400, 300} the area ends at 1920 and
  // at 30 + 1050 = 1080, so left becomes 1920 - 400 = 1520 and top 1080 - 300 = 780.
  for (const Case& c : cases) {
    const WindowRect r = fitWindowGeometry(c.left, c.top, c.width, c.height, current, area);
    EXPECT_EQ(r, c.fitted) << r.left << "," << r.top << " " << r.width << "x" << r.height;
  }
  EXPECT_EQ(fitPanelSize(std::numeric_limits<int>::max(), 700), 700);
  EXPECT_EQ(fitPanelSize(250, 700), 250);
  // The result stays at least 1 even when no room is available.
  EXPECT_EQ(fitPanelSize(250, 0), 1);
}

// No problems give an empty string, so a caller can tell from the text alone that there is nothing
// to show.
TEST(FileProblems, OneMessageListsThemAll) {
  EXPECT_EQ(fileProblemsMessage({}), "");
  EXPECT_EQ(fileProblemsMessage({"a is damaged", "b is not read"}),
            "Some settings or data files could not be used:\n- a is damaged\n- b is not read");
}
