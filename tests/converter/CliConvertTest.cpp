// `klq convert FILE...` from the outside.
#include "support/RunKlq.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

TEST(CliConvert, ConvertsEachFileAndReportsTheSkippedOnes) {
  klq::test::TempDir dir;
  // The maker's key alone, with no WritePoweredBy value in it, is enough for the AUTO_PoweredBy
  // line to be written.
  dir.write("config/klq-se/registry.reg",
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brightfold\\KLQ_SE]\r\n");
  dir.write("a.klq", "XJQE\r\n!?FU1;\t\r\n");
  dir.write("b.txt", "!!VRv1:S0;");
  klq::test::KlqResult r = klq::test::runKlq(
      {"convert", dir.file("a.klq"), dir.file("gone.klq"), dir.file("b.txt")},
      {"", {{"XDG_CONFIG_HOME", dir.file("config")}}});
  // One skipped file makes the exit code 1 although the other two are converted. The report of it
  // goes to standard output and the error stream stays empty.
  EXPECT_EQ(r.code, 1);
  const std::string& out = r.out;
  EXPECT_EQ(out, "Done! 2 files are converted.\n\n1 files were skipped:\n" + dir.file("gone.klq") +
                     ": not found\n");
  const std::string caption = std::string("KLQ Script Editor v.") + KLQ_VERSION;
  // a.klq has a begin word, so the line goes below it; b.txt has none and gets it as its first
  // line.
  EXPECT_EQ(dir.read("a.klq"), "XJQE \nAUTO_PoweredBy=" + caption + " \n!?FU1; \r");
  EXPECT_EQ(dir.read("b.txt"), "AUTO_PoweredBy=" + caption + " \n!!VRv1:S0; \r");
  EXPECT_EQ(r.err, "");
}

}  // namespace
