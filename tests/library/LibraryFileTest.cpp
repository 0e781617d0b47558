// Library files: the multi-line encoding, the key rules and the bytes the editor writes.
#include "library/LibraryFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace klq::library;

TEST(LibraryEncoding, MultilineValuesBothWays) {
  struct Case {
    const char* text;     // as the editor holds it
    const char* stored;   // as written
    const char* readBack; // as decoded again
  };
  const Case cases[] = {
      {"a\r\nb", "a\\\\b", "a\r\nb"},
      {"a\nb", "a\\\\b", "a\r\nb"},
      {"a\rb", "ab", "ab"},                          // a lone CR is removed
      {"one \\ slash", "one \\ slash", "one \\ slash"},  // a single backslash survives
      {"two \\\\ slashes", "two \\\\ slashes", "two \r\n slashes"},
      {"three\\\\\\", "three\\\\\\", "three\r\n\\"},  // pairs from the left
      {"\r\n\r\n", "\\\\\\\\", "\r\n\r\n"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(encodeMultiline(c.text), c.stored);
    EXPECT_EQ(decodeMultiline(c.stored), c.readBack);
  }
}

TEST(LibraryEncoding, TextsThatWouldComeBackChangedAreFound) {
  struct Case {
    const char* text;
    int line;  // the first line that would come back changed, 0 for none
  };
  const Case cases[] = {
      {"plain\r\ntext", 0},
      {"one \\ slash\r\n\\ at the start", 0},
      {"ends with one \\", 0},                      // nothing follows it
      {"a\r\nb \\\\ c", 2},                         // two in a row
      {"a\r\nb\r\nc\\\r\nd", 3},                    // a backslash before a line break
      {"a\nb\\\nc", 2},                               // the same with LF alone
      {"x\\\r\r\ny", 1},                             // CRs do not separate them
      {"\\\\", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(unstorableLine(c.text), c.line);
    // Exactly the texts that the file gives back whole pass.
    std::string normal;
    for (const char* p = c.text; *p; ++p)
      if (*p != '\r') normal += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
    EXPECT_EQ(decodeMultiline(encodeMultiline(c.text)) == normal, c.line == 0);
  }
}

TEST(LibraryFileIo, RefusesTextsThatWouldComeBackChanged) {
  klq::test::TempDir dir;
  const std::string path = dir.write("item.klql", "Title=Old\r\n");
  std::string error;
  EXPECT_FALSE(writeLibraryFile(path, "T", "fine\r\nnot \\\\ fine", "S", &error));
  EXPECT_NE(error.find("line 2 of the description"), std::string::npos) << error;
  EXPECT_FALSE(writeLibraryFile(path, "T", "D", "!?FU1;\\\r\n!!VRv1:S0;", &error));
  EXPECT_NE(error.find("line 1 of the script"), std::string::npos) << error;
  EXPECT_EQ(dir.read("item.klql"), "Title=Old\r\n");
}

TEST(LibraryFileParse, AFileWithoutAScriptIsItsOwnScript) {
  // As the editor shows an item: the decoded script, or the whole file without one.
  using Lines = std::vector<std::string>;
  EXPECT_EQ(itemScriptLines("Title=T\r\nScript=a\\\\b\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(itemScriptLines("Title=T\r\nDescription=d\r\n"), (Lines{"Title=T", "Description=d"}));
  EXPECT_EQ(itemScriptLines("Title=T\r\nScript=\r\n\r\n"), (Lines{"Title=T", "Script=", ""}));
  EXPECT_EQ(itemScriptLines(""), Lines{});
}

TEST(LibraryFileBytes, ThreeLinesInOrderEmptyValuesLeftOut) {
  EXPECT_EQ(libraryFileBytes("T=1", "a\r\nb", "!?DY0;\r\n!!PL0;"),
            "Title=T=1\r\nDescription=a\\\\b\r\nScript=!?DY0;\\\\!!PL0;\r\n");
  EXPECT_EQ(libraryFileBytes("T", "d", ""), "Title=T\r\nDescription=d\r\n");
  EXPECT_EQ(libraryFileBytes("", "", "s"), "Script=s\r\n");
  EXPECT_EQ(libraryFileBytes("", "", "\r"), "");  // an encoded script that is empty
  // A line break in the title cannot start a line of its own.
  EXPECT_EQ(libraryFileBytes("a\r\nScript=x\ny", "", ""), "Title=a Script=x y\r\n");
}

TEST(LibraryFileParse, KeysIgnoreCaseFirstLineWinsOtherLinesIgnored) {
  const LibraryFile f = parseLibraryFile(
      "junk line\r\n"
      "TITLE=a = b\r\n"
      "title=second\r\n"
      "Title =not the key\n"
      "description=x\\\\y\r"
      "SCRIPT=!?FU1;\\\\!!VRv1:S0;\r\n");
  EXPECT_EQ(f.title, "a = b");  // only the first "=" separates
  EXPECT_EQ(f.description, "x\\\\y");
  EXPECT_EQ(f.decodedDescription(), "x\r\ny");
  EXPECT_EQ(f.decodedScript(), "!?FU1;\r\n!!VRv1:S0;");

  // A first line with an empty value wins over a later one with a value.
  EXPECT_EQ(parseLibraryFile("Script=\r\nScript=x\r\n").script, "");
  // A plain script with a library name has no values.
  const LibraryFile plain = parseLibraryFile("XJQE \n!?FU1; \r");
  EXPECT_TRUE(plain.title.empty());
  EXPECT_TRUE(plain.script.empty());
}

TEST(LibraryFileParse, WrittenItemsReadBackTheSame) {
  const std::string title = "Gold \xE9t\xE9 = plenty";  // code page bytes pass unchanged
  const std::string description = "first\r\nsecond\r\n\r\nfourth \\ end";
  const std::string script = "XJQE\r\n!?DY0;\r\n!!PL0:A0/250;";
  const LibraryFile f = parseLibraryFile(libraryFileBytes(title, description, script));
  EXPECT_EQ(f.title, title);
  EXPECT_EQ(f.decodedDescription(), description);
  EXPECT_EQ(f.decodedScript(), script);
}

TEST(LibraryFileIo, WritesAtomicallyAndReportsFailures) {
  klq::test::TempDir dir;
  const std::string path = dir.file("item.klql");
  std::string error;
  ASSERT_TRUE(writeLibraryFile(path, "T", "D", "S", &error)) << error;
  EXPECT_EQ(dir.read("item.klql"), "Title=T\r\nDescription=D\r\nScript=S\r\n");
  auto read = readLibraryFile(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, "T");

  EXPECT_FALSE(writeLibraryFile(dir.file("no/such/folder/x.klql"), "T", "D", "S", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(readLibraryFile(dir.file("missing.klql"), &error));
  EXPECT_FALSE(error.empty());

  // A folder that refuses new files keeps the old item whole.
  if (::geteuid() != 0) {
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_FALSE(writeLibraryFile(path, "New", "D", "S", &error));
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(dir.read("item.klql"), "Title=T\r\nDescription=D\r\nScript=S\r\n");
  }
}

}  // namespace
