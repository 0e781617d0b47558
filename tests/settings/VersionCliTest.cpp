// Runs the built `klq version` command.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "PeFixture.h"
#include "platform/Files.h"
#include "support/RunKlq.h"
#include "support/TempDir.h"

namespace {

using Result = klq::test::KlqResult;

Result klqVersion(const klq::test::TempDir&, const std::vector<std::string>& args) {
  // The command name goes first and the given arguments follow, so an empty list runs plain "klq
  // version".
  std::vector<std::string> all{"version"};
  all.insert(all.end(), args.begin(), args.end());
  return klq::test::runKlq(all);
}

TEST(VersionCli, PrintsVersionOrQuestionMark) {
  klq::test::TempDir dir;
  using namespace klq::test::pe;
  std::string exe = dir.write("j7zyx.exe", peFile(versionData("040904b0", "3.58.0.1", {0x0409, 0x04B0}), false));
  Result r = klqVersion(dir, {exe});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "3.58.0.1\n");

  std::string text = dir.write("readme.txt", "not a program");
  // Exit code 0 with "?" means that the file is there but gives no version. A missing file also
  // prints "?", but ends with code 2 and is named on the error output.
  r = klqVersion(dir, {text});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "?\n");

  r = klqVersion(dir, {dir.file("missing.exe")});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "?\n");
  EXPECT_NE(r.err.find("missing.exe"), std::string::npos);

  // No file argument counts as wrong use and ends with code 2 as well.
  r = klqVersion(dir, {});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("usage"), std::string::npos);
}

}  // namespace
