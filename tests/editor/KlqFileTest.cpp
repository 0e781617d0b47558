/*
 * Covers what happens to a script around loading and saving: conversion to the stored form, the
 * header lines, the bookmarks and the reopen list. Conversion and headers each exist in two forms,
 * one working on a list of lines and one on a whole text or stream, and the cases compare the two
 * so that they cannot drift apart. Bookmarks and the reopen list are kept in files that several
 * running copies share, so their saves must merge with what is on disk.
 */
#include "editor/Bookmarks.h"
#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "editor/ReopenList.h"
#include "settings/SettingsStore.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>
#include <unistd.h>

namespace klq {
namespace {

using Lines = std::vector<std::string>;

// The five steps exactly as written, repetition included: the reference the linear
// conversion must match byte for byte.
std::string slowConvert(std::string t) {
  // A CR turns into a blank, not into nothing, so "a\r\n" becomes "a \n". This is why converted
  // lines from CR LF text end in a blank.
  for (char& c : t)
    if (c == '\r') c = ' ';
  for (char& c : t)
    if (c == '\t') c = ' ';
  // The text ends at the first zero byte. Without one, find gives npos and substr keeps
  // everything.
  t = t.substr(0, t.find('\0'));
  for (;;) {
    size_t at = t.find("  \n");
    if (at == std::string::npos) break;
    // Goes back to the start of the blank run. In "abc" with four blanks and LF, at is 5 and from
    // is 3, so three blanks are erased and one is left.
    size_t from = at;
    while (from > 0 && t[from - 1] == ' ') --from;
    // Each pass removes at least one blank, so the loop comes to an end.
    t.erase(from, at + 1 - from);
  }
  // Only the very last break becomes CR; the ones inside stay LF. A text without a final break
  // gets a CR added, and an empty text stays empty.
  if (!t.empty() && t.back() == '\n') t.back() = '\r';
  if (!t.empty() && t.back() != '\r') t += '\r';
  return t;
}

TEST(ConvertToKlqText, ByteTable) {
  struct Case {
    std::string text, klq;
  } cases[] = {
      {"XJQE\r\n!?FU1;\t\r\n", "XJQE \n!?FU1; \r"},
      {"\r\n", " \r"},
      {"a\r\n\r\nb\r\n", "a \n \nb \r"},
      {" \t \t\r\nx\r\n", " \nx \r"},
      {"abc   \r\n", "abc \r"},
      {"a\tb  c\r\n", "a b  c \r"},
      {"no break", "no break\r"},
      {"ends in lf\n", "ends in lf\r"},
      {"ends in space ", "ends in space \r"},
      {"cut\r\nhere\0after\r\n", "cut \nhere\r"},
      {"", ""},
  };
  // Built from a plain literal, the table's text would end at its zero byte. The explicit length
  // of 17 keeps the bytes behind it. The index is tied to the order of the table, so a row added
  // above has to move it.
  cases[9].text = std::string("cut\r\nhere\0after\r\n", 17);
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertToKlqText(c.text), c.klq) << c.text;
    // Runs the reference on the table as well, so it is itself held to the written results before
    // the random texts rely on it.
    EXPECT_EQ(ConvertToKlqText(c.text), slowConvert(c.text)) << c.text;
  }
}

TEST(ConvertToKlqText, MatchesTheStepwiseRuleOnRandomText) {
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(7);
  const char alphabet[] = {' ', ' ', ' ', '\t', '\r', '\n', 'a', '!', '\0'};
  for (int round = 0; round < 500; ++round) {
    std::string t;
    const int n = int(rng() % 40);
    // The zero byte is last in the alphabet and is drawn only in every third round, since it cuts
    // off the rest of the text. The repeated blank makes runs of blanks likely.
    for (int i = 0; i < n; ++i) t += alphabet[rng() % (round % 3 == 0 ? 9 : 8)];
    ASSERT_EQ(ConvertToKlqText(t), slowConvert(t)) << round;
  }
}

