// Runs the built `klq version` command.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "PeFixture.h"
#include "platform/Files.h"
#include "support/TempDir.h"

namespace {

struct Result {
  int code = -1;
  std::string out, err;
};

std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

Result klqVersion(const klq::test::TempDir& dir, const std::vector<std::string>& args) {
  std::string cmd = quote(std::string(KLQ_PROGRAM_DIR) + "/klq") + " version";
  for (const auto& a : args) cmd += " " + quote(a);
  cmd += " >" + quote(dir.file("stdout")) + " 2>" + quote(dir.file("stderr"));
  Result r;
  int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = klq::readFile(dir.file("stdout")).value_or("");
  r.err = klq::readFile(dir.file("stderr")).value_or("");
  return r;
}

TEST(VersionCli, PrintsVersionOrQuestionMark) {
  klq::test::TempDir dir;
  using namespace klq::test::pe;
  std::string exe = dir.write("j7zyx.exe", peFile(versionData("040904b0", "3.58.0.1", {0x0409, 0x04B0}), false));
  Result r = klqVersion(dir, {exe});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "3.58.0.1\n");

  std::string text = dir.write("readme.txt", "not a program");
  r = klqVersion(dir, {text});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "?\n");

  r = klqVersion(dir, {dir.file("missing.exe")});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "?\n");
  EXPECT_NE(r.err.find("missing.exe"), std::string::npos);

  r = klqVersion(dir, {});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("usage"), std::string::npos);
}

}  // namespace
