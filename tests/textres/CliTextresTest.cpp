// `klq textres FILE` from the outside: output lines, standard error and exit code.
#include "support/RunKlq.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using CliRun = klq::test::KlqResult;

CliRun klq(const klq::test::TempDir&, const std::string& file) {
  return klq::test::runKlq({"textres", file});
}

TEST(CliTextres, ListsTextsWithPositionsAndEscapes) {
  klq::test::TempDir dir;
  // LF and CR line ends read like CR LF; a final line break adds no line.
  dir.write("a.klq", "XJQE\n!!IF:M^a\\b\tc^;\r!!VR:S^two\r\nlines^;\n");
  CliRun r = klq(dir, dir.file("a.klq"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "1\t14\t19\ta\\\\b\\tc\n2\t30\t40\ttwo\\r\\nlines\n");
  EXPECT_EQ(r.err, "");
}

TEST(CliTextres, UnpairedCaretsGoToStandardErrorWithCodeOne) {
  klq::test::TempDir dir;
  dir.write("b.klq", "!!A^ok^;\r\n!!B^open");
  CliRun r = klq(dir, dir.file("b.klq"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "1\t5\t7\tok\n2\t15\t19\topen\n");
  EXPECT_EQ(r.err, "The error is detected: unpaired quotes (\"^\").\n");
}

TEST(CliTextres, MissingFileIsAnError) {
  klq::test::TempDir dir;
  CliRun r = klq(dir, dir.file("none.klq"));
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("none.klq"), std::string::npos);
}

}  // namespace