// The streaming forms: a file's bytes in any pieces give what the editor would save
// after loading them, and the in-place line form equals the list-of-lines one.
TEST(KlqFormWriter, FileBytesInAnyPiecesMatchTheLineByLineConversion) {
  std::mt19937 rng(11);
  const char alphabet[] = {' ', ' ', '\t', '\r', '\n', '\r', 'a', 'X', '\0'};
  for (int round = 0; round < 800; ++round) {
    std::string t;
    const int n = int(rng() % 40);
    for (int i = 0; i < n; ++i) t += alphabet[rng() % (round % 4 == 0 ? 9 : 8)];
    // This is the editor's path: split into lines, join them with CR LF, then convert. It also
    // settles lone CR and LF breaks, which ConvertToKlqText alone treats differently.
    const std::string expected = ConvertToKlqText(joinLinesCrLf(splitLines(t)));
    ASSERT_EQ(fileBytesToKlqText(t), expected) << round;
    std::string out;
    KlqFormWriter writer([&](std::string_view piece) { out.append(piece); });
    // A piece is one to three bytes long. substr shortens the last one, so at may step past the
    // end, and the loop condition allows for that.
    for (size_t at = 0; at < t.size();) {
      const size_t len = 1 + rng() % 3;  // splits CR LF pairs and space runs
      writer.feedFileBytes(std::string_view(t).substr(at, len));
      at += len;
    }
    // Must come before the comparison: only at the end is it known which break is the last and has
    // to be written as CR.
    writer.finish();
    ASSERT_EQ(out, expected) << round;

    std::string inPlace = t;
    // The second argument runs from 0 to 4 here and must not affect the result.
    toCrLfLinesInPlace(inPlace, round % 5);
    ASSERT_EQ(inPlace, joinLinesCrLf(splitLines(t))) << round;
    ASSERT_EQ(toCrLfLines(t), inPlace) << round;
  }
}

TEST(HeaderValueInText, FollowsTheEditorRuleWithoutACaret) {
  const std::vector<Lines> scripts = {{},
                                      {"XJQE"},
                                      {"a", "XJQE"},
                                      {"XJQE", "AUTO_PoweredBy="},
                                      {"AUTO_PoweredBy=", "XJQE", "x"},
                                      {"auto_poweredby=old", "XJQE"},
                                      {"no begin", "word"},
                                      {"XJQE", "AUTO_PoweredBy=a", "AUTO_PoweredBy=b"}};
  for (const Lines& lines : scripts) {
    for (std::string value : {"KLQ Script Editor v.1", ""}) {
      Lines expected = lines;
      // The edits are worked out from the untouched lines and applied to a copy. Caret 0 stands
      // for no line, which matches the text form, where there is no caret.
      applyLineEdits(expected, SetScriptHeaderValue(lines, "AUTO_PoweredBy", value, 0, {}).edits);
      std::string text = joinLinesCrLf(lines);
      setHeaderValueInText(text, "AUTO_PoweredBy", value);
      EXPECT_EQ(text, joinLinesCrLf(expected)) << joinLinesCrLf(lines) << "|" << value;
    }
  }
}

// Only the first line with the key counts, and "=" must follow the key directly, so
// "AUTO_ScriptDate =1" is no match. In the third case the first value " x " is replaced whole and
// the second line keeps its 2.
TEST(SaveHeaders, DateIsRefreshedOnlyWhenItHoldsMoreThanBlanksAndKeepsItsKeySpelling) {
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"AUTO_ScriptDate=1.1.2000\r\n", "AUTO_ScriptDate=today\r\n"},
      {"auto_scriptdate=1.1.2000\r\n", "auto_scriptdate=today\r\n"},
      {"AUTO_SCRIPTDATE= x \r\nAUTO_ScriptDate=2\r\n", "AUTO_SCRIPTDATE=today\r\nAUTO_ScriptDate=2\r\n"},
      {"AUTO_ScriptDate=\r\n", "AUTO_ScriptDate=\r\n"},
      {"AUTO_ScriptDate= \t \r\n", "AUTO_ScriptDate= \t \r\n"},
      {"AUTO_ScriptDate =1\r\n", "AUTO_ScriptDate =1\r\n"},
      {"x\r\n", "x\r\n"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // Without a powered-by value that header is not touched, so the date rule is seen alone.
    applySaveHeaders(text, SaveHeaders{std::nullopt, "today"});
    EXPECT_EQ(text, c.expected);
  }
  EXPECT_TRUE(isBlankHeaderValue(" \t"));
  EXPECT_FALSE(isBlankHeaderValue(" 1 "));
}

