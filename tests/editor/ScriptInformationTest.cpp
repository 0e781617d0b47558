/*
 * Checks the logic behind the script information dialogs on plain lists of lines, with no window
 * involved. For the editor form, values are read from the header keys or from fallbacks, turned
 * into key and text pairs, and applied to the lines as edits. For the information window, the
 * lines become a ScriptInfo, which is then formatted as the copied text. A second route builds the
 * same ScriptInfo from one unsplit string and must give identical text.
 */
#include "editor/ScriptInformation.h"

#include <gtest/gtest.h>

#include "editor/KlqFile.h"
#include "platform/Text.h"

namespace {

using Lines = std::vector<std::string>;

TEST(ScriptInformation, VersionFormOffersTheKeysOrTheirFallbacks) {
  klq::VersionFormDefaults d{"/s/my.test.klq", "15.12.2026", "jdoe", "2.1", "English or English (native)"};
  klq::VersionFormValues v = klq::versionFormValues({"XJQE"}, d);
  // The fallback name runs from the last slash to the first dot after it, so "my.test.klq" gives
  // "my" and not "my.test".
  EXPECT_EQ(v.name, "my");
  EXPECT_EQ(v.version, "1.0.0");
  EXPECT_EQ(v.date, "15.12.2026");
  EXPECT_EQ(v.author, "jdoe");
  EXPECT_EQ(v.klqVersion, "2.1");
  EXPECT_EQ(v.language, "English or English (native)");

  d.documentPath = "Untitled";
  // One character over the limit of 20, so this name is not offered as author; the author key
  // below still gives "Me".
  d.userName = std::string(21, 'u');
  v = klq::versionFormValues({"XJQE", "auto_scriptname=Demo", "AUTO_ScriptVersion=", "AUTO_ScriptDate=1.1.2000",
                              "AUTO_ScriptAuthor=Me", "AUTO_ScriptKLQVersion=1.9", "AUTO_ScriptLanguage=Deutsch"},
                             d);
  EXPECT_EQ(v.name, "Demo");
  EXPECT_EQ(v.version, "1.0.0");      // an empty value takes the fallback
  EXPECT_EQ(v.date, "15.12.2026");    // always today
  EXPECT_EQ(v.author, "Me");
  EXPECT_EQ(v.klqVersion, "1.9");
  EXPECT_EQ(v.language, "Deutsch");
  EXPECT_EQ(klq::versionFormValues({}, d).author, "");  // a name over 20 characters
  EXPECT_EQ(klq::scriptNameFallback("Untitled"), "Untitled");
  // The dot in the folder "a.b" is ignored, and ".hidden" has nothing before its first dot.
  EXPECT_EQ(klq::scriptNameFallback("/a.b/.hidden"), "");
}

TEST(ScriptInformation, OkOnANewScriptWritesTheHeaderBelowTheBeginWord) {
  const klq::VersionFormValues v{"Untitled", "1.0.0", "15.12.2026", "", "2.1", "English"};
  const auto writes = klq::versionFormWrites(v);
  ASSERT_EQ(writes.size(), 5u);  // the emptied author box writes nothing
  Lines lines = {"XJQE", "!?FU1;"};
  // Each edit is worked out from the lines as the previous write left them, so it has to be
  // applied before the next one is computed.
  for (const auto& [key, text] : writes)
    klq::applyLineEdits(lines, klq::SetScriptHeaderValue(lines, key, text, 1, {}).edits);
  EXPECT_EQ(lines, (Lines{"XJQE", "AUTO_ScriptLanguage=English", "AUTO_ScriptKLQVersion=2.1",
                          "AUTO_ScriptDate=15.12.2026", "AUTO_ScriptVersion=1.0.0",
                          "AUTO_ScriptName=Untitled", "!?FU1;"}));
}

TEST(ScriptInformation, CopyTextOfTheWindowRows) {
  const Lines lines = {"XJQE", "auto_scriptname=Demo", "AUTO_ScriptAuthor=", "AUTO_PoweredBy=KLQ Script Editor v.1.0.0 ",
                       "AUTO_CommentForFlag11=eleven", "AUTO_CommentForFlag2=two", "AUTO_CommentForFlag12=twelve",
                       "AUTO_CommentForFlag3=", "AUTO_CommentForFlag3=late", "AUTO_CommentForFlag04=zero"};
  const klq::ScriptInfo info = klq::scriptInformation(lines, "/s/a.klq", 10, 3, 1);
  // The order is by number, not by line, so 2 precedes 11. Flag 12 is over 10 + 1, the empty first
  // line for flag 3 hides "late", and "04" is not accepted as a spelling of 4.
  EXPECT_EQ(info.flagLines, (Lines{" Flag # 2:  \"two\";", " Flag # 11:  \"eleven\";"}));
  int length = 0;
  // Each line counts two more characters for its line break, so "XJQE" adds 6.
  for (const auto& l : lines) length += int(l.size()) + 2;
  EXPECT_EQ(klq::scriptInformationText(info),
            " File name: /s/a.klq \r\n"
            " Script name: Demo \r\n"
            " Script version: ? \r\n"
            " Date of script realise: ? \r\n"
            " Author: ? \r\n"
            " KLQ version: ? \r\n"
            " Script language: ? \r\n"
            " Powered by: KLQ Script Editor v.1.0.0  \r\n"
            " Comments for flags: \r\n"
            " Flag # 2:  \"two\";\r\n"
            " Flag # 11:  \"eleven\";\r\n"
            "\r\n"
            " Symbols: " + std::to_string(length) + " \r\n"
            " Lines: 10 \r\n"
            " Undo count: 3 \r\n"
            " Redo count: 1 ");
}

TEST(ScriptInformation, FlagListNeedsThePrefixAsWrittenAndStopsAtTheLimit) {
  // One line with the prefix in its exact case is enough to turn the list on; after that, keys
  // match in any case, so the second row lists both flags. Numbers run from 1 to max + 1: 999
  // admits 1000 but not 1001, and -1 admits none. With the largest int as max, that sum must not
  // wrap round.
  const struct {
    Lines lines;
    int max;
    size_t listed;
  } cases[] = {
      {{"auto_commentforflag1=x"}, 999, 0},  // the prefix never occurs as written
      {{"AUTO_CommentForFlag1=x", "auto_commentforflag2=y"}, 999, 2},
      {{"AUTO_CommentForFlag1000=x", "AUTO_CommentForFlag1001=y"}, 999, 1},
      {{"AUTO_CommentForFlag1=x"}, -1, 0},
      {{"AUTO_CommentForFlag2147483647=x"}, 2147483647, 1},  // no overflow at the top
      {{"AUTO_CommentForFlag-1=x", "AUTO_CommentForFlag0=x", "AUTO_CommentForFlag1x=x"}, 999, 0},
      {{}, 999, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(klq::scriptInformation(c.lines, "Untitled", c.max, 0, 0).flagLines.size(), c.listed)
        << c.lines.size() << " " << c.max;
  const klq::ScriptInfo empty = klq::scriptInformation({}, "Untitled", 999, 0, 0);
  // The offset found must equal the length of the eight rows above it. The flags heading and its
  // blank line stay even when there are no flags.
  EXPECT_EQ(klq::scriptInformationText(empty).find(" Comments for flags: \r\n\r\n Symbols: 0 \r\n Lines: 0 "),
            std::string(" File name: Untitled \r\n Script name: ? \r\n Script version: ? \r\n"
                        " Date of script realise: ? \r\n Author: ? \r\n KLQ version: ? \r\n"
                        " Script language: ? \r\n Powered by: ? \r\n").size());
}

TEST(ScriptInformation, ATextGivesTheRowsOfItsLines) {
  // The command line reads a file's text without a list of its lines: the rows are those
  // of the lines the text splits into, whatever its line ends.
  const std::string texts[] = {
      "",
      "\n\n\n",
      "XJQE\r\nAUTO_ScriptName=Demo\rAUTO_CommentForFlag2=two\nauto_commentforflag1=one\r\n",
      "auto_scriptname=a=b\nAUTO_ScriptName=late\nAUTO_PoweredBy=me\r\rAUTO_CommentForFlag1000=x\n"
      "AUTO_CommentForFlag1001=y\nAUTO_CommentForFlag3=\nAUTO_CommentForFlag3=late",
      "AUTO_ScriptVersion=1\r\nAUTO_ScriptDate=2\r\nAUTO_ScriptAuthor=3\r\nAUTO_ScriptKLQVersion=4\r\n"
      "AUTO_ScriptLanguage=5\r\nAUTO_ScriptAuthorX=6\r\n",
  };
  // Comparing the whole report covers the symbol and line counts too. The texts mix CR, LF and CR
  // LF, repeat keys, put a second "=" in a value and use a key that merely begins like the author
  // key.
  for (const std::string& text : texts)
    EXPECT_EQ(klq::scriptInformationText(klq::scriptInformationOfText(text, "/s/a.klq", 999, 0, 0)),
              klq::scriptInformationText(klq::scriptInformation(klq::splitLines(text), "/s/a.klq", 999, 0, 0)))
        << text;
}

}  // namespace
