/*
 * Runs SyntaxLoader over small program folders written to disk and checks what a load leaves
 * behind: the log, the counters, the lists and values in the database, and the calls a recording
 * sink received. A test writes a configuration and list files under SYNTAX, loads them in full or
 * fast mode, then reads the database and the sink. Warnings and errors are numbered as they come
 * up, so a change in the order of the loader's steps shows as other numbers in the expected lines.
 * Some tests change files between or during loads, which shows when a list file is read again.
 */
#include "syntax/SyntaxLoader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

#include "SyntaxFixture.h"
#include "platform/Text.h"

namespace klq::test {
namespace {

using syntax::Kind;
using syntax::ReferenceDatabase;
using syntax::SyntaxLoader;

// Each call of load makes a new loader, so nothing a loader remembers passes to the next load.
// Only the log is cleared here: the database and the sink's other records stay as the previous
// load left them, and the tests that load twice rely on that.
struct Loaded {
  FixtureProgram program;
  ReferenceDatabase db;
  RecordingSink sink;
  void load(bool sort = true, bool fast = false) {
    sink.log.clear();
    SyntaxLoader(db, program.dir(), sink).loadSyntax(sort, fast);
  }
};

// The folder is a parameter because the error for the missing Format2 list quotes the full path,
// which differs for each fixture program.
std::vector<std::string> expectedFullLog(const std::string& dir) {
  std::vector<std::string> log = {
      " >> KLQ syntax loading...",
      " OK >> 31 lines loaded in <KLQ>.",
      " >> Settings: Full mode.",
      " >> Settings: Sort mode on.",
      " >> KLQ Version: 2.1",
      " >> KLQ Language: English",
      " >> Date of KLQ.CFG release: 01.01.2005",
      " >> KLQ comment: \"Test base\"",
      " >> Parameter <Descriptions> = \"Descr.txt\".",
      " OK >> 3 lines loaded in <KLQDescriptions>.",
      " ==========",
      " >> Parameter <Links> = \"Links.txt\".",
      " OK >> 2 lines loaded in <KLQLinks>.",
      " >> Loading triggers flags...",
      " OK >> 3 lines loaded.",
      " >> Loading receivers flags...",
      " OK >> 0 lines loaded.",
      " >> Loading instructions flags...",
      " OK >> 2 lines loaded.",
      " >> Parameter <Trigger_HintList> = \"Triggers.txt\".",
      " OK >> 2 lines loaded in <BoxTriggers>.",
      " >> Parameter <Trigger0_Option_HintList> = \"T0Opt.txt\".",
      " OK >> 2 lines loaded in <BoxTriggersOptions>.",
      " WARNING (1)>> Parameter <Trigger1_Option_HintList> is empty.",
      " >> Parameter <Trigger_CommonOption_HintList> = \"TCommon.txt\".",
      " OK >> 1 lines loaded in <BoxTriggersOptions>.",
      " >> Parameter <Receiver_HintList> = \"Receivers.txt\".",
      " OK >> 1 lines loaded in <BoxReceivers>.",
      " >> Parameter <Instruction_HintList> = \"Instr.txt\".",
      " OK >> 1 lines loaded in <BoxInstructions>.",
      " >> Parameter <Format1_HintList> = \"F1.txt\".",
      " OK >> 2 lines loaded in <BoxFormat1>.",
      " >> Parameter <Format2_HintList> = \"Missing.txt\".",
      " ERROR (1)>> File \"" + dir + "/SYNTAX/Missing.txt\" not found.",
      " >> Parameter <Format3_HintList> = \"F3.txt\".",
      " OK >> 1 lines loaded in <BoxFormat3>.",
  };
  // Warning 1 was the empty Trigger1_Option list, so the empty formats take the numbers from 2 on:
  // Format4 gets 4 - 2 = 2 and Format40 gets 38. The missing Format2 file counts as an error and
  // uses up no warning number.
  for (int f = 4; f <= 40; ++f)
    log.push_back(" WARNING (" + std::to_string(f - 2) + ")>> Parameter <Format" + std::to_string(f) +
                  "_HintList> is empty.");
  // Warning 39 comes after sorting, since format names are checked only then. In the summary, 2
  // formats have lines, and the total of 3 is the 2 lines of Format1 plus the 1 line of Format3.
  for (const char* l : {" >> KLQ syntax sorting...", " OK >> Sorting done.",
                        " WARNING (39)>> Parameter \"Format3_Name\" not found. Was use defoult "
                        "value=\"Format3_Name\".",
                        " >> DONE", " ==========", " Triggers: 2;", " Receivers: 1;",
                        " Instructions: 1;", " Formats: 2 (Total: 3).", " Errors: 1, Warnings: 39"})
    log.push_back(l);
  return log;
}

TEST(SyntaxLoader, FullLoadWritesTheWholeLogAndFillsTheModel) {
  Loaded t;
  writeBase(t.program);
  t.load();
  EXPECT_EQ(t.sink.log, expectedFullLog(t.program.dir()));
  EXPECT_EQ(t.db.errorCount, 1);
  EXPECT_EQ(t.db.warningCount, 39);
  // A missing list file is reported in the log alone; the message box is expected when the
  // configuration itself is missing.
  EXPECT_TRUE(t.sink.boxes.empty());
  EXPECT_EQ(t.db.beginWord, "XJQE");
  EXPECT_EQ(t.db.descriptionLines.size(), 3u);
  EXPECT_EQ(t.db.flags(Kind::Trigger), (std::vector<std::string>{"  Flag 1", "  Flag 2", "  Flag 3"}));
  EXPECT_TRUE(t.db.flags(Kind::Receiver).empty());
  // After the load the options list shows the common options only.
  EXPECT_EQ(t.db.lists[syntax::optionsList(Kind::Trigger)], std::vector<std::string>{"common"});
  EXPECT_TRUE(t.sink.optionsOn[Kind::Trigger]);
  EXPECT_FALSE(t.sink.optionsOn[Kind::Receiver]);
  EXPECT_EQ(t.sink.counts[syntax::itemList(Kind::Trigger)], "Count: 2");
  EXPECT_EQ(t.sink.counts[syntax::formatList(2)], "Count: 0");
  EXPECT_EQ(t.sink.titles[syntax::optionsList(Kind::Trigger)], "Common");
  EXPECT_EQ(t.sink.titles[syntax::itemList(Kind::Trigger)], "Triggers");
  // Pages 1 and 3 show; the format without a name shows its number.
  EXPECT_EQ(t.sink.formatTitles[1], "[COLORS]");
  EXPECT_EQ(t.sink.formatTitles[3], "[3]");
  EXPECT_FALSE(t.sink.formatPresent[2]);
  ASSERT_EQ(t.sink.formats.size(), 2u);
  // The number in a menu item counts from 0, so Format1 has 0 and Format3 has 2, while
  // formatTitles and formatPresent above are indexed by the format's own number. Format2 has no
  // lines and gets no item.
  EXPECT_EQ(t.sink.formats[0], (syntax::FormatMenuItem{"[COLORS] -  {Colors}", 0}));
  EXPECT_EQ(t.sink.formats[1], (syntax::FormatMenuItem{"[3] -  {Sizes}", 2}));
  EXPECT_EQ(t.db.formatMenu, t.sink.formats);
  // The stored default is the key's own name, although the page title and the menu show [3]
  // instead.
  EXPECT_EQ(t.db.value("Format3_Name"), "Format3_Name");
  // The numeric list keys are defaulted for every prefix that was filled.
  EXPECT_EQ(t.db.value("Format7_1stItemForFlags"), "0");
  EXPECT_EQ(t.db.value("Trigger1_Option_1stItemForCommonOptions"), "0");
  EXPECT_TRUE(t.db.syntaxValues.sorted());
  EXPECT_EQ(t.db.aboutVersion, "2.1");
}

TEST(SyntaxLoader, FastLoadSkipsLinksFlagsAndListsAndBeeps) {
  Loaded t;
  writeBase(t.program);
  t.load();
  // A copy of the full load's lists, to show below that the fast load leaves them untouched.
  auto lists = t.db.lists;
  // Emptied so that the two items found at the end must have been sent by the fast load and are
  // not left over from the full one.
  t.sink.formats.clear();
  t.load(true, true);
  std::vector<std::string> expected = {
      " >> KLQ syntax loading...", " OK >> 31 lines loaded in <KLQ>.", " >> Settings: Fast mode.",
      " >> Settings: Sort mode on.", " >> KLQ Version: 2.1", " >> KLQ Language: English",
      " >> Date of KLQ.CFG release: 01.01.2005", " >> KLQ comment: \"Test base\"",
      " >> Parameter <Descriptions> = \"Descr.txt\".", " OK >> 3 lines loaded in <KLQDescriptions>.",
      " >> KLQ syntax sorting...", " OK >> Sorting done.",
      // The pages of the previous full load stay, so their names are checked again.
      " WARNING (1)>> Parameter \"Format3_Name\" not found. Was use defoult value=\"Format3_Name\".",
      " >> DONE", " ==========", " Triggers: 0;", " Receivers: 0;", " Instructions: 0;",
      " Formats: 0 (Total: 0).", " Errors: 0, Warnings: 1"};
  EXPECT_EQ(t.sink.log, expected);
  EXPECT_EQ(t.sink.beeps, 1);
  // The lists survive a fast load, but links and flags are emptied. The summary counts only what
  // this load filled, hence its zeros beside a menu that still has two formats.
  EXPECT_EQ(t.db.lists, lists);
  EXPECT_TRUE(t.db.linkLines.empty());
  EXPECT_TRUE(t.db.flags(Kind::Trigger).empty());
  EXPECT_EQ(t.sink.formats.size(), 2u);
}

TEST(SyntaxLoader, MissingConfigurationKeepsThePreviousValues) {
  Loaded t;
  writeBase(t.program);
  t.load();
  // The first load has filled the database, so the second one shows which parts are kept and which
  // are emptied when the configuration cannot be found.
  std::remove((t.program.dir() + "/SYNTAX/KLQ.CFG").c_str());
  t.load();
  const std::string path = t.program.dir() + "/SYNTAX/KLQ.CFG";
  std::vector<std::string> expected = {
      " GLOBAL ERROR >> File \"" + path + "\" not found.", " >> DONE", " ==========",
      " Triggers: 0;", " Receivers: 0;", " Instructions: 0;", " Formats: 0 (Total: 0).",
      " Errors: 1, Warnings: 0"};
  EXPECT_EQ(t.sink.log, expected);
  ASSERT_EQ(t.sink.boxes.size(), 1u);
  EXPECT_EQ(t.sink.boxes[0], "File \"" + path + "\" not found!\nPlease, restart KLQ Script Editor.");
  EXPECT_EQ(t.db.value("Trigger0"), "!?FU#;");  // the previous configuration stays
  // Configuration values stay, but descriptions, links and flags are already gone when the load
  // gives up.
  EXPECT_TRUE(t.db.descriptionLines.empty());
  EXPECT_TRUE(t.db.linkLines.empty());
  EXPECT_TRUE(t.db.flags(Kind::Trigger).empty());
  EXPECT_EQ(t.sink.pictureClears, 2);
}

TEST(SyntaxLoader, MessageTextsComeFromTheCaller) {
  FixtureProgram p;
  ReferenceDatabase db;
  RecordingSink sink;
  syntax::LoaderTexts texts{"Datei %s fehlt (%d)", "Neu starten.", "Anzahl:"};
  // Nothing was written to the program folder, so the load stops at the missing configuration and
  // builds its message box from these texts.
  SyntaxLoader(db, p.dir(), sink, texts).loadSyntax(true, false);
  ASSERT_EQ(sink.boxes.size(), 1u);
  // The template is filled by plain replacement, never as a printf format; a placeholder
  // with no argument left is left out.
  EXPECT_EQ(sink.boxes[0], "Datei " + p.dir() + "/SYNTAX/KLQ.CFG fehlt ()\nNeu starten.");
}

// BegWord names the key whose value is the begin word. Without BegWord the key Instruction0 is
// used. If the named key has no value, the begin word becomes XJQE, even when Instruction0 holds
// something else, as ZZ does in the second case, and BegWord keeps the name it had.
TEST(SyntaxLoader, BeginWordDefaults) {
  struct Case {
    std::string lines;
    std::string warning;
    std::string beginWord;
    std::string begWordKey;
  } cases[] = {
      {"Instruction0=XJQE\n",
       ")>> \"BegWord\" parameter is empty. Was use defoult value=\"Instruction0\".", "XJQE",
       "Instruction0"},
      {"BegWord=Instruction5\nInstruction0=ZZ\n",
       ")>> \"Instruction5\" parameter is empty. Was use defoult value for beginning of "
       "KLQ-script = \"XJQE\".",
       "XJQE", "Instruction5"},
      {"BegWord=Instruction1\nInstruction1=BEGIN\n", "", "BEGIN", "Instruction1"},
  };
  for (const auto& c : cases) {
    Loaded t;
    // The four information keys are given so that they raise no warnings of their own and a begin
    // word warning gets number 1.
    t.program.config("Version=1\nLanguage=L\nDateOfRelease=D\nComment=C\n" + c.lines);
    t.load(false, true);
    EXPECT_EQ(t.db.beginWord, c.beginWord) << c.lines;
    EXPECT_EQ(t.db.value("BegWord"), c.begWordKey);
    // Only the descriptions warning follows the begin word warnings.
    int expected = c.warning.empty() ? 1 : 2;
    EXPECT_EQ(t.db.warningCount, expected) << c.lines;
    if (!c.warning.empty()) {
      // The expected text starts at the closing bracket, so the number is joined on here: "
      // WARNING (1" and then ")>> ...".
      EXPECT_TRUE(t.sink.logged(" WARNING (1" + c.warning)) << c.lines;
    }
  }
}

TEST(SyntaxLoader, MissingInformationKeysWarnAndStoreUnknown) {
  Loaded t;
  // The begin word is complete, so the first four numbers belong to the information keys and the
  // fifth to the descriptions.
  t.program.config("Instruction0=XJQE\nBegWord=Instruction0\n");
  t.load(false, true);
  EXPECT_TRUE(t.sink.logged(" WARNING (1)>> \"Version\" parameter not found!"));
  // This one line has no leading blank.
  EXPECT_TRUE(t.sink.logged("WARNING (2)>> \"Language\" parameter not found!"));
  EXPECT_TRUE(t.sink.logged(" WARNING (3)>> \"DateOfRelease\" parameter not found!"));
  EXPECT_TRUE(t.sink.logged(" WARNING (4)>> \"Comment\" parameter not found!"));
  // With no file name given, the path in the message ends at the folder.
  EXPECT_TRUE(t.sink.logged(" WARNING (5)>> \"Descriptions\" parameter is empty. File \"" +
                            t.program.dir() + "/SYNTAX/\" is empty or not found."));
  EXPECT_EQ(t.db.value("Comment"), "Unknown");
  EXPECT_EQ(t.db.aboutVersion, "");  // the about rows show the raw values
}

// A value must be an optional minus sign followed by digits; a plus sign, a leading blank, a lone
// minus or an empty value is refused and gives 1000 flags. A negative count is a valid number, so
// -3 gives no flags and no warning. 2147483648 is one more than a signed 32-bit integer can hold.
TEST(SyntaxLoader, FlagCounts) {
  struct Case {
    const char* value;
    size_t flags;
    bool warns;
  } cases[] = {
      {"abc", 1000, true}, {"-3", 0, false},         {"0", 0, false},     {"-", 1000, true},
      {"", 1000, true},    {"2147483648", 1000, true}, {"+5", 1000, true}, {"12", 12, false},
      {" 5", 1000, true},
      // A count no list could hold is treated like a bad one instead of exhausting memory.
      {"2000000000", 1000, true},
  };
  for (const auto& c : cases) {
    Loaded t;
    std::string cfg;
    // The message counts lines from 0, so twelve lines in front put the key at line #12.
    for (int i = 0; i < 12; ++i) cfg += "Filler" + std::to_string(i) + "=x\n";
    cfg += std::string("Trigger_NumFlags=") + c.value + "\n";  // the 13th line
    t.program.config(cfg);
    // Full mode is needed here, because a fast load skips the flags.
    t.load(false, false);
    EXPECT_EQ(t.db.flags(Kind::Trigger).size(), c.flags) << c.value;
    // back() must not be called on an empty list, which is what the counts 0 and -3 give.
    if (c.flags) {
      EXPECT_EQ(t.db.flags(Kind::Trigger).back(), "  Flag " + std::to_string(c.flags));
    }
    // The warning's number is left out and the log is searched for the rest, so warnings raised
    // earlier in the load do not matter.
    std::string line = std::string("Parameter \"Trigger_NumFlags\": \"") + c.value +
                       "\" found, but digit expected (line #12" +
                       "). Was use defoult value=\"1000\".";
    bool found = false;
    for (const auto& l : t.sink.log) found |= l.find(line) != std::string::npos;
    EXPECT_EQ(found, c.warns) << c.value;
    if (std::string(c.value) == "-3") {
      // The log repeats the count as it was written, not the number of flags made.
      EXPECT_TRUE(t.sink.logged(" OK >> -3 lines loaded."));
    }
  }
}

// Letter case is ignored and a valid value keeps its spelling. An unknown word is replaced by NO
// with a warning, while an empty value switches the options off without a warning and stays empty.
TEST(SyntaxLoader, OptionsSwitch) {
  struct Case {
    const char* value;
    bool on;
    const char* stored;
  } cases[] = {{"yes", true, "yes"}, {"Yes", true, "Yes"}, {"NO", false, "NO"},
               {"maybe", false, "NO"}, {"", false, ""}};
  for (const auto& c : cases) {
    Loaded t;
    t.program.config(std::string("Version=1\nReceiver_IsOptions=") + c.value + "\n");
    t.load(false, false);
    EXPECT_EQ(t.sink.optionsOn[Kind::Receiver], c.on) << c.value;
    EXPECT_EQ(t.db.value("Receiver_IsOptions"), c.stored) << c.value;
    // Only the end of the line is compared, because the number in front depends on the other
    // warnings of the load. Lines count from 0, so the second line of the configuration is #1.
    bool warned = t.sink.loggedEnding(std::string(")>> Parameter \"Receiver_IsOptions\": \"") +
                                c.value + "\" found, but \"YES\" or \"NO\" expected (line #1). Was "
                                "use defoult value=\"NO\".");
    // Made a std::string so that the texts are compared and not two pointers.
    EXPECT_EQ(warned, std::string(c.value) == "maybe") << c.value;
  }
}

TEST(SyntaxLoader, DuplicateKeyReadsFileOrderDuringLoadAndSortedOrderAfter) {
  Loaded t;
  // Before sorting, the first line in the file wins, which gives Version 9. Afterwards the line
  // that sorts first wins: "1" comes before "9", and, with letter case ignored, "format1_name=A"
  // comes before "Format1_Name=Z".
  t.program.config("Version=9\nVersion=10\nFormat1_HintList=F.txt\nFormat1_Name=Z\nformat1_name=A\n");
  // The format needs a line in its list, since a format without lines gets no menu item to look
  // at.
  t.program.syntaxFile("F.txt", "x\n");
  t.load(true, false);
  EXPECT_TRUE(t.sink.logged(" >> KLQ Version: 9"));
  EXPECT_EQ(t.db.value("Version"), "10");  // "version=10" sorts before "version=9"
  // The format name is read after sorting.
  EXPECT_EQ(t.db.formatMenu.at(0).caption, "[A] -  {}");
}

TEST(SyntaxLoader, FileReadingRules) {
  Loaded t;
  // CR-only and LF line ends, a NUL byte ending the text, a sub-folder written with '\'
  // and letter case that differs from the disk.
  using namespace std::string_literals;
  // The s suffix keeps the whole literal; as a plain C string it would end at the NUL byte and the
  // hidden Trigger1 would never reach the file. The four lines before that byte end in CR, LF, CR
  // LF and the NUL itself.
  t.program.raw("SYNTAX/KLQ.CFG",
                "Version=1\rDescriptions=Sub\\descr.TXT\nTrigger_HintList=t.txt\r\n"
                "Trigger0=A\0Trigger1=hidden\r\n"s);
  // The blank line in the middle must be kept, and the last line counts although no line end
  // follows it.
  t.program.raw("SYNTAX/sub/Descr.txt", "one\r\n\r\nthree");
  t.program.raw("SYNTAX/T.TXT", "a\nb\n");
  t.load(false, false);
  EXPECT_TRUE(t.sink.logged(" OK >> 4 lines loaded in <KLQ>."));
  EXPECT_EQ(t.db.value("Trigger1"), "");
  EXPECT_EQ(t.db.descriptionLines, (std::vector<std::string>{"one", "", "three"}));
  EXPECT_EQ(t.db.lists[0].size(), 2u);
}

TEST(SyntaxLoader, FolderInPlaceOfAListFileCountsAsMissing) {
  Loaded t;
  t.program.config("Trigger_HintList=Dir\n");
  // Writing a file inside Dir creates Dir as a folder. On POSIX systems a folder can be opened for
  // reading, so a successful open alone does not show that a list file is there.
  t.program.raw("SYNTAX/Dir/x", "");
  t.load(false, false);
  EXPECT_TRUE(t.sink.logged(" ERROR (1)>> File \"" + t.program.dir() + "/SYNTAX/Dir\" not found."));
  EXPECT_TRUE(t.db.lists[0].empty());
}

TEST(SyntaxLoader, ListFileMissingInOneLoadIsLookedForAgainByTheNext) {
  // Two option lists name one missing file: both report it in the load; once the file is
  // there, the same loader reads it at its next load.
  FixtureProgram program;
  program.config("Receiver_HintList=Receivers.txt\nReceiver_IsOptions=YES\n"
                 "Receiver0_Option_HintList=Shared.txt\nReceiver1_Option_HintList=Shared.txt\n");
  program.syntaxFile("Receivers.txt", "VR\nIF\n");
  ReferenceDatabase db;
  RecordingSink sink;
  // One loader serves both loads, unlike in Loaded::load, so a missing file remembered from the
  // first load would show up in the second.
  SyntaxLoader loader(db, program.dir(), sink);
  loader.loadSyntax(true, false);
  const std::string missing = " ERROR (1)>> File \"" + program.dir() + "/SYNTAX/Shared.txt\" not found.";
  EXPECT_TRUE(sink.logged(missing));
  EXPECT_TRUE(sink.logged(" ERROR (2)>> File \"" + program.dir() + "/SYNTAX/Shared.txt\" not found."));

  program.syntaxFile("Shared.txt", "opt\n");
  sink.log.clear();
  loader.loadSyntax(true, false);
  EXPECT_FALSE(sink.logged(missing));
  EXPECT_EQ(std::count(sink.log.begin(), sink.log.end(), " OK >> 1 lines loaded in <BoxReceiversOptions>."), 2);
  // A single fill outside a load looks at the folder as it is now as well.
  EXPECT_EQ(loader.fillSyntaxList("Receiver0_Option", syntax::optionsList(Kind::Receiver), true, false), 1);
}

TEST(SyntaxLoader, NonVerboseFillWritesNoLogAndKeepsCounts) {
  Loaded t;
  writeBase(t.program);
  t.load();
  t.sink.log.clear();
  int warnings = t.db.warningCount;
  SyntaxLoader loader(t.db, t.program.dir(), t.sink);
  // The third argument says whether the list is emptied first: this call drops the "common" left
  // by the load and the next two append. The result is the number of lines this call added, while
  // the count sent to the sink covers the whole list, 2 + 1 + 0 = 3.
  EXPECT_EQ(loader.fillSyntaxList("Trigger0_Option", syntax::optionsList(Kind::Trigger), true, false), 2);
  EXPECT_EQ(loader.fillSyntaxList("Trigger_CommonOption", syntax::optionsList(Kind::Trigger), false, false), 1);
  // No such list is configured. A load would warn about it, but with the last argument false
  // neither the log nor the warning count may change.
  EXPECT_EQ(loader.fillSyntaxList("Trigger9_Option", syntax::optionsList(Kind::Trigger), false, false), 0);
  EXPECT_EQ(t.db.lists[syntax::optionsList(Kind::Trigger)],
            (std::vector<std::string>{"opt a", "opt b", "common"}));
  EXPECT_EQ(t.sink.counts[syntax::optionsList(Kind::Trigger)], "Count: 3");
  EXPECT_TRUE(t.sink.log.empty());
  EXPECT_EQ(t.db.warningCount, warnings);
  // Defaults set after sorting go to their sorted place.
  EXPECT_EQ(t.db.value("Trigger9_Option_1stItemForFlags"), "0");
  // The default stored by the last fill came after sorting, so the whole list is checked for order
  // and not just that one key.
  EXPECT_TRUE(std::is_sorted(t.db.syntaxValues.lines().begin(), t.db.syntaxValues.lines().end(),
                             [](const auto& a, const auto& b) { return syntax::NameValueList::lessLine(a, b); }));
}

TEST(SyntaxLoader, AnnouncesTheInsertListValuesOncePerLoad) {
  struct Counting : RecordingSink {
    // Counts the calls, because a second announcement in the same load would be as wrong as none.
    int insertLists = 0;
    void insertListChanged() override { ++insertLists; }
  };
  FixtureProgram program;
  writeBase(program);
  ReferenceDatabase db;
  Counting sink;
  SyntaxLoader(db, program.dir(), sink).loadSyntax(true, true);
  EXPECT_EQ(sink.insertLists, 1);
}

TEST(SyntaxLoader, ReadsAListFileOnlyUpToItsFirstZeroByte) {
  // A file that says it is 3 GB, all of it zero bytes after two lines: its text is those
  // two lines, and nothing past the first zero byte is read, so the document limit that
  // the whole file would break does not apply.
  Loaded t;
  t.program.config("Trigger_HintList=Sparse.txt\nDescriptions=Descr.txt\n");
  const std::string path = t.program.syntaxFile("Sparse.txt", "first\nsecond\n");
  // Growing a file with truncate fills the new part with zero bytes, usually without using disk
  // space for them. The 3 is widened to 64 bits before the shift, since 3 << 30 does not fit a
  // 32-bit int.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(std::uint64_t(3) << 30)), 0);
  t.program.syntaxFile("Descr.txt", "one\n");
  t.load(false, false);
  EXPECT_TRUE(t.sink.logged(" OK >> 2 lines loaded in <BoxTriggers>."));
  EXPECT_EQ(t.db.lists[syntax::itemList(Kind::Trigger)], (std::vector<std::string>{"first", "second"}));
  // Counting stops at the same zero byte as loading, so both agree on 2.
  EXPECT_EQ(SyntaxLoader::countLines(path), 2);
}

TEST(SyntaxLoader, CountsLinesAsTheyAreSplit) {
  // Line ends across the reader's 1 MB blocks count as in one piece.
  FixtureProgram program;
  const std::string block(std::size_t(1) << 20, 'x');
  // The long texts place a line end at the block border. With block.substr(1) the CR is the last
  // byte of the first block and the LF the first of the second, and they must count as one end.
  // With block.substr(2) the CR LF fills the first block exactly and the next LF ends a second,
  // empty line. The last text has its only line end in the second block.
  const std::vector<std::string> texts = {
      "", "a", "a\n", "\r\n", "\n\n", "a\r\rb", "a\r\n\r\nb\r",
      block.substr(1) + "\r\n" + "tail", block.substr(2) + "\r\n\n", block + "\n"};
  for (const std::string& text : texts) {
    const std::string path = program.raw("SYNTAX/count.txt", text);
    EXPECT_EQ(SyntaxLoader::countLines(path), static_cast<long long>(splitLines(text).size())) << text.size();
  }
  // A file that cannot be found gives -1, which no line count can be.
  EXPECT_EQ(SyntaxLoader::countLines(program.dir() + "/SYNTAX/absent.txt"), -1);
}

// Changes a list file when the load reaches the list that follows the first reading.
struct ChangingSink : RecordingSink {
  std::string path, when;
  void status(const std::string& text) override {
    // The temporary stream is closed at the end of this statement, so the new text is in the file
    // before the loader goes on.
    if (text == when) std::ofstream(path, std::ios::binary | std::ios::trunc) << "changed\none more\n";
  }
};

TEST(SyntaxLoader, ReadsAListFileOncePerLoadHoweverManyListsNameIt) {
  FixtureProgram program;
  program.config("Receiver_HintList=Receivers.txt\nReceiver_IsOptions=YES\n"
                 "Receiver0_Option_HintList=Shared.txt\nReceiver1_Option_HintList=Shared.txt\n"
                 "Receiver_CommonOption_HintList=shared.TXT\n");
  program.syntaxFile("Receivers.txt", "VR\nIF\n");
  ReferenceDatabase db;
  ChangingSink sink;
  sink.path = program.syntaxFile("Shared.txt", "opt\n");
  // This status comes after Receiver0_Option has read the file and before Receiver1_Option needs
  // it, so the change falls between the two uses.
  sink.when = "Receiver1_Option... ";
  SyntaxLoader loader(db, program.dir(), sink);
  loader.loadSyntax(true, false);
  // The file changed after its first reading: the second list that names it shows what
  // was read. The common options name it in other letters, which is read on its own.
  EXPECT_EQ(std::count(sink.log.begin(), sink.log.end(), " OK >> 1 lines loaded in <BoxReceiversOptions>."), 2);
  EXPECT_EQ(db.lists[syntax::optionsList(Kind::Receiver)], (std::vector<std::string>{"changed", "one more"}));
  // The next load reads the file again.
  sink.when.clear();
  sink.log.clear();
  loader.loadSyntax(true, false);
  // Now both receivers' options and the common options see the changed file, two lines each.
  EXPECT_EQ(std::count(sink.log.begin(), sink.log.end(), " OK >> 2 lines loaded in <BoxReceiversOptions>."), 3);
}

TEST(SyntaxLoader, PartsNotKeptChangeNeitherTheLogNorTheValues) {
  for (const bool fast : {false, true}) {
    Loaded all, counted;
    writeBase(all.program);
    writeBase(counted.program);
    all.load(true, fast);
    counted.sink.log.clear();
    SyntaxLoader loader(counted.db, counted.program.dir(), counted.sink);
    // The parts switched off must still be read and counted, or the log and the counts compared
    // below would differ.
    loader.setParts({.descriptions = false, .links = false, .listLines = false});
    loader.loadSyntax(true, fast);
    // The two programs live in different folders and the log quotes a full path for a missing
    // file, so one folder name is exchanged for the other before comparing.
    for (std::string& line : counted.sink.log) {
      const std::size_t at = line.find(counted.program.dir());
      if (at != std::string::npos) line.replace(at, counted.program.dir().size(), all.program.dir());
    }
    EXPECT_EQ(counted.sink.log, all.sink.log) << fast;
    EXPECT_EQ(counted.sink.counts, all.sink.counts) << fast;
    EXPECT_EQ(counted.db.syntaxValues.lines(), all.db.syntaxValues.lines()) << fast;
    EXPECT_EQ(counted.db.formatMenu, all.db.formatMenu) << fast;
    EXPECT_TRUE(counted.db.descriptionLines.empty());
    EXPECT_TRUE(counted.db.linkLines.empty());
    for (const auto& list : counted.db.lists) EXPECT_TRUE(list.empty());
  }
}

}  // namespace
}  // namespace klq::test