// The editor's lines and the converter's text take the same rule: with the caret on no
// line they end the same.
TEST(SaveHeaders, TheLinesAndTheTextRuleAgree) {
  const std::vector<Lines> scripts = {{},
                                      {"XJQE"},
                                      {"a", "XJQE", "AUTO_ScriptDate=1.1.2000"},
                                      {"auto_scriptdate=x", "XJQE", "AUTO_PoweredBy="},
                                      {"XJQE", "Auto_ScriptDate=", "AUTO_POWEREDBY=old"},
                                      {"no begin", "AUTO_ScriptDate= 5"},
                                      {"XJQE", "AUTO_ScriptDate=1", "AUTO_ScriptDate=2"},
                                      {"AUTO_ScriptDate=1", "AUTO_PoweredBy=", "XJQE", "AUTO_ScriptDate=2"},
                                      {"XJQE", "AUTO_ScriptDate=1", "AUTO_PoweredBy=x", "AUTO_PoweredBy="}};
  for (const Lines& lines : scripts) {
    // Runs each script with and without the powered-by value, as a line inserted for one header
    // can shift the line of the other.
    for (std::optional<std::string> poweredBy : {std::optional<std::string>("KLQ Script Editor v.1"),
                                                 std::optional<std::string>()}) {
      const SaveHeaders headers{poweredBy, "18.12.2026"};
      Lines expected = lines;
      applyLineEdits(expected, saveHeaderChange(lines, headers, 0, {}).edits);
      std::string text = joinLinesCrLf(lines);
      applySaveHeaders(text, headers);
      EXPECT_EQ(text, joinLinesCrLf(expected)) << joinLinesCrLf(lines) << "|" << poweredBy.has_value();
    }
  }
}

TEST(SaveHeaders, AProgramTextTheCodePageCannotHoldGetsQuestionMarks) {
  const CodePage& page = *CodePage::byName("windows-1252");
  EXPECT_EQ(headerText(page, "18.12.2026"), "18.12.2026");
  // One question mark stands for one character, not for one byte: each of these three takes three
  // bytes in UTF-8.
  EXPECT_EQ(headerText(page, "2026\u5e7412\u670818\u65e5"), "2026?12?18?");
  // The literal is split because "\xe9c" would be read as one longer hex escape.
  EXPECT_EQ(headerText(page, "d\u00e9c."), "d\xe9" "c.");
}

TEST(ReadScriptFile, RefusesZeroBytesAndWhatIsNoFile) {
  test::TempDir dir;
  std::string error;
  dir.write("ok.klq", "XJQE\r\n");
  EXPECT_EQ(readScriptFile(dir.file("ok.klq"), &error), "XJQE\r\n");
  // The length is given so that the zero bytes reach the file.
  dir.write("wide.klq", std::string("X\0J\0", 4));
  EXPECT_FALSE(readScriptFile(dir.file("wide.klq"), &error));
  EXPECT_EQ(error, "holds zero bytes");
  // This device never reaches an end, so it has to be turned down by its file type and not by
  // reading it.
  EXPECT_FALSE(readScriptFile("/dev/zero", &error));
  EXPECT_EQ(error, "is not a regular file");
}

// Converting must be stable: a line that already ends in one blank gets no second one, or a script
// would change at each save.
TEST(ConvertToKlqText, ReadBackAndSavedAgainGivesTheSameBytes) {
  const std::string first = ConvertToKlqText(joinLinesCrLf({"XJQE", "\t!!VR v1:S0;  ", "", "end  "}));
  const std::string second = ConvertToKlqText(joinLinesCrLf(splitLines(first)));
  EXPECT_EQ(first, second);
}

TEST(ScriptForm, ExtensionsDecideTheForm) {
  EXPECT_TRUE(isTextFormPath("/a/name.txt"));
  EXPECT_TRUE(isTextFormPath("/a/NAME.TXT"));
  // The ending is taken from the last part of the path only, so a folder named "a.txt" does not
  // count. A name "txt" without a dot has no ending either.
  EXPECT_FALSE(isTextFormPath("/a.txt/name.klq"));
  EXPECT_FALSE(isTextFormPath("/a/txt"));
  EXPECT_TRUE(isLibraryItemPath("/x/Item.KlQl"));
}

// One call and its outcome. The caret and the bookmarks are line numbers counted from 1, before
// the change and after it.
struct HeaderCase {
  const char* name;
  Lines lines;
  const char* key;
  const char* value;
  int caret;
  std::vector<int> bookmarks;
  Lines expected;
  int expectedCaret;
  std::vector<int> expectedBookmarks;
};

