/*
 * Checks how IniFile parses, edits and writes back INI text. A table of small texts drives the
 * lookups, and single tests cover listings, typed reads, writes, removals and saving. Text mostly
 * enters through fromBytes and leaves through toBytes, so exact bytes can be compared without a
 * disk; a temporary folder serves the tests where paths and saving matter. Section and key names
 * match without regard to letter case.
 */
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "support/TempDir.h"

using klq::IniFile;

namespace {

struct ReadCase {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  // nullopt means the key is absent, which is a different result from an empty string.
  std::optional<std::string> expected;
};

class IniRead : public testing::TestWithParam<ReadCase> {};

// Asks twice: value tells absent from empty, while readString turns only the absent one into
// "DEF". For "k=" both give an empty string.
TEST_P(IniRead, FindsValue) {
  const ReadCase& c = GetParam();
  IniFile ini = IniFile::fromBytes(c.text);
  EXPECT_EQ(ini.value(c.section, c.key), c.expected) << c.text;
  EXPECT_EQ(ini.readString(c.section, c.key, "DEF"), c.expected.value_or("DEF"));
}

// Blanks are trimmed first, then at most one matching pair of quotes, so ""v"" keeps its inner
// pair. The split is at the first equals sign: k=a=b gives a=b. A repeated section is searched
// too, so j is found under [a] although the earlier [A] lacks it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
        ReadCase{"section_case", "[ToolBar1]\r\nHint5=x\r\n", "toolbar1", "hint5", "x"},
        ReadCase{"blanks_trimmed", "[A]\r\n  k \t=  v w \t\r\n", "A", "k", "v w"},
        ReadCase{"double_quotes", "[A]\nk=\" v \"\n", "A", "k", " v "},
        ReadCase{"single_quotes", "[A]\nk='v'\n", "A", "k", "v"},
        ReadCase{"one_pair_only", "[A]\nk=\"\"v\"\"\n", "A", "k", "\"v\""},
        ReadCase{"mismatched_quotes_kept", "[A]\nk=\"v'\n", "A", "k", "\"v'"},
        ReadCase{"lone_quote_kept", "[A]\nk=\"\n", "A", "k", "\""},
        ReadCase{"first_equals_splits", "[A]\nk=a=b\n", "A", "k", "a=b"},
        ReadCase{"empty_value_is_value", "[A]\nk=\n", "A", "k", ""},
        ReadCase{"empty_quotes", "[A]\nk=''\n", "A", "k", ""},
        ReadCase{"missing_key", "[A]\nk=v\n", "A", "x", std::nullopt},
        ReadCase{"missing_section", "[A]\nk=v\n", "B", "k", std::nullopt},
        ReadCase{"key_of_other_section", "[A]\nk=v\n[B]\nj=w\n", "B", "k", std::nullopt},
        ReadCase{"duplicate_key_first", "[A]\nk=1\nK=2\n", "A", "k", "1"},
        ReadCase{"duplicate_section_searched", "[A]\nk=1\n[B]\n[a]\nj=2\n", "A", "j", "2"},
        ReadCase{"comment_not_key", "[A]\n;k=v\n", "A", ";k", std::nullopt},
        ReadCase{"line_without_equals", "[A]\nkv\nk=v\n", "A", "kv", std::nullopt},
        ReadCase{"before_first_head", "k=v\n[A]\n", "A", "k", std::nullopt},
        ReadCase{"head_with_blanks", "  [ A ]  \nk=v\n", "A", "k", "v"},
        ReadCase{"lone_cr_lines", "[A]\rk=v\r", "A", "k", "v"},
        ReadCase{"high_bytes_unchanged", "[A]\nk=\xe9\xff\n", "A", "k", "\xe9\xff"},
        ReadCase{"utf8_mark_before_head", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "v"},
        ReadCase{"empty_file", "", "A", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, MissingOrUnreadableFileReadsEmpty) {
  klq::test::TempDir dir;
  // An absent file, a folder, and a file inside an absent folder must all read as empty, with no
  // exception.
  for (const std::string& path : {dir.file("absent.ini"), dir.path(), dir.file("a/b.ini")}) {
    IniFile ini(path);
    EXPECT_TRUE(ini.sections().empty()) << path;
    EXPECT_EQ(ini.readString("A", "k", "d"), "d");
  }
}

TEST(IniFile, ListsSectionsKeysAndLinesInFileOrder) {
  IniFile ini = IniFile::fromBytes(
      "[Advices]\r\nz=Third? no, first\r\n; note\r\n\r\na=second\r\nZ=dup\r\n"
      "[Other]\r\n[ADVICES]\r\nm=last\r\n");
  // The second [ADVICES] joins the first one and the first spelling is kept.
  EXPECT_EQ(ini.sections(), (std::vector<std::string>{"Advices", "Other"}));
  // keys drops the repeated Z, while entries below keeps it with its own spelling and value.
  EXPECT_EQ(ini.keys("advices"), (std::vector<std::string>{"z", "a", "m"}));
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(ini.entries("Advices"),
            (std::vector<P>{{"z", "Third? no, first"}, {"a", "second"}, {"Z", "dup"}, {"m", "last"}}));
  // Comment lines stay in this listing but the blank line is dropped.
  EXPECT_EQ(ini.sectionLines("Advices"),
            (std::vector<std::string>{"z=Third? no, first", "; note", "a=second", "Z=dup", "m=last"}));
  EXPECT_TRUE(ini.keys("none").empty());
}

TEST(IniFile, ReadsNumbersAndBooleans) {
  IniFile ini = IniFile::fromBytes("[A]\nn=-12\nb0=0\nb1=7\nbad=12x\nempty=\n");
  EXPECT_EQ(ini.readInt("A", "n", 5), -12);
  // A number must fill the whole value: 12x is not read as 12 but gives the default.
  EXPECT_EQ(ini.readInt("A", "bad", 5), 5);
  EXPECT_EQ(ini.readInt("A", "empty", 5), 5);
  EXPECT_FALSE(ini.readBool("A", "b0", true));
  EXPECT_TRUE(ini.readBool("A", "b1", false));
  EXPECT_TRUE(ini.readBool("A", "bad", true));
}

TEST(IniFile, WritesReplaceFirstOccurrenceAndKeepOtherLines) {
  IniFile ini = IniFile::fromBytes("; head comment\r\n[A]\r\nK=1\r\nk=2\r\n\r\n[B]\r\nx=y\r\n");
  // Only the first match, K=1, takes the new value and it keeps its own spelling; the later k=2
  // stays as it was.
  ASSERT_TRUE(ini.writeString("a", "k", "new"));
  ASSERT_TRUE(ini.writeString("A", "added", "v"));
  ASSERT_TRUE(ini.writeInt("C", "n", 42));
  // The added key goes after the last filled line of [A], before the blank line that parts it from
  // [B]. A new section goes to the end behind a blank line.
  EXPECT_EQ(ini.toBytes(),
            "; head comment\r\n[A]\r\nK=new\r\nk=2\r\nadded=v\r\n\r\n[B]\r\nx=y\r\n"
            "\r\n[C]\r\nn=42\r\n");
  EXPECT_EQ(ini.readInt("c", "N", 0), 42);
}

// Reading trims blanks and one pair of quotes, so the writer has to protect values that begin or
// end with them.
TEST(IniFile, WrittenValuesReadBackUnchanged) {
  for (std::string v : {"", " lead", "trail ", "\"q\"", "'q'", "\"", "a=b", "\xe9"}) {
    IniFile ini;
    ASSERT_TRUE(ini.writeString("S", "k", v));
    EXPECT_EQ(IniFile::fromBytes(ini.toBytes()).value("S", "k"), v) << ini.toBytes();
  }
}

TEST(IniFile, KeepsByteOrderMarkWhenWriting) {
  IniFile ini = IniFile::fromBytes("\xEF\xBB\xBF[A]\r\nk=v\r\n");
  ini.writeString("A", "j", "w");
  EXPECT_EQ(ini.toBytes(), "\xEF\xBB\xBF[A]\r\nk=v\r\nj=w\r\n");
}

// A refused write must leave both the bytes and the modified flag alone. Each input would read
// back as something else: an extra line, a split key, a comment, or a cut section head.
TEST(IniFile, RefusesWritesThatWouldBreakTheFile) {
  IniFile ini = IniFile::fromBytes("[A]\r\nk=v\r\n");
  const std::string before = ini.toBytes();
  EXPECT_FALSE(ini.writeString("A", "k", "two\r\n[B]\r\nx=1"));
  EXPECT_FALSE(ini.writeString("A", "k=x", "v"));
  EXPECT_FALSE(ini.writeString("A", "", "v"));
  EXPECT_FALSE(ini.writeString("A", ";c", "v"));
  EXPECT_FALSE(ini.writeString("A]x", "k", "v"));
  EXPECT_FALSE(ini.writeString("A\nB", "k", "v"));
  EXPECT_EQ(ini.toBytes(), before);
  EXPECT_FALSE(ini.modified());
}

TEST(IniFile, EraseSectionAndDeleteKey) {
  IniFile ini = IniFile::fromBytes("[A]\nk=1\nK=2\nj=3\n[B]\nx=1\n[a]\nk=4\n");
  // Deletes K=2 and the k=4 under the later [a] as well; removing just the first would let a
  // duplicate show through.
  EXPECT_TRUE(ini.deleteKey("A", "k"));
  EXPECT_FALSE(ini.valueExists("A", "k"));
  EXPECT_EQ(ini.readString("A", "j", ""), "3");
  EXPECT_FALSE(ini.deleteKey("A", "k"));
  EXPECT_TRUE(ini.eraseSection("a"));
  EXPECT_FALSE(ini.sectionExists("A"));
  // Lines end in CRLF on output even though the input used bare LF.
  EXPECT_EQ(ini.toBytes(), "[B]\r\nx=1\r\n");
  EXPECT_FALSE(ini.eraseSection("A"));
}

TEST(IniFile, SavesAtomicallyAndReportsFailure) {
  klq::test::TempDir dir;
  IniFile ini(dir.file("Bookmarks.ini"));
  ini.writeString("file", "1", "10");
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(dir.read("Bookmarks.ini"), "[file]\r\n1=10\r\n");
  EXPECT_EQ(IniFile(dir.file("Bookmarks.ini")).readInt("FILE", "1", 0), 10);

  dir.write("plain", "x");
  ini.setPath(dir.file("plain/Bookmarks.ini"));  // parent is a file
  std::string error;
  EXPECT_FALSE(ini.save(&error));
  EXPECT_FALSE(error.empty());
  // The failed save must not have touched the file that stands in the way.
  EXPECT_EQ(dir.read("plain"), "x");

  IniFile noPath;
  EXPECT_FALSE(noPath.save(&error));
}

}  // namespace
