// `klq find` and `klq replace` from the outside.
#include "platform/Files.h"
#include "support/RunKlq.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using klq::test::KlqResult;
using klq::test::TempDir;

class CliSearch : public ::testing::Test {
 protected:
  // The settings folder is pointed at an empty temporary one, so the settings of whoever runs the
  // tests can't change the results.
  KlqResult klq(const std::vector<std::string>& args) {
    return klq::test::runKlq(args, {"", {{"XDG_CONFIG_HOME", config_.path()}}});
  }
  TempDir dir_, config_;
};

TEST_F(CliSearch, FindListsOccurrencesInSearchOrder) {
  // LF, CR and CR LF end lines alike; positions count each break as two.
  const std::string file = dir_.write("a.klq", "cat Cat\ncats cat\r\n\xC4pfel\rcat");
  struct Case {
    std::vector<std::string> options;
    std::string text;
    std::string out;
  };
  // Output is the start and the position just after the end, counted from 1. "cat Cat" fills 1 to
  // 7 and its break 8 and 9, so "cats" starts at 10. A range's end is exclusive too: 18 still
  // takes in the match 15 to 18, 17 doesn't. In the last case the range starts inside "cat", yet
  // the "c" before it still keeps "at" from being a whole word.
  const Case cases[] = {
      {{}, "cat", "1\t4\n5\t8\n10\t13\n15\t18\n27\t30\n"},
      {{"--match-case"}, "Cat", "5\t8\n"},
      {{"--whole-word"}, "cat", "1\t4\n5\t8\n15\t18\n27\t30\n"},
      {{"--backward", "--whole-word"}, "cat", "27\t30\n15\t18\n5\t8\n1\t4\n"},
      {{}, "\xC3\xA4pfel", "20\t25\n"},  // UTF-8 "äpfel" finds the code page's "Äpfel"
      {{"--range", "5", "18"}, "cat", "5\t8\n10\t13\n15\t18\n"},
      {{"--range", "5", "17"}, "cat", "5\t8\n10\t13\n"},
      {{"--range", "2", "18", "--whole-word"}, "at", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"find"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.text);
    args.push_back(file);
    const KlqResult r = klq(args);
    EXPECT_EQ(r.out, c.out) << c.text;
    // Finding nothing is exit code 1, as with grep; code 2 is kept for refused commands.
    EXPECT_EQ(r.code, c.out.empty() ? 1 : 0) << c.text;
  }
}

TEST_F(CliSearch, FindReportsNothingFound) {
  const std::string file = dir_.write("a.klq", "abc\r\n");
  KlqResult r = klq({"find", "xyz", file});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Text \"xyz\" not found.\n");
  // "b" does stand at position 2, but a range from 2 to 2 ends before it.
  r = klq({"find", "--range", "2", "2", "b", file});  // an empty range holds nothing
  EXPECT_EQ(r.code, 1);
}

// An unset shell variable gives an empty -o: that must not mean "over FILE".
TEST_F(CliSearch, ReplaceRefusesAnEmptyOutputName) {
  const std::string file = dir_.write("a.klq", "cat\r\n");
  const KlqResult r = klq({"replace", "-o", "", "cat", "dog", file});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("-o"), std::string::npos) << r.err;
  EXPECT_EQ(dir_.read("a.klq"), "cat\r\n");
}

// A command that only reads the settings never makes a lock file beside them, nor
// moves a damaged one.
TEST_F(CliSearch, FindLeavesTheSettingsFolderAsItIs) {
  const std::string file = dir_.write("a.klq", "cat\r\n");
  // One settings file holds just a header line, the other can't be read as settings at all; both
  // must come through byte for byte, and neither may stop the command.
  for (const char* settings : {"Windows Registry Editor Version 5.00\r\n", "damaged\r\n"}) {
    config_.write("klq-se/registry.reg", settings);
    EXPECT_EQ(klq({"find", "cat", file}).code, 0);
    EXPECT_EQ(klq({"replace", "cat", "dog", file}).code, 0);
    EXPECT_FALSE(klq::pathExists(config_.file("klq-se/registry.reg.lock"))) << settings;
    EXPECT_EQ(config_.read("klq-se/registry.reg"), settings);
    // The replace above turned "cat" into "dog", so the text is put back for the find of the next
    // round.
    dir_.write("a.klq", "cat\r\n");
  }
}

TEST_F(CliSearch, BadArgumentsAreRefused) {
  const std::string file = dir_.write("a.klq", "abc\r\n");
  // Positions start at 1, so a range from 0 is refused, and so is one whose end lies before its
  // start. The replace in the list also shows that the new text, not just the searched one, must
  // fit the code page.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"find", "\xD0\x96", file},                 // Cyrillic: not in windows-1252
           {"replace", "a", "\xD0\x96", file},
           {"find", "a\nb", file},                     // one line only
           {"find", "", file},
           {"find", "--range", "3", "2", "a", file},
           {"find", "--range", "0", "2", "a", file},
           {"find", "a", dir_.file("missing.klq")},
       }) {
    const KlqResult r = klq(args);
    EXPECT_EQ(r.code, 2) << args[1];
    EXPECT_NE(r.err.find("klq: "), std::string::npos) << args[1];
  }
  // The refused replace must not have touched the file.
  EXPECT_EQ(dir_.read("a.klq"), "abc\r\n");
}

TEST_F(CliSearch, ReplaceRewritesTheFileInEditorForm) {
  // "xab" stays because "ab" is not a whole word there. The untouched second line still gets CR
  // LF, since the whole text is written anew.
  const std::string file = dir_.write("a.klq", "ab ab\nxab\n");
  KlqResult r = klq({"replace", "--whole-word", "ab", "abc", file});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "2 replacements are made.\n");
  EXPECT_EQ(dir_.read("a.klq"), "abc abc\r\nxab\r\n");

  // The range 1 to 4 covers just the first "abc"; the second starts at 5.
  r = klq({"replace", "--range", "1", "4", "abc", "Q", file});
  EXPECT_EQ(r.out, "1 replacements are made.\n");
  EXPECT_EQ(dir_.read("a.klq"), "Q abc\r\nxab\r\n");
}

TEST_F(CliSearch, ReplaceToAnotherFileOrStandardOutput) {
  const std::string file = dir_.write("a.klq", "one two\n");
  KlqResult r = klq({"replace", "-o", dir_.file("b.klq"), "two", "2", file});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(dir_.read("b.klq"), "one 2\r\n");
  // With -o the source keeps even its LF break; only the output has CR LF.
  EXPECT_EQ(dir_.read("a.klq"), "one two\n");

  // When the text itself goes to standard output, the count moves to standard error so that the
  // two don't mix. "ONE" finds "one" because case is ignored by default.
  r = klq({"replace", "-o", "-", "ONE", "1", file});
  EXPECT_EQ(r.out, "1 two\r\n");
  EXPECT_EQ(r.err, "1 replacements are made.\n");
}

TEST_F(CliSearch, ReplaceWithoutOccurrencesLeavesTheFileAlone) {
  const std::string file = dir_.write("a.klq", "lf only\n");
  const KlqResult r = klq({"replace", "xyz", "q", file});
  // Unlike find, replace counts no occurrences as success. The LF that is still there shows the
  // file was not rewritten, as writing would have made it CR LF.
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "0 replacements are made.\n");
  EXPECT_EQ(dir_.read("a.klq"), "lf only\n");
}

}  // namespace
