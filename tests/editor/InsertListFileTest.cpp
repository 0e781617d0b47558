/*
 * Reads and writes the insert list as two INI sections, where an item and its caption share a
 * number. Reading counts up from 0 and ends at the first number that has neither, so writing has
 * to number the entries without gaps. A write that is refused leaves the file as it was.
 */
#include "editor/InsertListFile.h"

#include <gtest/gtest.h>

#include "platform/Files.h"
#include "support/TempDir.h"

namespace {

TEST(InsertListFile, ReadingStopsAtFirstNumberWithNeitherValue) {
  klq::test::TempDir dir;
  const std::string path = dir.path() + "/InsList.INI";
  // Number 1 has only a caption and is kept; number 2 is absent from both sections, which hides
  // number 3.
  ASSERT_TRUE(klq::writeFileAtomic(path,
                                   "[Items]\r\n0=one\r\n1=\r\n3=three\r\n"
                                   "[Captions]\r\n0=One\r\n1=Only caption\r\n3=Three\r\n"));
  const std::vector<klq::InsertListEntry> expected{{"one", "One"}, {"", "Only caption"}};
  EXPECT_EQ(klq::readInsertListFile(path), expected);
}

TEST(InsertListFile, WriteReplacesBothSectionsAndReadsBack) {
  klq::test::TempDir dir;
  const std::string path = dir.path() + "/InsList.INI";
  // The old list is longer than the new one, so a leftover "2=c" would come back as a third entry.
  // The comment line outside the sections has to survive.
  ASSERT_TRUE(klq::writeFileAtomic(path, "; mine\r\n[Items]\r\n0=a\r\n1=b\r\n2=c\r\n[Captions]\r\n0=A\r\n"));
  // The text contains an equals sign itself, so a line must be split at its first one only.
  const std::vector<klq::InsertListEntry> entries{{"x = 1", "X"}, {"[_LINE#_]", "Line number"}};
  ASSERT_TRUE(klq::writeInsertListFile(path, entries));
  EXPECT_EQ(klq::readInsertListFile(path), entries);
  const std::string bytes = klq::readFile(path).value_or("");
  EXPECT_EQ(bytes.find("2=c"), std::string::npos);
  EXPECT_NE(bytes.find("; mine"), std::string::npos);
}

TEST(InsertListFile, AnEmptyEntryIsLeftOutAndTheRestKept) {
  klq::test::TempDir dir;
  const std::string path = dir.path() + "/InsList.INI";
  using E = klq::InsertListEntry;
  // The empty entry cannot be written as a number without values, because reading would stop there
  // and lose "c" and "D". The later entries move up by one instead.
  ASSERT_TRUE(klq::writeInsertListFile(path, {{"a", "A"}, {"", ""}, {"c", ""}, {"", "D"}}));
  EXPECT_EQ(klq::readInsertListFile(path), (std::vector<E>{{"a", "A"}, {"c", ""}, {"", "D"}}));
}

TEST(InsertListFile, LineBreakInAnEntryIsRefusedAndFileKept) {
  klq::test::TempDir dir;
  const std::string path = dir.path() + "/InsList.INI";
  ASSERT_TRUE(klq::writeFileAtomic(path, "[Items]\r\n0=a\r\n"));
  std::string error;
  // Written as it is, the break would put "b" on a line of its own and damage the section.
  EXPECT_FALSE(klq::writeInsertListFile(path, {{"a\nb", "c"}}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(klq::readInsertListFile(path), (std::vector<klq::InsertListEntry>{{"a", ""}}));
}

}  // namespace
