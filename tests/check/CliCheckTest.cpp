// `klq check` from the outside: its lines, exit codes and refusals, and a file read in
// blocks giving exactly what the checker gives on the whole text.
#include "check/SyntaxChecker.h"

#include <gtest/gtest.h>

#include <string>

#include "CheckFixture.h"
#include "support/RunKlq.h"
#include "syntax/ReferenceDatabase.h"
#include "syntax/SyntaxLoader.h"

namespace {

using klq::test::runKlq;

class CliCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!klq::test::klqBuilt()) GTEST_SKIP() << "klq not built";
    klq::test::writeCheckDatabase(program_);
  }
  klq::test::KlqResult check(const std::vector<std::string>& files, const klq::test::KlqRunOptions& o = {}) {
    std::vector<std::string> args{"check", "--program-dir", program_.dir()};
    args.insert(args.end(), files.begin(), files.end());
    return runKlq(args, o);
  }
  klq::test::FixtureProgram program_;
};

TEST_F(CliCheck, WritesEachProblemAsCompilersDoAndFailsOnErrors) {
  const std::string f = program_.raw("a.klq", "XJQE\r\n!!VR:X;\r\n!!ZZ;\r\n");
  auto r = check({f});
  EXPECT_EQ(r.out, f + ":2:6: warning: \"!!VR\" has no command \"X\" in the reference\n" + f +
                       ":3:1: error: unknown receiver \"!!ZZ\"\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.code, 1);
}

TEST_F(CliCheck, WarningsAloneAndCleanScriptsExitWithZero) {
  const std::string warn = program_.raw("w.klq", "!!VR:S;");
  const std::string clean = program_.raw("c.klq", "XJQE\n!!VR:S^a\nb^;\n");
  auto r = check({warn, clean});
  EXPECT_EQ(r.out, warn + ":1:1: warning: no \"XJQE\" before the first command\n");
  EXPECT_EQ(r.code, 0);
}

TEST_F(CliCheck, AFileThatCannotBeReadStopsNotTheOthers) {
  const std::string bad = program_.raw("z.klq", std::string("XJQE\n!!ZZ;\0", 11));
  const std::string good = program_.raw("g.klq", "XJQE\n!!ZZ;");
  auto r = check({program_.dir() + "/missing.klq", bad, good});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, good + ":2:1: error: unknown receiver \"!!ZZ\"\n");  // nothing of the refused files
  EXPECT_NE(r.err.find("missing.klq"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("z.klq\": holds zero bytes"), std::string::npos) << r.err;
}

TEST_F(CliCheck, ADatabaseThatCannotBeReadIsAFailure) {
  klq::test::TempDir empty;
  const std::string f = program_.raw("a.klq", "XJQE\n");
  auto r = runKlq({"check", "--program-dir", empty.path(), f});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("KLQ.CFG"), std::string::npos) << r.err;
  EXPECT_EQ(runKlq({"check", "--program-dir", program_.dir()}).code, 2);  // no file named
}

TEST_F(CliCheck, ReadsStandardInput) {
  klq::test::KlqRunOptions o;
  o.input = "XJQE\n!!VR:S^open\n";
  auto r = check({"-"}, o);
  EXPECT_EQ(r.out, "-:2:7: error: string is not closed by \"^\"\n");
  EXPECT_EQ(r.code, 1);
}

TEST_F(CliCheck, AFileInBlocksGivesWhatTheWholeTextGives) {
  // Commands, strings and CR LF pairs run across the 1 MB blocks the file is read in,
  // and one command stays open for a whole block.
  std::string text = "XJQE\r\n";
  const std::string lines[] = {"!!VR:S^one\r\n", "two^:X;\r\n", "!!IF:M$m\r", "!!ZZ;\n", "!!VR:H;\r\n",
                               "* !!ZZ\r\n", "!!DO:Q\r\n", ":P; ^x^\n"};
  for (size_t i = 0; text.size() < (std::size_t(1) << 20) - 5; ++i) text += lines[i % 8];
  text += "!!VR:S^a";  // a string across the first block's end
  while (text.size() < (std::size_t(5) << 19)) text += "b\r\n";
  text += "c^\r";  // a CR ...
  while (text.size() < (std::size_t(2) << 20) - 1) text += ' ';
  text += "\r\n";  // ... and a CR LF split by the second block's end
  text += "!!VR:Q";
  while (text.size() < (std::size_t(7) << 19)) text += "\r\nmore";
  text += "\r\n!!DO:Q;";
  const std::string f = program_.raw("big.klq", text);

  klq::syntax::ReferenceDatabase db;
  klq::syntax::LoadSink sink;
  ASSERT_TRUE(klq::syntax::SyntaxLoader(db, program_.dir(), sink).loadSyntax(true, false));
  const klq::check::SyntaxChecker checker(db, klq::check::SyntaxChecker::listFilesOf(db, program_.dir()));
  std::string expected;
  for (const auto& d : checker.check(text))
    expected += f + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " +
                klq::check::severityWord(d.severity) + ": " + d.message + "\n";
  ASSERT_NE(expected.find("is not closed by \";\""), std::string::npos);

  auto r = check({f});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out == expected) << "output differs; sizes " << r.out.size() << " and " << expected.size();
}

}  // namespace
