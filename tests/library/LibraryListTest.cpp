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
  std::filesystem::create_directory(other);

  // The settings key opens: only an existing PathToLibrary is loaded.
  EXPECT_EQ(startFolder(true, other, program.path()), other);
  EXPECT_EQ(startFolder(true, std::nullopt, program.path()), std::nullopt);
  EXPECT_EQ(startFolder(true, program.file("gone"), program.path()), std::nullopt);
  // No settings key: the program's Library folder, else the program folder.
  EXPECT_EQ(startFolder(false, other, program.path()), program.path());
  std::filesystem::create_directory(lib);
  EXPECT_EQ(startFolder(false, std::nullopt, program.path()), lib);

  EXPECT_EQ(reloadFolder(other), other);
  EXPECT_EQ(reloadFolder(std::nullopt), " ");
}

}  // namespace
