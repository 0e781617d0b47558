/*
 * Builds a small archive in a temporary game folder and loads pictures from it through entries
 * such as "[LODPCX]archive:member" and "[LODDEF]archive:member:frame". A successful load is
 * checked by its pixel indexes and hint text, a failed one by its exact problem text and an empty
 * bitmap. One archive object serves all loads of a test, so a load must not depend on what the one
 * before it left behind. The last tests cover the entry prefixes and the temporary file name that
 * appears in some problem texts.
 */
#include "BmpView.h"
#include "lod/ArchivePicture.h"
#include "lod/LOD.h"
#include "support/LodFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using klq::lod::ArchivePicture;
using klq::lod::loadArchivePicture;
using klq::lod::TLOD;
using klq::test::BmpView;
using klq::test::TempDir;
using namespace klq::test::lodfix;

namespace {

// A game folder whose Data/pics.lod holds a PCX image, a two-group sprite and a member
// that is neither (plus a damaged deflated one).
struct GameFolder {
  TempDir dir;
  std::string lodPath;
  GameFolder() {
    DefSprite s;
    s.w = 2;
    s.h = 1;
    // The value v is the palette index of the frame's right pixel, so a decoded picture tells
    // which frame it came from: 12 shows up as \x0c and 21 as \x15.
    auto frame = [](int v) { return DefFrame{2, 1, 1, 1, 0, rowTableBody(2, 1, 1, {std::string{'\xe0', char(v)}})}; };
    s.groups = {{frame(11), frame(12)}, {frame(21)}};
    std::string damaged = zlibCompress(std::string(5000, 'q'));
    std::string archive = buildLod({{"view.pcx", pcx8(2, 1, "\x05\x06", testPalette()), true},
                                    {"UNITS.DEF", buildDef(s)},
                                    {"bad.pcx", std::string(5000, 'q'), true},
                                    {"text.txt", "just text"}});
    // Break the deflated stream of bad.pcx.
    const std::uint32_t at = get32(archive, entryField(2, 16));
    // The first two bytes are the zlib header and stay intact. The \xff after them announces a
    // block type that deflate does not define, so unpacking fails while the member can still be
    // found by name.
    archive[at + 2] = '\xff';
    archive[at + 3] = '\xff';
    lodPath = dir.write("Data/pics.lod", archive);
  }
};

}  // namespace

TEST(ArchivePicture, DecodesPcxAndDefEntries) {
  GameFolder g;
  TLOD lod;
  ArchivePicture pcx = loadArchivePicture("[LODPCX]pics.lod:VIEW.PCX", g.dir.path(), lod);
  ASSERT_TRUE(pcx.ok) << pcx.problem;
  EXPECT_EQ(pcx.problem, "");
  // The hint repeats the member name as the entry wrote it, although the archive stores it in
  // lower case.
  EXPECT_EQ(pcx.hint, g.lodPath + "\r\nVIEW.PCX");
  EXPECT_EQ(BmpView(pcx.bmp).indexes(), "\x05\x06");

  ArchivePicture def = loadArchivePicture("[LODDEF]pics.lod:units.def:2", g.dir.path(), lod);
  ASSERT_TRUE(def.ok) << def.problem;
  EXPECT_EQ(def.hint, g.lodPath + "\r\nunits.def\r\n2");
  // Frames count from 1, so 2 is the second frame of the first group, the one built with 12.
  EXPECT_EQ(BmpView(def.bmp).indexes(), std::string("\0\x0c", 2));

  // Frame 0: the first frame of the last group. A trailing ':' adds no part.
  def = loadArchivePicture("[LODDEF]pics.lod:units.def:0:", g.dir.path() + "/", lod);
  ASSERT_TRUE(def.ok) << def.problem;
  EXPECT_EQ(BmpView(def.bmp).indexes(), std::string("\0\x15", 2));

  // The archive's letter case need not match the folder's.
  pcx = loadArchivePicture("[LODPCX]PICS.LOD:view.pcx", g.dir.path(), lod);
  EXPECT_TRUE(pcx.ok) << pcx.problem;
  // The path reported is the file's real name on disk, not the capitals of the entry.
  EXPECT_EQ(pcx.archivePath, g.lodPath);
}

