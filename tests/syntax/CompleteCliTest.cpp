// klq inslist / info / flags, run as a process.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "SyntaxFixture.h"
#include "support/RunKlq.h"

namespace klq::test {
namespace {

class KlqCompleteCommands : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests of this class need no
  // check of their own.
  void SetUp() override {
    if (!klqBuilt()) GTEST_SKIP() << "klq is not built";
  }
  FixtureProgram program;
  TempDir scratch;
};

TEST_F(KlqCompleteCommands, InsListPrintsShownCaptionAndInsertText) {
  writeBase(program);
  // The first item has 14 characters, to be shortened in the shown column; the second holds a
  // backslash and a real tab, to test the escaping.
  program.file("InsList.INI", "[Items]\n0=12345678901234\n1=a\\b\tc\n[Captions]\n0=long\n1=odd\n");
  const KlqResult r = runKlq({"inslist", "--program-dir", program.dir()});
  EXPECT_EQ(r.code, 0);
  // Columns are separated by tabs, so a tab inside a field is written as \t and a backslash is
  // doubled. The long item is shown as ten characters and "...", but inserted whole. In the last
  // row the shown text ends at the item's own tab, and the rest, "c", moves into the caption
  // column ahead of "odd".
  EXPECT_EQ(r.out,
            "XJQE\tBegining of the scrypt\tXJQE\n"
            "!!VR:XXXX;\tVariable\t!!VR:XXXX;\n"
            "!!IF:M^#^;\tMessage\t!!IF:M^#^;\n"
            "1234567890...\tlong\t12345678901234\n"
            "a\\\\b\tc\\todd\ta\\\\b\\tc\n");
  EXPECT_EQ(runKlq({"inslist", "extra"}).code, 2);
}

TEST_F(KlqCompleteCommands, InsListOfAReadOnlyProgramFolderComesFromTheDataFolder) {
  writeBase(program);
  program.file("InsList.INI", "[Items]\n0=program\n[Captions]\n0=P\n");
  scratch.write("data/klq-se/InsList.INI", "[Items]\r\n0=user\r\n[Captions]\r\n0=U\r\n");
  KlqRunOptions options;
  // Moves the user's data folder into the scratch folder, so the run finds the list written above
  // and not one of the account running the test.
  options.env = {{"XDG_DATA_HOME", scratch.file("data")}};
  ASSERT_EQ(::chmod(program.dir().c_str(), 0555), 0);
  // The result is kept and checked only after the permissions are restored; the second run below
  // needs the folder writable again.
  const KlqResult readOnly = runKlq({"inslist", "--program-dir", program.dir()}, options);
  ::chmod(program.dir().c_str(), 0755);
  EXPECT_EQ(readOnly.code, 0);
  EXPECT_NE(readOnly.out.find("user\tU\tuser\n"), std::string::npos) << readOnly.out;
  // The program folder's list is replaced, not merged with the user's.
  EXPECT_EQ(readOnly.out.find("program"), std::string::npos) << readOnly.out;
  // A writable program folder keeps its own.
  const KlqResult writable = runKlq({"inslist", "--program-dir", program.dir()}, options);
  EXPECT_NE(writable.out.find("program\tP\tprogram\n"), std::string::npos) << writable.out;
}

TEST_F(KlqCompleteCommands, InfoPrintsTheCopyText) {
  // The comment for flag 2 stands before that for flag 1, so the expected output shows that the
  // list is sorted by number. The name ends in a space, which is kept.
  const std::string file = scratch.write("s.klq", "XJQE\r\nAUTO_ScriptName=Demo \r\nAUTO_CommentForFlag2=b\r\n"
                                                  "AUTO_CommentForFlag1=a\r\n!?FU1;");
  const std::string head =
      " File name: " + file + " \r\n Script name: Demo  \r\n Script version: ? \r\n"
      " Date of script realise: ? \r\n Author: ? \r\n KLQ version: ? \r\n Script language: ? \r\n"
      " Powered by: ? \r\n Comments for flags: \r\n Flag # 1:  \"a\";\r\n";
  // The text has 83 characters; the expected 85 is two more, as if the last line ended in CR LF
  // too.
  const std::string tail = "\r\n Symbols: 85 \r\n Lines: 5 \r\n Undo count: 0 \r\n Redo count: 0 \n";
  EXPECT_EQ(runKlq({"info", file}).out, head + " Flag # 2:  \"b\";\r\n" + tail);
  // A limit of 0 still lists flag 1, which is part of head, and drops flag 2.
  EXPECT_EQ(runKlq({"info", "--max-flag", "0", file}).out, head + tail);
  // Without --max-flag the setting counts, as the window reads it.
  TempDir config;
  config.write("klq-se/registry.reg",
               "Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brightfold\\KLQ_SE\\v01]\r\n"
               "\"AboutScriptDialogue_MaxFlagNumber\"=dword:00000000\r\n");
  EXPECT_EQ(runKlq({"info", file}, {"", {{"XDG_CONFIG_HOME", config.path()}}}).out, head + tail);
  EXPECT_EQ(runKlq({"info", scratch.file("missing.klq")}).code, 2);
  EXPECT_EQ(runKlq({"info", "--max-flag", "x", file}).code, 2);
}

// The first output line is the template with "&&", the second what is inserted, with "&". A
// negative number means the flag is down. The order follows the flag number, not the arguments: 5
// and -2 give -2/5. With no numbers an existing condition is taken out.
TEST_F(KlqCompleteCommands, FlagsPrintsTheTemplateLineAndTheInsertedText) {
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"flags", "!?FU1;", "1", "-2"}, "!?FU1&&1/-2;\n!?FU1&1/-2;\n"},
      {{"flags", "!!VRv1:S0;", "3"}, "!!VRv1&&3:S0;\n!!VRv1&3:S0;\n"},
      {{"flags", "!!VRv1:S0;", "5", "-2"}, "!!VRv1&&-2/5:S0;\n!!VRv1&-2/5:S0;\n"},
      {{"flags", "!!VRv1&&3:S0;"}, "!!VRv1:S0;\n!!VRv1:S0;\n"},
  };
  for (const auto& c : cases) {
    const KlqResult r = runKlq(c.args);
    EXPECT_EQ(r.code, 0) << c.args[1];
    EXPECT_EQ(r.out, c.out) << c.args[1];
  }
  // Zero, text that is no number, a bare minus sign and a number as high as 100001 are all usage
  // errors.
  for (const char* bad : {"0", "x", "100001", "-"}) EXPECT_EQ(runKlq({"flags", "!?FU1;", bad}).code, 2) << bad;
  EXPECT_EQ(runKlq({"flags"}).code, 2);
}

}  // namespace
}  // namespace klq::test
