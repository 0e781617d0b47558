// The library folder listing, the list and the folder rules.
#include "library/LibraryList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace klq::library;

TEST(LibraryListing, OrderFoldsCapitalsThenPlainBytes) {
  klq::test::TempDir dir;
  // '_' sorts before letters once capitals are lower-cased; "B" and "b" tie on the
  // folded bytes and the capital (smaller byte) comes first.
  for (const char* name : {"b.klql", "B.KLQL", "_x.klql", "a.KLQL", "Zed.Klql", "a1.klql"})
    dir.write(name, "Title=t\r\n");
  std::vector<std::string> expected = {"_x.klql", "a.KLQL", "a1.klql", "B.KLQL", "b.klql", "Zed.Klql"};
  EXPECT_EQ(listLibraryFiles(dir.path()), expected);
}

TEST(LibraryListing, SkipsHiddenFoldersAndOtherExtensions) {
  klq::test::TempDir dir;
  dir.write("item.klql", "");
  dir.write(".hidden.klql", "");
  dir.write(".item.klql.AbC123", "");  // an atomic write's temporary file
  dir.write("script.klq", "");
  dir.write("notes.klql.txt", "");
  dir.write(".klql", "");
  std::filesystem::create_directory(dir.file("folder.klql"));
  std::filesystem::create_symlink(dir.file("gone.klql"), dir.file("broken.klql"));
  std::filesystem::create_symlink(dir.file("item.klql"), dir.file("link.klql"));
  EXPECT_EQ(listLibraryFiles(dir.path()), (std::vector<std::string>{"item.klql", "link.klql"}));
  EXPECT_TRUE(listLibraryFiles(dir.file("missing")).empty());
  EXPECT_TRUE(listLibraryFiles(" ").empty());
  EXPECT_TRUE(listLibraryFiles("").empty());
}

TEST(LibraryList, ShownNamesAreTitlesOrFileNames) {
  klq::test::TempDir dir;
  dir.write("b.klql", "Title=Zeta\r\nScript=x\r\n");
  dir.write("a.KLQL", "Description=no title\r\n");
  dir.write("c.klql", "Title=\r\n");
  LibraryList list;
  std::vector<std::pair<size_t, size_t>> progress;
  list.load(dir.path(), [&](size_t i, size_t n) { progress.emplace_back(i, n); });
  ASSERT_EQ(list.size(), 3u);
  // Listing order, not the order of the titles.
  EXPECT_EQ(list.at(0).shownName, "a.KLQL");
  EXPECT_EQ(list.at(1).shownName, "Zeta");
  EXPECT_EQ(list.at(2).shownName, "c.klql");
  EXPECT_EQ(list.at(1).path, dir.path() + "/b.klql");
  EXPECT_EQ(progress.size(), 3u);

  list.setShownName(1, "");
  EXPECT_EQ(list.at(1).shownName, "");
  list.load(dir.file("missing"));
  EXPECT_TRUE(list.empty());
}

TEST(LibraryFolders, StartAndReloadRules) {
  klq::test::TempDir program;
  const std::string lib = program.file("Library");
  const std::string other = program.file("Mine");
  const std::string user = program.file("user/Library");
  std::filesystem::create_directory(other);

  // The settings key opens: an existing PathToLibrary, nothing for one that names no
  // folder, the user's library when none is set.
  EXPECT_EQ(startFolder(true, other, program.path(), user), other);
  EXPECT_EQ(startFolder(true, program.file("gone"), program.path(), user), std::nullopt);
  EXPECT_EQ(startFolder(true, std::nullopt, program.path(), user), user);
  EXPECT_EQ(startFolder(true, "", program.path(), user), user);
  // No settings key: the user's library when it exists, else the program's Library
  // folder, else the program folder.
  EXPECT_EQ(startFolder(false, other, program.path(), user), program.path());
  std::filesystem::create_directory(lib);
  EXPECT_EQ(startFolder(false, std::nullopt, program.path(), user), lib);
  std::filesystem::create_directories(user);
  EXPECT_EQ(startFolder(false, std::nullopt, program.path(), user), user);

  EXPECT_EQ(reloadFolder(other, user), other);
  EXPECT_EQ(reloadFolder(std::nullopt, user), user);
  EXPECT_EQ(reloadFolder("", user), user);
}

TEST(LibraryFolders, TheUserLibraryIsSeededFromTheProgramOnce) {
  klq::test::TempDir dir;
  dir.write("prog/Library/a.klql", "Title=A\r\n");
  dir.write("prog/Library/b.KLQL", "Title=B\r\n");
  const std::string data = dir.file("data/klq-se");

  const std::string user = userLibraryFolder(dir.file("prog"), data);
  EXPECT_EQ(user, data + "/Library");
  EXPECT_EQ(listLibraryFiles(user), (std::vector<std::string>{"a.klql", "b.KLQL"}));
  EXPECT_EQ(dir.read("data/klq-se/Library/a.klql"), "Title=A\r\n");

  // What the user did with it stays: a deleted item does not come back, an edit stays.
  std::filesystem::remove(user + "/a.klql");
  dir.write("data/klq-se/Library/b.KLQL", "Title=Mine\r\n");
  EXPECT_EQ(userLibraryFolder(dir.file("prog"), data), user);
  EXPECT_EQ(listLibraryFiles(user), (std::vector<std::string>{"b.KLQL"}));
  EXPECT_EQ(dir.read("data/klq-se/Library/b.KLQL"), "Title=Mine\r\n");

  // A writable program folder keeps its own library, made when missing.
  EXPECT_EQ(userLibraryFolder(dir.file("prog2"), dir.file("prog2")), dir.file("prog2/Library"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("prog2/Library")));
}

}  // namespace