TEST(ArchivePicture, ProblemTexts) {
  GameFolder g;
  TLOD lod;
  const std::string game = g.dir.path();
  // Passing the name in keeps the expected texts independent of TMPDIR.
  const std::string temp = "/tmp/klqsmbmp.bmp";
  // The large frame numbers guard against wrapping: 65537 cut to 16 bits would be the valid frame
  // 1, and the twenty-digit number does not fit into 64 bits. The two "none.lod" texts differ on
  // purpose, since only the LODPCX one ends with a full stop.
  struct Case {
    std::string entry;
    std::string gameDir;
    std::string problem;
  } cases[] = {
      {"[LODDEF]pics.lod:foo.def", game, "Incorrect syntax: \"pics.lod:foo.def\"."},
      {"[LODDEF]pics.lod:units.def:1x", game, "Incorrect syntax: \"pics.lod:units.def:1x\"."},
      {"[LODDEF]pics.lod::units.def:1", game, "Incorrect syntax: \"pics.lod::units.def:1\"."},
      {"[LODPCX]pics.lod:view.pcx:1", game, "Incorrect syntax: \"pics.lod:view.pcx:1\"."},
      {"[LODPCX]pics.lod", game, "Incorrect syntax: \"pics.lod\"."},
      {"[LODPCX]", game, "Incorrect syntax: \"\"."},
      {"[LODPCX]none.lod:view.pcx", game, "Problems at LOD opening. File name \"" + game + "/Data/none.lod\"."},
      {"[LODDEF]none.lod:units.def:1", game, "Problems at LOD opening. File name \"" + game + "/Data/none.lod\""},
      {"[LODPCX]pics.lod:view.pcx", "?", "Problems at LOD opening. File name \"?/Data/pics.lod\"."},
      {"[LODPCX]pics.lod:gone.pcx", game, "Problems at LOD extracting (LOD->FindNumberOfFile(gone.pcx)=-1)."},
      {"[LODPCX]pics.lod:bad.pcx", game, "Problems at LOD extracting (LOD->ExtractSomeFile(2,0,\"\")=false)."},
      {"[LODPCX]pics.lod:text.txt", game, "Path \"" + temp + "\" not found."},
      {"[LODDEF]pics.lod:view.pcx:1", game, "Path \"" + temp + "\" not found."},
      {"[LODDEF]pics.lod:units.def:4", game, "Path \"" + temp + "\" not found."},
      {"[LODDEF]pics.lod:units.def:65537", game, "Path \"" + temp + "\" not found."},
      {"[LODDEF]pics.lod:units.def:99999999999999999999", game, "Path \"" + temp + "\" not found."},
  };
  for (const auto& c : cases) {
    ArchivePicture p = loadArchivePicture(c.entry, c.gameDir, lod, temp);
    EXPECT_FALSE(p.ok) << c.entry;
    EXPECT_TRUE(p.bmp.empty()) << c.entry;
    EXPECT_EQ(p.problem, c.problem) << c.entry;
  }
}

TEST(ArchivePicture, RecognisesOnlyTheExactPrefixes) {
  EXPECT_TRUE(klq::lod::isArchivePictureEntry("[LODPCX]a:b"));
  EXPECT_TRUE(klq::lod::isArchivePictureEntry("[LODDEF]a:b:1"));
  EXPECT_FALSE(klq::lod::isArchivePictureEntry("[lodpcx]a:b"));
  EXPECT_FALSE(klq::lod::isArchivePictureEntry(" [LODPCX]a:b"));
  EXPECT_FALSE(klq::lod::isArchivePictureEntry("[TALVENDIR]\\x.bmp"));
}

TEST(ArchivePicture, TemporaryNameFollowsTmpdir) {
  const char* old = std::getenv("TMPDIR");
  // The value is copied because setenv() may invalidate the pointer that getenv() returned.
  std::string saved = old ? old : "";
  setenv("TMPDIR", "/some/where/", 1);
  EXPECT_EQ(klq::lod::archivePictureTempName(), "/some/where/klqsmbmp.bmp");
  unsetenv("TMPDIR");
  EXPECT_EQ(klq::lod::archivePictureTempName(), "/tmp/klqsmbmp.bmp");
  // If TMPDIR was not set at the start, the unsetenv() above has already restored that state.
  if (old) setenv("TMPDIR", saved.c_str(), 1);
}
