// Loads the shipped reference database with the engine itself (the klq command line, as
// the program would at start) and checks that it loads cleanly and reads as intended.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"
#include "support/RunKlq.h"
#include "support/TempDir.h"

namespace {

// Runs the klq command line against the shipped data folder and compares what it prints with the
// list files themselves. Each test goes through klq(), which adds the program directory to the
// arguments, and then searches the captured output for whole lines or fixed fragments. The summary
// test takes its expected numbers from listCount() and KLQ.CFG, so adding a list entry needs no
// change there, while the describe and search tests name fixed entries and break when those are
// renumbered or reworded.
const std::string kData = std::string(KLQ_SOURCE_DIR) + "/data";

using KlqRun = klq::test::KlqResult;

KlqRun klq(std::vector<std::string> args) {
  args.push_back("--program-dir");
  args.push_back(kData);
  return klq::test::runKlq(args);
}

std::vector<std::string> lines(const std::string& out) { return klq::splitLines(out); }

int listCount(const std::string& file) {
  // A file that cannot be read counts as empty text, so a misspelt name shows up as a wrong count,
  // not as a read error.
  return int(klq::splitLines(klq::readFile(kData + "/SYNTAX/Lists/" + file).value_or("")).size());
}

TEST(ShippedDatabaseLoad, FullAndFastLoadsReportNoWarningAndNoError) {
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast" : "full");
    KlqRun r = klq(fast ? std::vector<std::string>{"syntax-log", "--fast"} : std::vector<std::string>{"syntax-log"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const auto& line : lines(r.out)) {
      EXPECT_EQ(line.find("WARNING ("), std::string::npos) << line;
      EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    }
    // The line breaks on both sides pin the whole line, so extra text after the last zero would
    // not match.
    EXPECT_NE(r.out.find("\n Errors: 0, Warnings: 0\n"), std::string::npos) << r.out;
  }
}

TEST(ShippedDatabaseLoad, SummaryCountsEveryListAndFormat) {
  KlqRun r = klq({"syntax-log"});
  // Every format list the configuration names, counted from the files themselves.
  int formats = 0, formatLines = 0;
  for (const auto& line : klq::splitLines(klq::readFile(kData + "/SYNTAX/KLQ.CFG").value_or(""))) {
    const std::string prefix = "Lists/";
    auto at = line.find("_HintList=" + prefix);
    if (line.rfind("Format", 0) != 0 || at == std::string::npos) continue;
    // The 10 is the length of "_HintList=". For "Format2_HintList=Lists/A.lst", at is 7 and the
    // name starts at 7 + 10 + 6 = 23, giving "A.lst".
    int n = listCount(line.substr(at + 10 + prefix.size()));
    // Adds 1 only for a list that has lines; an empty format list is not expected in the program's
    // count.
    formats += n > 0;
    formatLines += n;
  }
  EXPECT_GE(formats, 6);
  const std::string summary = " Triggers: " + std::to_string(listCount("Triggers.lst")) + ";\n" +
                              " Receivers: " + std::to_string(listCount("Receivers.lst")) + ";\n" +
                              " Instructions: " + std::to_string(listCount("Instructions.lst")) + ";\n" +
                              " Formats: " + std::to_string(formats) + " (Total: " + std::to_string(formatLines) + ").\n";
  EXPECT_NE(r.out.find(summary), std::string::npos) << r.out;
  // These minimums catch emptied lists, which the comparison above would accept as long as the
  // program counted them the same way.
  EXPECT_GE(listCount("Triggers.lst"), 12);
  EXPECT_GE(listCount("Receivers.lst"), 12);
  EXPECT_GE(listCount("Instructions.lst"), 12);
}

TEST(ShippedDatabaseLoad, DescriptionsBringTheirPicturesAndFormatLinks) {
  struct Case {
    const char* key;
    std::vector<std::string> expectedLines;
  };
  const Case cases[] = {
      {"Format2_0", {"image: Pictures/res_gold.bmp"}},
      {"Format1_3", {"image: Pictures/player_2.bmp"}},
      {"Receiver9_Option2", {"format-link: [SKILLS] -  {Hero skills}", "format-link: [LEVELS] -  {Skill levels}"}},
      {"Trigger7", {"image: Pictures/map_coordinates.bmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    KlqRun r = klq({"describe", c.key});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.find("INFORMATION NOT FOUND"), std::string::npos) << r.out;
    auto got = lines(r.out);
    // Compares whole lines in any order; further lines in the description do no harm.
    for (const auto& want : c.expectedLines)
      EXPECT_NE(std::find(got.begin(), got.end(), want), got.end()) << want << "\n" << r.out;
  }
}

TEST(ShippedDatabaseLoad, SearchFindsAReceiverAndItsOptions) {
  KlqRun r = klq({"search", "!!HE"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("1) !!HE#:XXXX; {Receiver}:\n!!HE# - Hero #"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" >> Search finished."), std::string::npos);
}

}  // namespace