TEST(SetScriptHeaderValue, InsertsReplacesAndShifts) {
  const HeaderCase cases[] = {
      {"below the begin word", {"; x", "XJQE", "!?FU1;"}, "AUTO_PoweredBy", "Ed v.1", 3, {1, 2, 3},
       {"; x", "XJQE", "AUTO_PoweredBy=Ed v.1", "!?FU1;", ""}, 4, {1, 2, 4}},
      {"caret on the last line gets an empty line", {"XJQE", "a"}, "AUTO_PoweredBy", "E", 2, {},
       {"XJQE", "AUTO_PoweredBy=E", "a", ""}, 3, {}},
      {"caret above the begin word stays", {"a", "b", "XJQE"}, "K", "v", 1, {3},
       {"a", "b", "XJQE", "K=v"}, 1, {3}},
      {"begin word matched exactly, anywhere", {"xjqe", "--XJQE--", "z"}, "K", "v", 1, {},
       {"xjqe", "--XJQE--", "K=v", "z"}, 1, {}},
      {"no begin word: first line", {"a", "b"}, "K", "v", 1, {1, 2},
       {"K=v", "a", "b"}, 2, {2, 3}},
      {"existing value is replaced in place", {"XJQE", "k=old", "k=second"}, "K", "new", 1, {2},
       {"XJQE", "K=new", "k=second"}, 1, {2}},
      {"empty value inserts another line; the first gets the value",
       {"a", "XJQE", "b", "AUTO_PoweredBy="}, "AUTO_PoweredBy", "E", 1, {},
       {"a", "XJQE", "AUTO_PoweredBy=E", "b", "AUTO_PoweredBy="}, 1, {}},
      {"empty new value deletes the line", {"XJQE", "K=v"}, "K", "", 1, {}, {"XJQE"}, 1, {}},
      {"an empty line above the new one takes the value", {"k=", "XJQE", "z"}, "K", "v", 3, {3},
       {"K=v", "XJQE", "K=", "z", ""}, 4, {4}},
      {"begin word on the last line", {"a", "XJQE"}, "K", "v", 2, {2},
       {"a", "XJQE", "K=v", ""}, 3, {2}},
      {"empty editor", {}, "K", "v", 1, {}, {"K=v"}, 2, {}},
  };
  for (const auto& c : cases) {
    // A line with an empty value counts as absent, so a new line is inserted first. The value then
    // goes to the first line with the key, which may be the old one: "k=" above the begin word
    // becomes "K=v" and the inserted line stays "K=".
    const HeaderChange change = SetScriptHeaderValue(c.lines, c.key, c.value, c.caret, c.bookmarks);
    Lines lines = c.lines;
    applyLineEdits(lines, change.edits);
    EXPECT_EQ(lines, c.expected) << c.name;
    EXPECT_EQ(change.caretLine, c.expectedCaret) << c.name;
    EXPECT_EQ(change.bookmarkLines, c.expectedBookmarks) << c.name;
  }
}

// Found in a whole text, lines end with CR, LF or CR LF alike.
TEST(HeaderLines, FoundInATextAtTheStartOfTheFirstLine) {
  const std::string_view text = "x=1 AUTO_ScriptDate=2\rAUTO_ScriptDateX=3\nK==4\r\nauto_scriptdate=5\nK=6";
  // The key also occurs in the middle of the first line and as the start of a longer key; neither
  // is a match. The fifth line matches although its case differs.
  EXPECT_EQ(findHeaderLineStart(text, "AUTO_ScriptDate"), text.find("auto_"));
  EXPECT_EQ(findHeaderLineStart(text, "K"), text.find("K=="));
  EXPECT_EQ(findHeaderLineStart(text, "x"), 0u);
  // An empty key needs a line that begins with "=", and this text has none.
  EXPECT_EQ(findHeaderLineStart(text, ""), std::string_view::npos);
  EXPECT_EQ(findHeaderLineStart("=a", ""), 0u);
  // The key ends at the first "=". "K==4" is therefore key K with the value "=4", never a key
  // "K=".
  EXPECT_EQ(findHeaderLineStart(text, "K="), std::string_view::npos);
}

TEST(HeaderLines, LookupTakesTheFirstLineIgnoringCase) {
  const Lines lines = {"AUTO_ScriptDateX=1", "auto_scriptdate=", "AUTO_ScriptDate=2"};
  // This index counts from 0, unlike the caret and bookmark lines, and -1 means not found.
  EXPECT_EQ(findHeaderLine(lines, "AUTO_ScriptDate"), 1);
  // The first line wins even with an empty value; the 2 further down is not used in its place.
  EXPECT_EQ(headerValue(lines, "AUTO_ScriptDate"), "");
  EXPECT_EQ(findHeaderLine(lines, "Missing"), -1);
}

