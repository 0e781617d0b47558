/*
 * Checks the search of the loaded reference lines for a selected text, both as one finished string
 * and as a stream of pieces. Most tests build the same small database, search it and compare text,
 * count and stop flag. The streaming test joins header, pieces and footer and expects exactly what
 * the one-call form returns, so the two forms must change together.
 */
#include "syntax/SyntaxSearch.h"

#include <gtest/gtest.h>

namespace klq::syntax {
namespace {

// Five values are listed for "!?FU"; the caption, name and hint list lines and "Other" contain the
// text too, but their names rule them out.
ReferenceDatabase searchDb() {
  ReferenceDatabase db;
  db.syntaxValues.assign({
      "Trigger_Caption=!?FU caption",
      "Trigger5=!?FU5;",
      "Trigger5_Description=0",
      "Trigger5_Option2=!?fu opt;",
      "Trigger_CommonOption3=!?FUcommon\\\\second",
      "trigger9=!?FU low",
      "Format3_Name=!?FU",
      "Receiver_HintList=!?FU.txt",
      "Other=!?FU",
      "Instruction1=x=!?FUinside",
      "Trigger_IsOptions=YES",
  });
  db.descriptionLines = {"Desc zero\\\\more"};
  db.linkLines.assign({"0_LinkFormats=[A]"});
  db.formatMenu = {{"[A] -  {a}", 0}};
  return db;
}

TEST(SyntaxSearch, ListsEveryCandidateWithLabelAndDescription) {
  ReferenceDatabase db = searchDb();
  SearchResult r = syntaxSearch(db, "!?FU");
  const std::string expected =
      " >> Search object: \"!?FU\"\r\n"
      " >> Search results:\r\n"
      "1) !?FU5; {Trigger}:\r\n"
      "Desc zero\r\nmore\r\n<Description>: 0.\r\n"
      "2) !?fu opt; {Trigger <!?FU5;>, Option}:\r\n"
      "\r\n<Description>: .\r\n"
      "3) !?FUcommon\r\nsecond {Trigger, CommonOption}:\r\n"
      "\r\n<Description>: .\r\n"
      "4) !?FU low {}:\r\n"
      "\r\n<Description>: .\r\n"
      "5) x=!?FUinside {Instruction}:\r\n"
      "\r\n<Description>: .\r\n"
      " >> Search finished.";
  // Matching ignores case, as "!?fu opt;" shows, but the label does not: lower-case "trigger9" is
  // listed with empty braces.
  EXPECT_EQ(r.text, expected);
  EXPECT_EQ(r.count, 5);
  EXPECT_FALSE(r.stopped);
}

TEST(SyntaxSearch, StreamsEachResultBeforeLookingAtTheNextLineAndKeepsNoText) {
  ReferenceDatabase db = searchDb();
  std::string events, joined = searchHeader("!?FU");
  const SearchResult r = streamSyntaxSearch(
      db, "!?FU",
      [&] {
        events += '.';
        return true;
      },
      [&](std::string_view piece) {
        events += piece.substr(0, 2);
        joined += "\r\n";
        joined += piece;
      });
  joined += "\r\n";
  joined += searchFooter(r.stopped);
  // One step per line of the configuration, each result handed out within its step.
  EXPECT_EQ(events, ".1)..2).3).4)....5)..");
  EXPECT_TRUE(r.text.empty());
  EXPECT_EQ(r.count, 5);
  EXPECT_EQ(joined, syntaxSearch(db, "!?FU").text);
}

TEST(SyntaxSearch, ValueShownIsTheFirstLineOfTheName) {
  ReferenceDatabase db;
  // Only the second line matches, yet the value shown is looked up by name and comes out as
  // "first".
  db.syntaxValues.assign({"Trigger1=first", "Trigger1=second match"});
  SearchResult r = syntaxSearch(db, "second");
  EXPECT_NE(r.text.find("1) first {Trigger}:"), std::string::npos);
}

TEST(SyntaxSearch, CandidateNames) {
  struct Case {
    const char* name;
    bool candidate;
  } cases[] = {{"Trigger5", true},        {"trigger9", true},         {"FORMAT2_1", true},
               {"Trigger_IsOptions", true}, {"Trigger_Caption", false}, {"Format3_name", false},
               {"Receiver_HintList", false}, {"Receiver0_Option_hintlist", false},
               {"Other", false},           {"", false},                {"Instructions", true}};
  for (const auto& c : cases) EXPECT_EQ(isSearchCandidate(c.name), c.candidate) << c.name;
}

TEST(SyntaxSearch, YesMatchesTheOptionsSwitchAndNothingElse) {
  ReferenceDatabase db = searchDb();
  SearchResult r = syntaxSearch(db, "yes");
  EXPECT_EQ(r.count, 1);
  EXPECT_NE(r.text.find("1) YES {Trigger}:"), std::string::npos);
}

TEST(SyntaxSearch, NoMatchAndEmptySelection) {
  ReferenceDatabase db = searchDb();
  EXPECT_EQ(syntaxSearch(db, "@@nothing").text,
            " >> Search object: \"@@nothing\"\r\n >> Search results:\r\n >> Search finished.");
  // An empty selection gives no text at all, not even the header that a search without matches
  // writes.
  EXPECT_TRUE(syntaxSearch(db, "").text.empty());
}

TEST(SyntaxSearch, StopEndsAfterTheCurrentLine) {
  ReferenceDatabase db = searchDb();
  int calls = 0;
  // The first call returns true and the second false, yet the line of that second step is still
  // searched.
  SearchResult r = syntaxSearch(db, "!?FU", [&] { return ++calls < 2; });
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(r.count, 1);  // line 2 (Trigger5) was listed before the stop
  EXPECT_EQ(r.text.substr(r.text.size() - 20), "\r\n >> Search stoped.");
}

}  // namespace
}  // namespace klq::syntax
