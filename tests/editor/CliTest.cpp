// The klq subcommands of the editor, run as a user runs them.
#include "platform/Files.h"
#include "support/RunKlq.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using klq::test::runKlq;

// Runs klq subcommands as separate program runs and checks their exit code, both output streams
// and the files they leave behind. Each test writes its inputs into the fixture's own temporary
// directory, calls runKlq() and then reads the directory back, since a refused command must also
// leave existing files and links as they were. Googletest builds a new fixture for every test, so
// no files carry over between them. When the program has not been built, SetUp() skips the test
// before its body runs.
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
  // The counts do include the line ends left out of the listing: four lines give tkNull 4.
  EXPECT_EQ(runKlq({"tokens", "--count", file}).out,
            "tkComment 1\ntkSymbol 1\ntkRemark 1\ntkMacro 0\ntkIdentifier 1\ntkString 0\n"
            "tkKey 2\ntkNull 4\ntkSpace 0\ntkUnknown 0\n");
  EXPECT_EQ(runKlq({"tokens", dir.file("missing.klq")}).code, 2);
}

TEST_F(KlqCommand, ToKlqWritesTheFileForm) {
  // Trailing blanks of any length, none included, become one space: "abc" with three spaces and
  // the line ending in a tab both end in a single one. Lines are joined by LF, and the last one
  // ends in CR.
  const std::string in = dir.write("in.txt", "XJQE\n!?FU1;\t\r\nabc   ");
  EXPECT_EQ(runKlq({"to-klq", in, dir.file("out.klq")}).code, 0);
  EXPECT_EQ(dir.read("out.klq"), "XJQE \n!?FU1; \nabc \r");
  EXPECT_EQ(runKlq({"to-klq", "-", "-"}, {"a\nb", {}}).out, "a \nb \r");
  // An output that cannot be written leaves nothing behind and fails.
  EXPECT_EQ(runKlq({"to-klq", in, dir.file("no/such/dir/out.klq")}).code, 2);
}

}  // namespace

// ---- odd and hostile inputs and outputs ----

TEST_F(KlqCommand, ScriptsHoldingZeroBytesAreRefused) {
  // The explicit length of 14 (two leading bytes, then six characters of two bytes) is needed:
  // without it the string would stop at the first zero byte, after three bytes.
  const std::string utf16("\xFF\xFEX\0J\0Q\0E\0\r\0\n\0", 14);
  const std::string wide = dir.write("wide.klq", utf16);
  // Serves as the output of three commands below; finding "keep" at the end shows that the refusal
  // came before the output was touched.
  const std::string out = dir.write("out.klq", "keep");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"tokens", wide},
           {"tokens", "--count", wide},
           {"to-klq", wide, out},
           {"textres", wide},
           {"info", wide},
           {"find", "X", wide},
           {"replace", "X", "Y", wide},
           {"library", "write", out, "--title", "T", "--script-file", wide},
           {"library", "write", out, "--title", "T", "--description-file", wide}}) {
    klq::test::KlqResult r = runKlq(args);
    EXPECT_EQ(r.code, 2) << args[0];
    EXPECT_EQ(r.err, "klq: cannot read \"" + wide + "\": holds zero bytes\n") << args[0];
    EXPECT_EQ(r.out, "") << args[0];
  }
  klq::test::KlqResult in = runKlq({"to-klq", "-", "-"}, {utf16, {}, {}, {}});
  EXPECT_EQ(in.code, 2);
  EXPECT_EQ(in.err, "klq: cannot read standard input: holds zero bytes\n");
  EXPECT_EQ(dir.read("out.klq"), "keep");
  EXPECT_EQ(dir.read("wide.klq"), utf16);
}

// Writing through a link that never ends in a file would replace the link with a file.
TEST_F(KlqCommand, OutputsThatAreLinkLoopsAreRefusedAndStay) {
  const std::string in = dir.write("in.klq", "XJQE\r\n");
  // Relative link targets resolve from the link's own directory, so this link points at itself,
  // and the next two point at each other.
  ASSERT_EQ(::symlink("self.klq", dir.file("self.klq").c_str()), 0);
  ASSERT_EQ(::symlink("b.klq", dir.file("a.klq").c_str()), 0);
  ASSERT_EQ(::symlink("a.klq", dir.file("b.klq").c_str()), 0);
  for (const std::string& target : {dir.file("self.klq"), dir.file("a.klq")}) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"to-klq", in, target},
             {"replace", "-o", target, "XJQE", "Q", in},
             {"library", "write", target, "--title", "T", "--script-file", in}}) {
      klq::test::KlqResult r = runKlq(args);
      EXPECT_EQ(r.code, 2) << args[0] << " " << target;
      EXPECT_NE(r.err.find("loop"), std::string::npos) << r.err;
      struct stat st;
      // lstat looks at the link itself; stat would follow the loop and fail.
      ASSERT_EQ(::lstat(target.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << args[0] << " " << target;
    }
  }
  EXPECT_EQ(dir.read("in.klq"), "XJQE\r\n");
}

