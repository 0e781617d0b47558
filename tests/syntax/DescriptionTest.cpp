/*
 * Checks how a description is put together from a reference database: its text with the list of
 * numbers, its picture entries and its format links. The tests build small databases in memory
 * through makeDb, whose description lines carry their own index, so an expected text can be read
 * off the references. composeDescription looks up the "_Description" value of a key, follows its
 * line numbers and collects the links of those lines, while the options decide which kinds are
 * gathered. The last test covers the helpers that sort picture entries by source and split lists.
 */
#include "syntax/Description.h"

#include <gtest/gtest.h>

namespace klq::syntax {
namespace {

ReferenceDatabase makeDb(std::vector<std::string> config, std::vector<std::string> links = {}) {
  ReferenceDatabase db;
  db.syntaxValues.assign(std::move(config));
  // Thirteen lines, L0 to L12, each ending in two backslashes; 12 is the last valid reference and
  // 13 the first one out of range.
  for (int i = 0; i < 13; ++i) db.descriptionLines.push_back("L" + std::to_string(i) + "\\\\");
  db.linkLines.assign(std::move(links));
  // The menu is deliberately unsorted, and the number of each item is its position. "[A" starts
  // both "[A]" and "[AB]", which the limit test uses to get two items from one name.
  db.formatMenu = {{"[B] -  {b}", 0}, {"[A] -  {a}", 1}, {"[AB] -  {ab}", 2}, {"[C] -  {c}", 3}};
  return db;
}

TEST(ComposeDescription, TextAndNumbers) {
  struct Case {
    const char* refs;  // nullptr: no "_Description" line
    std::string text;
  } cases[] = {
      {"4;9", "L4\\\\L9\\\\\r\n<Description>: 4; 9."},
      {"4;13", "L4\\\\INFORMATION NOT FOUND, PARAMETER <Trigger3_Description [13]>\r\n<Description>: 4; 13."},
      {"x;4", "INFORMATION NOT FOUND, PARAMETER <Trigger3_Description [x]>L4\\\\\r\n<Description>: 4."},
      {"4;x", "L4\\\\INFORMATION NOT FOUND, PARAMETER <Trigger3_Description [x]>\r\n<Description>: 4; ."},
      {"12;;3", "L12\\\\\r\n<Description>: 12."},   // an empty part ends the list
      {"012", "L12\\\\\r\n<Description>: 012."},
      {" 4", "INFORMATION NOT FOUND, PARAMETER <Trigger3_Description [ 4]>\r\n<Description>: ."},
      {"99999999999", "INFORMATION NOT FOUND, PARAMETER <Trigger3_Description [99999999999]>\r\n<Description>: ."},
      {";4", "\r\n<Description>: ."},
      {nullptr, "\r\n<Description>: ."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> cfg = {"Trigger3=!?FU;"};
    // Without this line the key has no references, which must give the same result as a list that
    // starts with an empty part.
    if (c.refs) cfg.push_back(std::string("Trigger3_Description=") + c.refs);
    ReferenceDatabase db = makeDb(cfg);
    EXPECT_EQ(composeDescription(db, "Trigger3", {}).text, c.text) << (c.refs ? c.refs : "(none)");
  }
}

TEST(ComposeDescription, PicturesFollowTheLinksOfEveryLine) {
  const std::vector<std::string> links = {"4_LinkImages=a.bmp", "12_LinkImages=[LODPCX]h3.lod:x.pcx;c.bmp"};
  DescriptionOptions on;
  ReferenceDatabase db = makeDb({"Trigger3_Description=4;12"}, links);
  // Entries are split at ";" only; the ":" inside the archive entry stays for later.
  EXPECT_EQ(composeDescription(db, "Trigger3", on).imageEntries,
            (std::vector<std::string>{"a.bmp", "[LODPCX]h3.lod:x.pcx", "c.bmp"}));
  // Line 9 has no pictures: "a.bmp;;..." and the split stops at the empty part.
  db = makeDb({"Trigger3_Description=4;9;12"}, links);
  EXPECT_EQ(composeDescription(db, "Trigger3", on).imageEntries, std::vector<std::string>{"a.bmp"});

  // Line 4 without pictures: imageLinks starts with ";" and the split yields nothing.
  db = makeDb({"Trigger3_Description=9;4"}, {"4_LinkImages=a.bmp"});
  EXPECT_EQ(composeDescription(db, "Trigger3", on).imageEntries, std::vector<std::string>{"a.bmp"});

  // The database still yields a.bmp with the default options, so each of the two switches below is
  // shown to empty the list by itself.
  DescriptionOptions off;
  off.illustrating = false;
  EXPECT_TRUE(composeDescription(db, "Trigger3", off).imageEntries.empty());
  DescriptionOptions search;
  search.withPictures = false;
  EXPECT_TRUE(composeDescription(db, "Trigger3", search).imageEntries.empty());
}

TEST(ComposeDescription, FormatLinks) {
  DescriptionOptions on;
  on.formatLinking = true;
  // Lines 4, 9, 12 where 9 has no format links: "[A];;[B];" links only "[A]".
  ReferenceDatabase db = makeDb({"Trigger3_Description=4;9;12"},
                                {"4_LinkFormats=[A]", "12_LinkFormats=[B]"});
  // "[A]" with its closing bracket matches one caption only, since "[AB]" does not start with it.
  EXPECT_EQ(composeDescription(db, "Trigger3", on).formatLinks,
            (std::vector<FormatMenuItem>{{"[A] -  {a}", 1}}));

  // Menu order outside, sorted names inside, duplicates kept, exact letter case.
  db = makeDb({"Format2_3_Description=4"}, {"4_LinkFormats=[B];[A];[B];[c]"});
  EXPECT_EQ(composeDescription(db, "Format2_3", on).formatLinks,
            (std::vector<FormatMenuItem>{{"[B] -  {b}", 0}, {"[B] -  {b}", 0}, {"[A] -  {a}", 1}}));

  DescriptionOptions linkingOff;
  EXPECT_TRUE(composeDescription(db, "Format2_3", linkingOff).formatLinks.empty());
  DescriptionOptions searching = on;
  // A running search suppresses the links even though linking is switched on.
  searching.searchRunning = true;
  EXPECT_TRUE(composeDescription(db, "Format2_3", searching).formatLinks.empty());
}

TEST(ComposeDescription, FormatLinksStopAtTheirLimitWithANote) {
  DescriptionOptions on;
  on.formatLinking = true;
  // "[A" starts two menu captions: 150 names link 300 items; lines 4 and 5 name them.
  std::string names = "[A";
  // Gives 75 names per line, 150 over both lines.
  for (int i = 1; i < 75; ++i) names += ";[A";
  ReferenceDatabase db = makeDb({"Trigger3_Description=4;5"}, {"4_LinkFormats=" + names, "5_LinkFormats=" + names});
  const Description d = composeDescription(db, "Trigger3", on);
  ASSERT_EQ(d.formatLinks.size(), kFormatLinkLimit);
  // The menu is the outer loop, so the 150 matches of "[A]" come before any of "[AB]", and the 100
  // kept items are all the same.
  for (const FormatMenuItem& item : d.formatLinks) EXPECT_EQ(item, (FormatMenuItem{"[A] -  {a}", 1}));
  EXPECT_EQ(d.formatLinksLeftOut, 200u);
  EXPECT_EQ(formatLinksCutNote(d.formatLinksLeftOut), "[... the list is cut here: 200 more format links]");

  // Up to the limit nothing is left out.
  db = makeDb({"Trigger3_Description=4"}, {"4_LinkFormats=" + names.substr(0, 3 * 50 - 1)});
  EXPECT_EQ(composeDescription(db, "Trigger3", on).formatLinks.size(), 100u);
  EXPECT_EQ(composeDescription(db, "Trigger3", on).formatLinksLeftOut, 0u);
}

// A known prefix is removed and sets the source. It counts only in capitals and at the very start;
// otherwise the whole entry, prefix included, is a file of the program.
TEST(ComposeDescription, PictureEntryForms) {
  struct Case {
    const char* entry;
    PictureSource::Type type;
    const char* rest;
  } cases[] = {
      {"[LODPCX]h3.lod:a.pcx", PictureSource::ArchivePcx, "h3.lod:a.pcx"},
      {"[LODDEF]h3.lod:a.def:2", PictureSource::ArchiveDef, "h3.lod:a.def:2"},
      {"[TALVENDIR]\\Data\\x.bmp", PictureSource::GameFile, "\\Data\\x.bmp"},
      {"[lodpcx]h3.lod:a.pcx", PictureSource::ProgramFile, "[lodpcx]h3.lod:a.pcx"},
      {" [LODPCX]a:b", PictureSource::ProgramFile, " [LODPCX]a:b"},
      {"pics\\a.bmp", PictureSource::ProgramFile, "pics\\a.bmp"},
  };
  for (const auto& c : cases) {
    PictureSource s = classifyPicture(c.entry);
    EXPECT_EQ(s.type, c.type) << c.entry;
    EXPECT_EQ(s.rest, c.rest) << c.entry;
  }
  EXPECT_EQ(splitParts("pics.lod:foo.def", ':').size(), 2u);
  // A separator at the end does not produce an empty last part.
  EXPECT_EQ(splitParts("a:b:", ':'), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(splitParts("", ';').empty());
}

}  // namespace
}  // namespace klq::syntax
