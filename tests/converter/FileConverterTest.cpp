/*
 * Checks how a script is brought into its converted form, first as text in memory and then as
 * files on disk. convertScript() turns one string into another using the header values handed to
 * it, and convertFile() applies that to a path and returns a status with a reason. RunSummary
 * collects these results in the order they are added and builds the closing message from them. The
 * caption and date are fixed here, so the expected bytes can be written out in full. Further tests
 * cover the file masks and the registry setting that decides about the AUTO_PoweredBy line.
 */
#include "converter/FileConverter.h"

#include "platform/Files.h"
#include "platform/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace klq::converter {
namespace {

const std::string kCaption = "KLQ Script Editor v.1.0.0";

// Fixes the date and caption so that results do not depend on the day of the run. The powered-by
// choice is handed over as a callable, the other two as plain strings.
HeaderValues values(bool poweredBy = true, std::string today = "15.12.2026") {
  return HeaderValues{[poweredBy] { return poweredBy; }, kCaption, std::move(today)};
}

// One row of the table. The name becomes part of the GoogleTest test name, so it must be unique
// and hold only letters, digits and underscores.
struct ConvertCase {
  const char* name;
  std::string input;
  std::string expected;
};

class ConvertTable : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertTable, HeaderAndFileForm) {
  EXPECT_EQ(convertScript(GetParam().input, values()), GetParam().expected);
}

