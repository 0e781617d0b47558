// The klq subcommands of the reference database, run as a process on a fixture.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "SyntaxFixture.h"
#include "support/RunKlq.h"

namespace klq::test {
namespace {

using ProcessResult = KlqResult;

// Arguments reach the program as they are; the folder a command reads is chosen by --program-dir
// among them.
ProcessResult klq(const std::vector<std::string>& args, const TempDir&) { return runKlq(args); }

// GoogleTest builds a new fixture object for each test, so every test here gets its own program
// folder, filled by writeBase before the body runs.
class KlqSyntaxCommands : public ::testing::Test {
 protected:
  void SetUp() override { writeBase(program); }
  FixtureProgram program;
  TempDir scratch;
};

TEST_F(KlqSyntaxCommands, SyntaxLogPrintsEveryLogLine) {
  ProcessResult r = klq({"syntax-log", "--fast", "--program-dir", program.dir()}, scratch);
  EXPECT_EQ(r.code, 0);
  // Comparing the position with 0 demands that the output starts with the loading lines; the
  // checks below only ask that their text occurs somewhere.
  EXPECT_EQ(r.out.find(" >> KLQ syntax loading...\n OK >> 31 lines loaded in <KLQ>.\n"), 0u);
  EXPECT_NE(r.out.find("\n >> Settings: Fast mode.\n"), std::string::npos);
  EXPECT_NE(r.out.find(" Formats: 0 (Total: 0).\n Errors: 0, Warnings: 0\n"), std::string::npos);
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
}

// An absent configuration is reported on both streams and still ends with exit code 0, unlike
// lookup, describe and search, which a later test expects to end with 1.
TEST_F(KlqSyntaxCommands, MissingConfigurationGoesToStderrWithExitZero) {
  TempDir empty;
  ProcessResult r = klq({"syntax-log", "--program-dir", empty.path()}, scratch);
  EXPECT_EQ(r.code, 0);
  // Cuts the output at its first line feed, so only the opening log line is compared and whatever
  // the log prints after it is left open.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            " GLOBAL ERROR >> File \"" + empty.path() + "/SYNTAX/KLQ.CFG\" not found.");
  EXPECT_EQ(r.err, "File \"" + empty.path() + "/SYNTAX/KLQ.CFG\" not found!\nPlease, restart KLQ Script Editor.\n");
}

// The key is given in lower case here and as Trigger0 in the next test, so its letter case must
// not matter. Absent gives an empty line, while Format3_Name comes back as its own name. With no
// key at all the command ends with 2 and explains itself on stderr.
TEST_F(KlqSyntaxCommands, Lookup) {
  EXPECT_EQ(klq({"lookup", "trigger0", "--program-dir", program.dir()}, scratch).out, "!?FU#;\n");
  EXPECT_EQ(klq({"lookup", "Absent", "--program-dir", program.dir()}, scratch).out, "\n");
  EXPECT_EQ(klq({"lookup", "Format3_Name", "--program-dir", program.dir()}, scratch).out, "Format3_Name\n");
  ProcessResult bad = klq({"lookup", "--program-dir", program.dir()}, scratch);
  EXPECT_EQ(bad.code, 2);
  EXPECT_FALSE(bad.err.empty());
}

TEST_F(KlqSyntaxCommands, Describe) {
  ProcessResult r = klq({"describe", "Trigger0", "--program-dir", program.dir()}, scratch);
  EXPECT_EQ(r.code, 0);
  // The whole output is compared, which fixes the order: description text, its numbers, then one
  // line per picture and one per format link.
  EXPECT_EQ(r.out,
            "First line.\nSecond line.\n<Description>: 0; 1.\n"
            "image: a.bmp\n"
            "format-link: [COLORS] -  {Colors}\n");
}

TEST_F(KlqSyntaxCommands, Search) {
  ProcessResult r = klq({"search", "!?fu", "--program-dir", program.dir()}, scratch);
  EXPECT_EQ(r.code, 0);
  // The heading repeats the search text as typed, in small letters, while the hit shows the stored
  // spelling, so the match ignores letter case.
  EXPECT_EQ(r.out,
            " >> Search object: \"!?fu\"\n >> Search results:\n"
            "1) !?FU#; {Trigger}:\nFirst line.\nSecond line.\n<Description>: 0; 1.\n"
            " >> Search finished.\n");
}

}  // namespace
}  // namespace klq::test