TEST(BookmarkTabs, CreateKeepsOneTabPerLineAndCutsCaptions) {
  BookmarkTabs tabs;
  tabs.create(7, "");
  EXPECT_EQ(tabs.tabs()[0].tabText(), "7: ");
  tabs.create(3, std::string(50, 'x'));
  tabs.create(7, "newer");
  ASSERT_EQ(tabs.tabs().size(), 2u);
  EXPECT_EQ(tabs.tabs()[0].caption.size(), 40u);
  EXPECT_EQ(tabs.tabs()[1].tabText(), "7: newer");
  EXPECT_EQ(tabs.selected(), 1);
  // Only lines greater than 3 move: the bookmark on 3 stays and 7 becomes 8.
  tabs.shiftBelow(3, 1);
  EXPECT_EQ(tabs.lines(), (std::vector<int>{3, 8}));
  tabs.deleteSelected();
  EXPECT_EQ(tabs.lines(), (std::vector<int>{3}));
  // The selected index was 1 and is gone, so the selection falls back to the tab that is left.
  EXPECT_EQ(tabs.selected(), 0);
}

TEST(BookmarkStore, StoresLoadsAndDropsBadKeysAndGoneFiles) {
  test::TempDir dir;
  const std::string script = dir.write("a.klq", "XJQE\r");
  const std::string gone = dir.file("gone.klq");
  // Of the four keys, "ab" is no number and one is empty; both are dropped. The key 3 with an
  // empty caption is valid and stays.
  dir.write("Bookmarks.ini", "[" + gone + "]\r\n1=x\r\n[" + script + "]\r\n12=open the map\r\nab=no\r\n=empty\r\n3=\r\n");
  {
    BookmarkStore store(dir.file("Bookmarks.ini"));
    // Opening the store already removes the section of a script that no longer exists, before
    // anything is loaded.
    EXPECT_FALSE(store.file().sectionExists(gone));
    const auto tabs = store.load(script);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].tabText(), "12: open the map");
    EXPECT_EQ(tabs[1].tabText(), "3: ");
    // The section is rewritten whole; a caption keeps what comes before a line break.
    ASSERT_TRUE(store.store(script, {{5, "five\r\nmore"}, {2, ""}}));
  }
  // A second store reads the file anew, so the checks see what was written and not what the first
  // one held in memory.
  BookmarkStore again(dir.file("Bookmarks.ini"));
  const auto tabs = again.load(script);
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0].tabText(), "5: five");
  EXPECT_EQ(tabs[1].tabText(), "2: ");
  // The keys keep the order they were stored in and are not sorted by line.
  EXPECT_EQ(again.file().keys(script), (std::vector<std::string>{"5", "2"}));
}

TEST(BookmarkStore, TwoRunningCopiesKeepEachOthersSections) {
  test::TempDir dir;
  const std::string a = dir.write("a.klq", "XJQE\r");
  const std::string b = dir.write("b.klq", "XJQE\r");
  // Both opened the store before either wrote.
  BookmarkStore first(dir.file("Bookmarks.ini"));
  BookmarkStore second(dir.file("Bookmarks.ini"));
  ASSERT_TRUE(first.store(a, {{1, "one"}}));
  ASSERT_TRUE(second.store(b, {{2, "two"}}));
  // first opened the file before the section of b existed. Its save must start from the current
  // file and change its own section only, or b's bookmarks would be lost.
  ASSERT_TRUE(first.store(a, {{3, "three"}}));
  BookmarkStore reader(dir.file("Bookmarks.ini"));
  ASSERT_EQ(reader.load(a).size(), 1u);
  EXPECT_EQ(reader.load(a)[0].tabText(), "3: three");
  ASSERT_EQ(reader.load(b).size(), 1u);
  EXPECT_EQ(reader.load(b)[0].tabText(), "2: two");
  // What the other copy stored is seen at the next load.
  EXPECT_EQ(second.load(a)[0].tabText(), "3: three");
}