// In the first row the CR LF pairs and the trailing tab go, lines are joined by a space and LF,
// and the text ends in a space and CR; the final line break adds no empty line. The new header
// goes below the first line containing XJQE, even inside "xx XJQE yy", or to the top if there is
// none. An existing powered-by line is replaced where it stands, whatever its letter case, but one
// with an empty value is kept and a new line is added. A date is refreshed only if something other
// than blanks follows the equals sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTable,
    ::testing::Values(
        ConvertCase{"BeginWordOnFirstLine", "XJQE\r\n!?FU1;\t\r\n",
                    "XJQE \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \n!?FU1; \r"},
        ConvertCase{"BeginWordOnThirdLine", "a\nb\nxx XJQE yy\nc",
                    "a \nb \nxx XJQE yy \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \nc \r"},
        ConvertCase{"NoBeginWord", "!?FU1;\r\n!!VRv1:S0;",
                    "AUTO_PoweredBy=KLQ Script Editor v.1.0.0 \n!?FU1; \n!!VRv1:S0; \r"},
        ConvertCase{"BeginWordIsCaseExact", "xjqe\r\n",
                    "AUTO_PoweredBy=KLQ Script Editor v.1.0.0 \nxjqe \r"},
        ConvertCase{"ExistingValueReplacedInPlace", "XJQE\nauto_poweredby=Old 0.1\n!?FU1;",
                    "XJQE \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \n!?FU1; \r"},
        ConvertCase{"EmptyValueGetsANewLineBelowTheBeginWord", "XJQE\n!?FU1;\nAUTO_PoweredBy=",
                    "XJQE \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \n!?FU1; \n"
                    "AUTO_PoweredBy= \r"},
        ConvertCase{"DateRefreshedOnlyWhenItHasAValue",
                    "XJQE\nAUTO_ScriptDate=01.01.2001\nAUTO_PoweredBy=x",
                    "XJQE \nAUTO_ScriptDate=15.12.2026 \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \r"},
        ConvertCase{"EmptyDateKept", "XJQE\nAUTO_ScriptDate=\nAUTO_PoweredBy=x",
                    "XJQE \nAUTO_ScriptDate= \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \r"},
        ConvertCase{"BlankDateCountsAsEmpty", "XJQE\nAUTO_ScriptDate= \t\nAUTO_PoweredBy=x",
                    "XJQE \nAUTO_ScriptDate= \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \r"},
        ConvertCase{"OnlyTheBeginWordGetsNoEmptyLastLine", "XJQE",
                    "XJQE \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \r"},
        ConvertCase{"BeginWordOnLastLineGetsNoEmptyLastLine", "a\r\nXJQE\r\n",
                    "a \nXJQE \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \r"},
        ConvertCase{"SpacesAndTabsAtLineEnds", "AUTO_PoweredBy=x\n \t \n  a  b \t\nlast   ",
                    "AUTO_PoweredBy=KLQ Script Editor v.1.0.0 \n \n  a  b \nlast \r"},
        ConvertCase{"EmptyFileGetsTheHeaderAsItsOnlyLine", "",
                    "AUTO_PoweredBy=KLQ Script Editor v.1.0.0 \r"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileConverter, WithoutPoweredByOnlyTheFormChanges) {
  EXPECT_EQ(convertScript("XJQE\r\n!?FU1;", values(false)), "XJQE \n!?FU1; \r");
  // An empty file gives an empty file or a single CR; either way the run goes on.
  std::string empty = convertScript("", values(false));
  EXPECT_TRUE(empty.empty() || empty == "\r") << empty;
}

TEST(FileConverter, TheTextEndsAtItsFirstZeroByte) {
  // The explicit length carries the zero byte into the string; built from the bare literal it
  // would stop there. Everything from the zero on is dropped, and the cut line "ab" gets its CR
  // without the usual space before it.
  EXPECT_EQ(convertScript(std::string("AUTO_PoweredBy=x\nab\0cd\nef", 24), values()),
            "AUTO_PoweredBy=KLQ Script Editor v.1.0.0 \nab\r");
}

TEST(FileConverter, ConvertingTwiceGivesTheSameBytes) {
  for (std::string input : {"XJQE\r\nAUTO_ScriptDate=1.1.2000\r\n!?FU1;\t \r\n\r\n!!IF:M^x^;",
                            "no begin word\n\n\n", "\r", ""}) {
    std::string once = convertScript(input, values());
    // The second pass must take off the space the first one put at each line end before adding its
    // own, and must replace the header line instead of inserting another. Otherwise a script would
    // grow with each conversion.
    EXPECT_EQ(convertScript(once, values()), once) << input;
  }
}

TEST(FileConverter, ReportsProgressUpToTextLengthPlusFour) {
  std::vector<std::pair<std::size_t, std::size_t>> seen;
  convertScript("XJQE\r\nabc", values(false),
                [&](std::size_t v, std::size_t m) { seen.emplace_back(v, m); });
  ASSERT_FALSE(seen.empty());
  // The maximum counts the text with a line break added after its last line: "XJQE", CR LF, "abc",
  // CR LF make 11 characters, plus 4 gives 15. Progress must therefore start at 0 of 15, end at 15
  // of 15 and not go backwards in between.
  const std::size_t maximum = std::string("XJQE\r\nabc\r\n").size() + 4;
  EXPECT_EQ(seen.front(), std::make_pair(std::size_t{0}, maximum));
  EXPECT_EQ(seen.back(), std::make_pair(maximum, maximum));
  for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_GE(seen[k].first, seen[k - 1].first);
}

class FileConverterFolder : public ::testing::Test {
 protected:
  test::TempDir dir;
};

TEST_F(FileConverterFolder, RewritesTheFileInPlaceKeepingItsMode) {
  std::string path = dir.write("a.klq", "XJQE\r\n!?FU1;\r\n");
  ::chmod(path.c_str(), 0640);
  FileResult r = convertFile(path, values());
  EXPECT_EQ(r.status, FileStatus::Converted);
  EXPECT_EQ(dir.read("a.klq"), "XJQE \nAUTO_PoweredBy=KLQ Script Editor v.1.0.0 \n!?FU1; \r");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // st_mode also carries the file type, so the mask leaves just the permission bits for the
  // comparison.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // The second run gives the same bytes.
  std::string first = dir.read("a.klq");
  EXPECT_EQ(convertFile(path, values()).status, FileStatus::Converted);
  EXPECT_EQ(dir.read("a.klq"), first);
}

TEST_F(FileConverterFolder, ALinkIsConvertedWhereItPoints) {
  dir.write("real.klq", "!?FU1;");
  std::string link = dir.file("link.klq");
  ASSERT_EQ(::symlink(dir.file("real.klq").c_str(), link.c_str()), 0);
  EXPECT_EQ(convertFile(link, values(false)).status, FileStatus::Converted);
  struct stat st;
  // lstat() looks at the link itself, where stat() would follow it. A writer that renamed a new
  // file over the given path would leave a regular file here and real.klq unchanged.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(dir.read("real.klq"), "!?FU1; \r");
}

TEST_F(FileConverterFolder, FailuresLeaveTheFileAndTheFolderAsTheyWere) {
  std::string good = dir.write("good.klq", "XJQE");
  std::string locked = dir.write("locked.klq", "XJQE\n!?FU1;");
  ::mkdir(dir.file("folder.klq").c_str(), 0755);
  // Stands in for the disk writer to force a failure on one path, with the reason handed back
  // through the last argument. Other paths go to the real atomic writer, so good.klq is really
  // rewritten.
  FileWriter refuseLocked = [&](const std::string& p, const std::string& b, std::string* e) {
    if (p == locked) {
      *e = "Read-only file system";
      return false;
    }
    return klq::writeFileAtomic(p, b, e);
  };
  RunSummary summary;
  // The order matters, because the results are checked by index below and the message lists the
  // skipped files in this same order. The empty braces stand for no progress callback.
  for (std::string p : {good, dir.file("gone.klq"), locked, dir.file("folder.klq")})
    summary.add(convertFile(p, values(), {}, refuseLocked));

  EXPECT_EQ(summary.results()[0].status, FileStatus::Converted);
  EXPECT_EQ(summary.results()[1].status, FileStatus::Missing);
  EXPECT_EQ(summary.results()[2].status, FileStatus::Unwritable);
  EXPECT_EQ(summary.results()[3].status, FileStatus::Unreadable);
  EXPECT_EQ(dir.read("locked.klq"), "XJQE\n!?FU1;");
  EXPECT_FALSE(klq::pathExists(dir.file("gone.klq")));
  EXPECT_EQ(summary.converted(), 1);
  // Each skipped file gets a line with its path and the reason, and the lines are joined without a
  // final line break. The wording stays "1 files" for a count of one.
  EXPECT_EQ(summary.message(),
            "Done! 1 files are converted.\n\n3 files were skipped:\n" + dir.file("gone.klq") +
                ": not found\n" + locked + ": cannot be written (Read-only file system)\n" +
                dir.file("folder.klq") + ": cannot be read (is a folder)");
}

TEST_F(FileConverterFolder, AFileInAFolderWithoutWritePermissionIsConvertedInPlace) {
  std::string path = dir.write("ro/a.klq", "!?FU1;");
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ::chmod(dir.file("ro").c_str(), 0555);
  // With mode 0555 no new file can be created beside the script, so writing a temporary file and
  // renaming it is not possible and the file itself has to be written. The mode is put back before
  // the first expectation, so that the folder can be emptied again even if one fails.
  FileResult r = convertFile(path, values(false));
  ::chmod(dir.file("ro").c_str(), 0755);
  EXPECT_EQ(r.status, FileStatus::Converted) << r.reason;
  EXPECT_EQ(dir.read("ro/a.klq"), "!?FU1; \r");
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // An unchanged inode number means the same file was written; a replacement renamed over it would
  // have brought its own.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(FileConverterFolder, ReadOnlyFilesAndFilesWithZeroBytesAreSkippedUntouched) {
  std::string ro = dir.write("ro.klq", "XJQE\n");
  ::chmod(ro.c_str(), 0444);
  // A UTF-16 text: cut at its first zero byte it would keep one character.
  const std::string utf16("\xFF\xFEX\0J\0Q\0E\0\r\0\n\0", 14);
  std::string wide = dir.write("wide.klq", utf16);
  FileResult r1 = convertFile(ro, values());
  // convertScript() cuts a text at its first zero byte, but for a file that would destroy the rest
  // on disk. convertFile() therefore refuses such a file before writing.
  FileResult r2 = convertFile(wide, values());
  EXPECT_EQ(r1.status, FileStatus::Unwritable);
  EXPECT_EQ(r1.reason, "is read-only");
  EXPECT_EQ(r2.status, FileStatus::Unreadable);
  EXPECT_EQ(r2.reason, "holds zero bytes");
  EXPECT_EQ(dir.read("ro.klq"), "XJQE\n");
  EXPECT_EQ(dir.read("wide.klq"), utf16);
}

TEST(FileConverterSummary, NormalRunKeepsTheMessageText) {
  RunSummary s;
  s.add({"/a.klq", FileStatus::Converted, ""});
  s.add({"/b.klq", FileStatus::Converted, ""});
  // With nothing skipped the message ends after its first sentence, without the list of skipped
  // files.
  EXPECT_EQ(s.message(), "Done! 2 files are converted.");
  SummaryTexts t;
  // The text is a printf-style format: %d takes the number of converted files and %% gives one
  // percent sign, so two files yield "Fertig: 2 (100%)".
  t.done = "Fertig: %d (100%%)";
  EXPECT_EQ(s.message(t), "Fertig: 2 (100%)");
}

// Masks are separated by semicolons and one match is enough. Letter case is ignored and the whole
// name must fit: "a.klql" fails on its extra letter and "klq" on the missing dot.
TEST(FileConverterMasks, FilterChoices) {
  EXPECT_TRUE(matchesMasks("a.klq", "*.klq"));
  EXPECT_TRUE(matchesMasks("A.KLQ", "*.klq"));
  EXPECT_FALSE(matchesMasks("a.klql", "*.klq"));
  EXPECT_FALSE(matchesMasks("a.txt", "*.klq"));
  EXPECT_TRUE(matchesMasks("a.txt", "*.txt;*.klq"));
  EXPECT_TRUE(matchesMasks("b.Klq", "*.txt;*.klq"));
  EXPECT_FALSE(matchesMasks("klq", "*.klq"));
}

}  // namespace
}  // namespace klq::converter

namespace klq::converter {
namespace {

TEST(FileConverterSettings, PoweredByFollowsTheMakersKey) {
  struct Case {
    const char* registry;
    bool expected;
  };
  const Case cases[] = {
      {"", false},  // no maker's key: the line is not written
      {"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brightfold\\KLQ_SE]\r\n",
       true},
      {"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brightfold\\KLQ_SE]\r\n"
       "\"WritePoweredBy\"=dword:00000000\r\n",
       false},
      // The value seeded in the tuning key has no effect.
      {"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brightfold\\KLQ_SE\\v01]\r\n"
       "\"WritePoweredBy\"=dword:00000000\r\n",
       true},
  };
  // Each case gets its own folder and registry file, so no key from one case can reach the next.
  for (const auto& c : cases) {
    test::TempDir dir;
    std::string file = dir.write("registry.reg", c.registry);
    Registry registry(file);
    EXPECT_EQ(writePoweredBy(registry), c.expected) << c.registry;
  }
}

}  // namespace
}  // namespace klq::converter
