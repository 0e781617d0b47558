#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "app/MainTexts.h"
#include "app/StartupRules.h"

using namespace klq::app;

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

TEST(StartNum, CountsUpAndStopsAtTheMaximum) {
  constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(nextStartNum(0), 1);
  EXPECT_EQ(nextStartNum(41), 42);
  EXPECT_EQ(nextStartNum(max - 1), max);
  EXPECT_EQ(nextStartNum(max), max);
}

TEST(InfoRows, CaptionBlankValueCrLf) {
  EXPECT_EQ(infoRowsText({{"Compatible with KLQ:", "250"}, {"KLQ version:", "?"}}),
            "Compatible with KLQ: 250\r\nKLQ version: ?\r\n");
  EXPECT_EQ(infoRowsText({}), "");
}

TEST(MainTexts, DecorationsAndKeys) {
  // The hint suffix is fixed: an empty language text still gets it.
  const MainText* hint5 = nullptr;
  const MainText* label3 = nullptr;
  const MainText* trm = nullptr;
  std::set<std::string> controls;
  for (const MainText& t : mainTexts()) {
    if (std::string(t.control) == "ToolButton6") hint5 = &t;
    if (std::string(t.control) == "Label3") label3 = &t;
    if (std::string(t.control) == "TRM1") trm = &t;
    EXPECT_TRUE(controls.insert(t.control).second) << "two texts for " << t.control;
  }
  ASSERT_TRUE(hint5 && label3 && trm);
  EXPECT_EQ(decorate(*hint5, ""), " (F6)");
  EXPECT_EQ(decorate(*hint5, hint5->defaultText), "Check syntax (F6)");
  EXPECT_EQ(decorate(*label3, "Script:"), " Script:");
  EXPECT_EQ(decorate(*trm, "Text resources manager"), "Text resources manager...");
  ASSERT_EQ(messageTemplates().size(), 9u);
  EXPECT_STREQ(messageTemplates()[3].key, "Message3-1");
  EXPECT_STREQ(messageTemplates()[6].defaultText,
               "The current document has changed. Do you want to save the document?");
}
