// Runs the built `klq lod` commands over a fixture archive.
#include "BmpView.h"
#include "lod/LOD.h"
#include "platform/Files.h"
#include "support/LodFixture.h"
#include "support/RunKlq.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sys/wait.h>

#include <cstdio>

using klq::test::TempDir;
using namespace klq::test::lodfix;

namespace {

using Result = klq::test::KlqResult;

// Puts "lod" in front, so the tests pass just the subcommand and its arguments. The result holds
// the exit code and the texts of both output streams.
Result runLod(const TempDir&, const std::vector<std::string>& args) {
  std::vector<std::string> all{"lod"};
  all.insert(all.end(), args.begin(), args.end());
  return klq::test::runKlq(all);
}

// Gives each test its own folder with an archive of three members: a stored picture, a deflated
// sprite and a stored text. That covers both ways of storing and the pcx, def and extract
// commands.
class LodCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip inside SetUp also keeps the test body from running, so `archive` is never used while
    // still empty.
    if (!klq::pathExists(std::string(KLQ_PROGRAM_DIR) + "/klq")) GTEST_SKIP() << "klq is not built";
    DefSprite s;
    s.w = 3;
    s.h = 1;
    s.groups = {{DefFrame{2, 3, 1, 0, 0, rowTableBody(2, 1, 1, {"\xe2\x01\x02\x03"})}}};
    const std::string def = buildDef(s);
    // Kept because the listing shows the unpacked size, which the archive's packed bytes don't
    // reveal.
    defSize = def.size();
    archive = dir.write("g.lod", buildLod({{"a.pcx", pcx24(1, 1, "\x01\x02\x03")},
                                           {"b.def", def, true},
                                           {"c.txt", "hello"}}));
  }
  TempDir dir;
  std::string archive;
  std::size_t defSize = 0;
};

}  // namespace

TEST_F(LodCli, ListsEntries) {
  Result r = runLod(dir, {"list", archive});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string bytes = klq::readFile(archive).value();
  // The packed length depends on the compressor, so it is read from the directory entry instead of
  // being written into the expected text.
  const std::uint32_t packed = get32(bytes, entryField(1, 28));
  // Columns are index, name, offset, size and packed size, with 0 for a stored member. Data starts
  // at 92 + 10000 * 32 = 320092; the 15 bytes of a.pcx put b.def at 320107, and c.txt follows its
  // packed bytes, not its full size.
  EXPECT_EQ(r.out, "0\ta.pcx\t320092\t15\t0\n"
                   "1\tb.def\t320107\t" + std::to_string(defSize) + "\t" + std::to_string(packed) + "\n"
                   "2\tc.txt\t" + std::to_string(320107 + packed) + "\t5\t0\n");
}

TEST_F(LodCli, ExtractsAndDecodes) {
  // The capitals check that the command finds names without regard to case.
  Result r = runLod(dir, {"extract", archive, "C.TXT", dir.file("c.out")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(dir.read("c.out"), "hello");

  r = runLod(dir, {"pcx", archive, "a.pcx", dir.file("a.bmp")});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string bmp = dir.read("a.bmp");
  klq::test::BmpView a(bmp);
  EXPECT_EQ(a.bitsPerPixel(), 24u);
  // Channel 2 is red, the last of the stored bytes 1, 2, 3.
  EXPECT_EQ(a.pixel(0, 0, 2), 3u);

  r = runLod(dir, {"def", archive, "b.def", "1", dir.file("b.bmp")});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string frame = dir.read("b.bmp");
  EXPECT_EQ(klq::test::BmpView(frame).indexes(), "\x01\x02\x03");
}

TEST_F(LodCli, FailuresExitTwoWithTheProblemText) {
  // Serves as the output path of the failing commands, and in the last case as a parent folder,
  // which a regular file can't be. Its text is compared once they have run.
  const std::string older = dir.write("keep.bmp", "older");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"list", dir.file("none.lod")}, "Problems at LOD opening. File name \"" + dir.file("none.lod") + "\"."},
      {{"def", dir.file("none.lod"), "b.def", "1", older},
       "Problems at LOD opening. File name \"" + dir.file("none.lod") + "\""},
      {{"pcx", archive, "zz.pcx", older}, "Problems at LOD extracting (LOD->FindNumberOfFile(zz.pcx)=-1)."},
      {{"pcx", archive, "c.txt", older}, "Path \"" + older + "\" not found."},
      {{"def", archive, "b.def", "2", older}, "Path \"" + older + "\" not found."},
      {{"def", archive, "b.def", "x", older}, "Incorrect syntax: \"" + archive + ":b.def:x\"."},
      // A failed write says why.
      {{"extract", archive, "c.txt", older + "/sub"}, "cannot write \"" + older + "/sub\": Not a directory"},
  };
  for (const auto& c : cases) {
    Result r = runLod(dir, c.args);
    EXPECT_EQ(r.code, 2) << c.args[0];
    // The whole error output is compared, so a second message or a missing line end fails too.
    EXPECT_EQ(r.err, "klq: " + c.err + "\n") << c.args[0];
  }
  EXPECT_EQ(dir.read("keep.bmp"), "older");
  Result r = runLod(dir, {"frobnicate"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("usage"), std::string::npos);
}

TEST_F(LodCli, ReadOnlyTargetsAndFifosAreRefusedWithTheirReason) {
  const std::string ro = dir.write("ro.txt", "keep");
  ::chmod(ro.c_str(), 0444);
  Result r = runLod(dir, {"extract", archive, "c.txt", ro});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "klq: cannot write \"" + ro + "\": is read-only\n");
  EXPECT_EQ(dir.read("ro.txt"), "keep");
  // A link is written through and stays a link.
  ASSERT_EQ(::symlink("target.txt", dir.file("link.txt").c_str()), 0);
  // target.txt doesn't exist yet, so the extraction has to create it through the dangling link.
  EXPECT_EQ(runLod(dir, {"extract", archive, "c.txt", dir.file("link.txt")}).code, 0);
  EXPECT_EQ(dir.read("target.txt"), "hello");
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report the regular file behind it.
  ASSERT_EQ(::lstat(dir.file("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // An archive that is a FIFO with no writer would hang an ordinary open.
  const std::string fifo = dir.file("pipe.lod");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(runLod(dir, {"list", fifo}).code, 2);
}

TEST_F(LodCli, ListKeepsOneLinePerEntryWhateverTheNames) {
  // Tab and newline would split the listing's columns and lines, so they appear as \x09 and \x0A.
  // The backslash becomes \x5C, which keeps a name that really contains the text \x09 distinct
  // from one with a tab.
  const std::string odd = dir.write("odd.lod", buildLod({{"a\tb\nc\\d", "x"}}));
  Result r = runLod(dir, {"list", odd});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "0\ta\\x09b\\x0Ac\\x5Cd\t320092\t1\t0\n");
}
