// The klq subcommands of the editor, run as a user runs them.
#include "platform/Files.h"
#include "support/RunKlq.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using klq::test::runKlq;

class KlqCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!klq::test::klqBuilt()) GTEST_SKIP() << "klq is not built";
  }
  klq::test::TempDir dir;
};

TEST_F(KlqCommand, TokensListsEveryTokenButTheLineEnds) {
  const std::string file = dir.write("t.klq", "XJQE\r\n!?FU1;\n\rAUTO_X=1");
  EXPECT_EQ(runKlq({"tokens", file}).out,
            "1\t0\ttkKey\tXJQE\n"
            "2\t0\ttkKey\t!?FU\n"
            "2\t4\ttkIdentifier\t1\n"
            "2\t5\ttkSymbol\t;\n"
            "2\t6\ttkRemark\t\n"
            "4\t0\ttkComment\tAUTO_X=1\n");
  EXPECT_EQ(runKlq({"tokens", "--count", file}).out,
            "tkComment 1\ntkSymbol 1\ntkRemark 1\ntkMacro 0\ntkIdentifier 1\ntkString 0\n"
            "tkKey 2\ntkNull 4\ntkSpace 0\ntkUnknown 0\n");
  EXPECT_EQ(runKlq({"tokens", dir.file("missing.klq")}).code, 2);
}

TEST_F(KlqCommand, ToKlqWritesTheFileForm) {
  const std::string in = dir.write("in.txt", "XJQE\n!?FU1;\t\r\nabc   ");
  EXPECT_EQ(runKlq({"to-klq", in, dir.file("out.klq")}).code, 0);
  EXPECT_EQ(dir.read("out.klq"), "XJQE \n!?FU1; \nabc \r");
  EXPECT_EQ(runKlq({"to-klq", "-", "-"}, {"a\nb", {}}).out, "a \nb \r");
  // An output that cannot be written leaves nothing behind and fails.
  EXPECT_EQ(runKlq({"to-klq", in, dir.file("no/such/dir/out.klq")}).code, 2);
}

}  // namespace
