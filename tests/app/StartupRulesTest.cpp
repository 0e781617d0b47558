#include <gtest/gtest.h>

#include <limits>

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

TEST(InfoRows, CaptionBlankValueCrLf) {
  EXPECT_EQ(infoRowsText({{"Compatible with KLQ:", "250"}, {"KLQ version:", "?"}}),
            "Compatible with KLQ: 250\r\nKLQ version: ?\r\n");
  EXPECT_EQ(infoRowsText({}), "");
}

