// The klq subcommands of the reference database, run as a process on a fixture.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "SyntaxFixture.h"
#include "support/RunKlq.h"

namespace klq::test {
namespace {

using ProcessResult = KlqResult;

ProcessResult klq(const std::vector<std::string>& args, const TempDir&) { return runKlq(args); }

class KlqSyntaxCommands : public ::testing::Test {
 protected:
  void SetUp() override { writeBase(program); }
  FixtureProgram program;
  TempDir scratch;
};

TEST_F(KlqSyntaxCommands, SyntaxLogPrintsEveryLogLine) {
  ProcessResult r = klq({"syntax-log", "--fast", "--program-dir", program.dir()}, scratch);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.find(" >> KLQ syntax loading...\n OK >> 31 lines loaded in <KLQ>.\n"), 0u);
  EXPECT_NE(r.out.find("\n >> Settings: Fast mode.\n"), std::string::npos);
  EXPECT_NE(r.out.find(" Formats: 0 (Total: 0).\n Errors: 0, Warnings: 0\n"), std::string::npos);
  EXPECT_EQ(r.out.find('\r'), std::string::npos);
}

TEST_F(KlqSyntaxCommands, MissingConfigurationGoesToStderrWithExitZero) {
  TempDir empty;
  ProcessResult r = klq({"syntax-log", "--program-dir", empty.path()}, scratch);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            " GLOBAL ERROR >> File \"" + empty.path() + "/SYNTAX/KLQ.CFG\" not found.");
  EXPECT_EQ(r.err, "File \"" + empty.path() + "/SYNTAX/KLQ.CFG\" not found!\nPlease, restart KLQ Script Editor.\n");
}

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
  EXPECT_EQ(r.out,
            "First line.\nSecond line.\n<Description>: 0; 1.\n"
            "image: a.bmp\n"
            "format-link: [COLORS] -  {Colors}\n");
}

TEST_F(KlqSyntaxCommands, Search) {
  ProcessResult r = klq({"search", "!?fu", "--program-dir", program.dir()}, scratch);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out,
            " >> Search object: \"!?fu\"\n >> Search results:\n"
            "1) !?FU#; {Trigger}:\nFirst line.\nSecond line.\n<Description>: 0; 1.\n"
            " >> Search finished.\n");
}

}  // namespace
}  // namespace klq::test
