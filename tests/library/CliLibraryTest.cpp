// klq library: list, show and write, run as a user runs them.
#include "support/RunKlq.h"
#include "support/TempDir.h"
#include "library/LibraryFile.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace {

using klq::test::runKlq;

class KlqLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!klq::test::klqBuilt()) GTEST_SKIP() << "klq is not built";
  }
  // Each run gets a settings folder of its own, so the user's code page does not count.
  klq::test::KlqResult run(const std::vector<std::string>& args) {
    return runKlq(args, {{}, {{"XDG_CONFIG_HOME", config.path()}}});
  }
  klq::test::TempDir dir;
  klq::test::TempDir config;
};

TEST_F(KlqLibrary, ListShowsFileAndShownNameInListOrder) {
  dir.write("lib/b.klql", "Title=Tab\there \\ too\r\n");
  dir.write("lib/A.KLQL", "Script=x\r\n");
  dir.write("lib/.hidden.klql", "Title=no\r\n");
  const auto r = run({"library", "list", dir.file("lib")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "A.KLQL\tA.KLQL\nb.klql\tTab\\there \\\\ too\n");
  EXPECT_EQ(run({"library", "list", dir.file("missing")}).code, 2);
}

TEST_F(KlqLibrary, ShowDecodesTheValues) {
  const std::string item = dir.write("i.klql", "title=T\r\nDescription=a\\\\b\\c\r\nOther=1\r\n");
  const auto r = run({"library", "show", item});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Title\tT\nDescription\ta\\r\\nb\\\\c\nScript\t\n");
  EXPECT_EQ(run({"library", "show", dir.file("missing.klql")}).code, 2);
}

TEST_F(KlqLibrary, WriteSavesAsTheEditorDoes) {
  const std::string description = dir.write("d.txt", "first\r\nsecond\n");
  const std::string script = dir.write("s.klq", "XJQE \n!?FU1; \\ two\r");
  const std::string item = dir.file("out.klql");
  auto r = run({"library", "write", item, "--title", "Caf\xC3\xA9 = bar", "--description-file",
                description, "--script-file", script});
  EXPECT_EQ(r.code, 0) << r.err;
  // The title in the code page (windows-1252), the texts encoded, no final break kept.
  EXPECT_EQ(dir.read("out.klql"),
            "Title=Caf\xE9 = bar\r\nDescription=first\\\\second\r\nScript=XJQE \\\\!?FU1; \\ two\r\n");

  // Only a title: no other lines.
  r = run({"library", "write", item, "--title", "Only"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(dir.read("out.klql"), "Title=Only\r\n");
}

TEST_F(KlqLibrary, WriteTakesEveryKindOfLineEndAsTheEditorDoes) {
  // What the editor would store: the file's lines joined by CR LF, no break after the last.
  // (Two backslashes in a row are refused; single ones are kept.)
  for (const std::string text : {"", "\n", "\r", "\r\n", "a\r\rb", "a\r\n\r\n", "\n\nx\r", "x\\y\r\n\\"}) {
    const std::string file = dir.write("t.txt", text);
    std::string editorText = klq::joinLinesCrLf(klq::splitLines(text));
    if (!editorText.empty()) editorText.resize(editorText.size() - 2);
    const auto r = run({"library", "write", dir.file("t.klql"), "--title", "T", "--description-file", file,
                        "--script-file", file});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(dir.read("t.klql"), klq::library::libraryFileBytes("T", editorText, editorText)) << text;
  }
}

TEST_F(KlqLibrary, ShowDecodesLargeValuesWhole) {
  // Pairs of backslashes at and around the points where the output is cut into blocks.
  std::string value, shown;
  for (int i = 0; i < 3; ++i) {
    value += std::string(65535, 'a') + "\\\\\\" + std::string(10, 'b') + "\t";
    shown += std::string(65535, 'a') + "\\r\\n\\\\" + std::string(10, 'b') + "\\t";
  }
  const std::string item = dir.write("big.klql", "Title=T\r\nScript=" + value + "\r\n");
  const auto r = run({"library", "show", item});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Title\tT\nDescription\t\nScript\t" + shown + "\n");
}

TEST_F(KlqLibrary, WriteRefusesWhatItCannotStoreAndKeepsTheFile) {
  const std::string item = dir.write("keep.klql", "Title=Old\r\n");
  // A character outside windows-1252.
  auto r = run({"library", "write", item, "--title", "\xE2\x82\xAC ok \xE4\xB8\xAD"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("code page"), std::string::npos) << r.err;
  EXPECT_EQ(run({"library", "write", item, "--title", "x", "--script-file", dir.file("none")}).code, 2);
  // Two backslashes in a row would be read back as a line break.
  r = run({"library", "write", item, "--title", "x", "--script-file", dir.write("bs.klq", "a\r\nb \\\\ c\r\n")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("line 2 of the script"), std::string::npos) << r.err;
  EXPECT_EQ(run({"library", "write", item}).code, 2);                 // no title
  EXPECT_EQ(run({"library", "write", item, "--title"}).code, 2);      // no value
  EXPECT_EQ(run({"library", "write", dir.file("no/dir/x.klql"), "--title", "x"}).code, 2);
  EXPECT_EQ(dir.read("keep.klql"), "Title=Old\r\n");
  EXPECT_EQ(run({"library"}).code, 2);
  EXPECT_EQ(run({"library", "frobnicate"}).code, 2);
}

}  // namespace