TEST_F(KlqCommand, AFifoOrADeviceIsNoScript) {
  const std::string fifo = dir.file("fifo.klq");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO that has no writer normally blocks, and /dev/zero never ends, so a command that
  // tried to read either to its end would hang instead of failing here.
  for (const std::string& input : {fifo, std::string("/dev/zero")}) {
    klq::test::KlqResult r = runKlq({"tokens", "--count", input});
    EXPECT_EQ(r.code, 2) << input;
    EXPECT_EQ(r.err, "klq: cannot read \"" + input + "\": is not a regular file\n");
  }
}

TEST_F(KlqCommand, ToKlqWritesThroughALinkAndRefusesWhatItMayNotReplace) {
  const std::string in = dir.write("in.klq", "XJQE\n");
  dir.write("real/out.klq", "old");
  ASSERT_EQ(::symlink("real/out.klq", dir.file("link.klq").c_str()), 0);
  EXPECT_EQ(runKlq({"to-klq", in, dir.file("link.klq")}).code, 0);
  struct stat st;
  // Checks that the link is still a link; the text must have landed in the file it points to.
  ASSERT_EQ(::lstat(dir.file("link.klq").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.read("real/out.klq"), "XJQE \r");

  const std::string ro = dir.write("ro.klq", "read only");
  ::chmod(ro.c_str(), 0444);
  const std::string fifo = dir.file("out.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  klq::test::KlqResult r1 = runKlq({"to-klq", in, ro});
  EXPECT_EQ(r1.code, 2);
  EXPECT_EQ(r1.err, "klq: cannot write \"" + ro + "\": is read-only\n");
  EXPECT_EQ(dir.read("ro.klq"), "read only");
  klq::test::KlqResult r2 = runKlq({"to-klq", in, fifo});
  EXPECT_EQ(r2.code, 2);
  // The exit code alone would not show whether the FIFO had been replaced by a regular file, so
  // its type is checked too.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(KlqCommand, ManyShortLinesGiveTheSameAnswers) {
  // Line feeds only: the editor's lines are views, not one string each.
  const std::string lfs = dir.write("lfs.klq", std::string(100000, '\n'));
  klq::test::KlqResult tokens = runKlq({"tokens", "--count", lfs});
  EXPECT_EQ(tokens.code, 0);
  EXPECT_NE(tokens.out.find("tkNull 100000\n"), std::string::npos);
  EXPECT_EQ(runKlq({"to-klq", lfs, dir.file("lfs.out")}).code, 0);
  std::string expected;
  // Each empty line becomes a space and LF, except the last, which ends in CR: 99999 + 1 lines.
  for (int i = 0; i < 99999; ++i) expected += " \n";
  expected += " \r";
  EXPECT_EQ(dir.read("lfs.out"), expected);
}

// Every command fails when its output cannot be written (a full device).
TEST_F(KlqCommand, OutputThatCannotBeWrittenIsAFailure) {
  const std::string script = dir.write("s.klq", "XJQE\r\n!!IF:M^text^;\r\n");
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},
      {"tokens", script},
      {"tokens", "--count", script},
      {"to-klq", script, "-"},
      {"textres", script},
      {"version", script},
      {"convert", dir.write("c.klq", "XJQE\r\n")},
      {"syntax-log", "--program-dir", dir.path()},
  };
  for (const auto& args : commands) {
    klq::test::KlqRunOptions options;
    // Every write to /dev/full fails with "no space left". Short output may sit in a buffer until
    // it is flushed, so a command has to check the flush as well as its writes to notice.
    options.stdoutPath = "/dev/full";
    klq::test::KlqResult r = runKlq(args, options);
    EXPECT_NE(r.code, 0) << args[0];
    // A nonzero code could have another cause, such as a directory without a database for
    // syntax-log, so the message has to name standard output.
    EXPECT_NE(r.err.find("cannot write standard output"), std::string::npos) << args[0] << ": " << r.err;
  }
}