namespace klq::test {
namespace {

// Three folders hold three kinds of unusable configuration: none at all, a folder in its place,
// and a link to a device. Each is tried with three commands, nine runs in all.
TEST(KlqSyntaxAnswers, ADatabaseThatCannotBeLoadedIsAnErrorForEveryAnswer) {
  if (!klqBuilt()) GTEST_SKIP() << "klq is not built";
  TempDir missing;
  TempDir folder;
  ::mkdir((folder.path() + "/SYNTAX").c_str(), 0755);
  ::mkdir((folder.path() + "/SYNTAX/KLQ.CFG").c_str(), 0755);
  TempDir device;
  ::mkdir((device.path() + "/SYNTAX").c_str(), 0755);
  // Reading /dev/zero never reaches an end, so the program has to refuse it by its file type
  // before reading. The assertion stops the test if the link was not made, as the case would then
  // only repeat the missing file.
  ASSERT_EQ(::symlink("/dev/zero", (device.path() + "/SYNTAX/KLQ.CFG").c_str()), 0);
  struct Case {
    // A pointer, because the folders belong to the local variables above and must exist until the
    // last run.
    const TempDir* dir;
    std::string reason;
  } cases[] = {{&missing, "No such file or directory"},
               {&folder, "is a folder"},
               {&device, "is not a regular file"}};
  for (const Case& c : cases) {
    for (const char* command : {"lookup", "describe", "search"}) {
      KlqResult r = runKlq({command, "Trigger0", "--program-dir", c.dir->path()});
      // Exit code 1 marks a database that cannot be loaded; a call without its key gave 2 in the
      // Lookup test.
      EXPECT_EQ(r.code, 1) << command << " " << c.reason;
      // Not even a line end may appear on stdout, since an empty line is what lookup prints for a
      // key such as Absent.
      EXPECT_EQ(r.out, "") << command;
      EXPECT_NE(r.err.find("klq: cannot load the reference database: \"" + c.dir->path() +
                           "/SYNTAX/KLQ.CFG\" " + c.reason),
                std::string::npos)
          << command << ": " << r.err;
    }
  }
}

TEST(KlqSyntaxAnswers, ADescriptionThatRepeatsALongLineIsCutWithANote) {
  if (!klqBuilt()) GTEST_SKIP() << "klq is not built";
  FixtureProgram program;
  std::string refs;
  // Builds ten references to the same description line, "0;0;" and so on; the trailing ";" adds no
  // eleventh number to the list checked at the end.
  for (int i = 0; i < 10; ++i) refs += "0;";
  program.config("Descriptions=Descr.txt\nTrigger0_Description=" + refs + "\n");
  program.raw("SYNTAX/Descr.txt", std::string(1 << 20, 'd') + "\r\n");
  KlqResult r = runKlq({"describe", "Trigger0", "--program-dir", program.dir()});
  EXPECT_EQ(r.code, 0);
  // The bound of 5 MB leaves room for the note and the numbers after the 4 MB of kept text, yet
  // fails if the ten copies are written out.
  EXPECT_LT(r.out.size(), std::size_t(5) << 20);
  EXPECT_NE(r.out.find("\n[... the description is cut here: it is longer than 4 MB]"), std::string::npos);
  // The cut touches only the text: all ten numbers still follow.
  EXPECT_NE(r.out.find("<Description>: 0; 0; 0; 0; 0; 0; 0; 0; 0; 0."), std::string::npos);
}

TEST(KlqSyntaxAnswers, AnswersThatCannotBeWrittenAreFailures) {
  if (!klqBuilt()) GTEST_SKIP() << "klq is not built";
  FixtureProgram program;
  writeBase(program);
  for (const char* command : {"lookup", "describe", "search"}) {
    KlqRunOptions options;
    // On Linux /dev/full opens normally but writes to it fail as on a full disk. With buffered
    // output that error may only show when the buffer is flushed, so the exit code must take the
    // flush into account.
    options.stdoutPath = "/dev/full";
    KlqResult r = runKlq({command, "Trigger0", "--program-dir", program.dir()}, options);
    EXPECT_EQ(r.code, 2) << command;
  }
}

}  // namespace
}  // namespace klq::test