TEST(BookmarkStore, AStoreFileThatCannotBeReadIsNeverReplaced) {
  test::TempDir dir;
  const std::string a = dir.write("a.klq", "XJQE\r");
  // The link leads to something that is no regular file, so the store cannot be read.
  ASSERT_EQ(::symlink("/dev/zero", dir.file("Bookmarks.ini").c_str()), 0);
  // Keeps the expected complaint out of the test output; each capture needs its matching
  // GetCapturedStderr.
  testing::internal::CaptureStderr();
  BookmarkStore store(dir.file("Bookmarks.ini"));
  EXPECT_TRUE(store.load(a).empty());
  // A save that cannot read the old contents has to fail, because writing would throw away
  // whatever the file holds.
  EXPECT_FALSE(store.store(a, {{1, "one"}}));
  testing::internal::GetCapturedStderr();
  struct stat st;
  // lstat looks at the link itself where stat would follow it. Replacing the file by a rename
  // would have left a regular file here.
  ASSERT_EQ(::lstat(dir.file("Bookmarks.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(ReopenList, MostRecentFirstWithoutCaseDuplicatesAndTwentyStored) {
  test::TempDir dir;
  Registry reg(dir.file("r.reg"));
  SettingsStore store(reg, dir.path());
  ReopenList list;
  for (int i = 0; i < 25; ++i) list.add("/s/" + std::to_string(i) + ".klq");
  // Differs from "/s/3.klq" by case only, so it replaces that entry and the count stays at 25. The
  // new spelling moves to the front.
  list.add("/S/3.KLQ");
  EXPECT_EQ(list.entries().size(), 25u);
  EXPECT_EQ(list.entries().front(), "/S/3.KLQ");
  list.save(store);
  ReopenList loaded;
  loaded.load(store);
  // The list in memory may grow beyond twenty; the limit applies to what is stored.
  EXPECT_EQ(loaded.entries().size(), 20u);
  EXPECT_EQ(loaded.entries()[1], "/s/24.klq");
  // A shorter list does not bring back the old tail.
  ReopenList shorter;
  shorter.load(store);
  // A copy is walked because remove changes the list. Each entry has to be removed by name, as a
  // save merges with the stored list and would otherwise keep it.
  const std::vector<std::string> all = shorter.entries();
  for (const std::string& e : all) shorter.remove(e);
  shorter.add("/only.klq");
  shorter.save(store);
  // Loading replaces the twenty entries held from before rather than adding to them.
  loaded.load(store);
  EXPECT_EQ(loaded.entries(), (std::vector<std::string>{"/only.klq"}));
  EXPECT_EQ(workDirOf("/home/u/scripts/a.klq"), "/home/u/scripts/");
}

TEST(ReopenList, TwoCopiesKeepEachOthersFilesWhicheverExitsFirst) {
  using List = std::vector<std::string>;
  for (const bool firstExitsFirst : {true, false}) {
    SCOPED_TRACE(firstExitsFirst);
    test::TempDir dir;
    // Each copy has a store of its own over the one settings file.
    Registry regA(dir.file("r.reg")), regB(dir.file("r.reg"));
    SettingsStore storeA(regA, dir.path()), storeB(regB, dir.path());
    ReopenList seed;
    // The last one added comes first, so the stored order is gone, old1, old2.
    for (const char* e : {"/s/old2.klq", "/s/old1.klq", "/s/gone.klq"}) seed.add(e);
    seed.save(storeA);

    // Both copies load the same list before either saves, so each holds entries the other is about
    // to change.
    ReopenList a, b;
    a.load(storeA);
    b.load(storeB);
    a.add("/s/a.klq");
    a.remove("/s/gone.klq");  // its file was missing when A tried it
    b.add("/s/b.klq");
    b.add("/S/OLD2.KLQ");     // reopened by B, in its own spelling
    // A later save puts its own additions first and then takes the rest from the file as it is
    // now. With A first the file holds a, old1, old2; B then writes OLD2 and b, followed by a and
    // old1. old2 is skipped as a duplicate in other case.
    if (firstExitsFirst) {
      ASSERT_TRUE(a.save(storeA));
      ASSERT_TRUE(b.save(storeB));
    } else {
      ASSERT_TRUE(b.save(storeB));
      ASSERT_TRUE(a.save(storeA));
    }
    // A's store must show what B wrote after it. "/s/gone.klq" stays away in both orders, although
    // B still had it in its list and never removed it.
    ReopenList next;
    next.load(storeA);
    // The later exit's own files come first, the earlier one's after them.
    const List expected = firstExitsFirst ? List{"/S/OLD2.KLQ", "/s/b.klq", "/s/a.klq", "/s/old1.klq"}
                                          : List{"/s/a.klq", "/S/OLD2.KLQ", "/s/b.klq", "/s/old1.klq"};
    EXPECT_EQ(next.entries(), expected);
  }
}

}  // namespace
}  // namespace klq
