// The klq subcommands of the editor, run as a user runs them.
#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

const std::string kKlq = std::string(KLQ_PROGRAM_DIR) + "/klq";

// Output and exit code of a shell command line built from fixed parts and temp paths.
std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = ::pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class KlqCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!klq::pathExists(kKlq)) GTEST_SKIP() << "klq is not built";
  }
  klq::test::TempDir dir;
};

TEST_F(KlqCommand, TokensListsEveryTokenButTheLineEnds) {
  const std::string file = dir.write("t.klq", "XJQE\r\n!?FU1;\n\rAUTO_X=1");
  EXPECT_EQ(run(kKlq + " tokens '" + file + "'"),
            "1\t0\ttkKey\tXJQE\n"
            "2\t0\ttkKey\t!?FU\n"
            "2\t4\ttkIdentifier\t1\n"
            "2\t5\ttkSymbol\t;\n"
            "2\t6\ttkRemark\t\n"
            "4\t0\ttkComment\tAUTO_X=1\n");
  EXPECT_EQ(run(kKlq + " tokens --count '" + file + "'"),
            "tkComment 1\ntkSymbol 1\ntkRemark 1\ntkMacro 0\ntkIdentifier 1\ntkString 0\n"
            "tkKey 2\ntkNull 4\ntkSpace 0\ntkUnknown 0\n");
  int status = 0;
  run(kKlq + " tokens '" + dir.file("missing.klq") + "' 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
}

TEST_F(KlqCommand, ToKlqWritesTheFileForm) {
  const std::string in = dir.write("in.txt", "XJQE\n!?FU1;\t\r\nabc   ");
  int status = -1;
  run(kKlq + " to-klq '" + in + "' '" + dir.file("out.klq") + "'", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.read("out.klq"), "XJQE \n!?FU1; \nabc \r");
  EXPECT_EQ(run("printf 'a\\nb' | " + kKlq + " to-klq - -"), "a \nb \r");
  // An output that cannot be written leaves nothing behind and fails.
  run(kKlq + " to-klq '" + in + "' '" + dir.file("no/such/dir/out.klq") + "' 2>/dev/null", &status);
  EXPECT_EQ(status, 2);
}

}  // namespace
