#include "lod/LOD.h"
#include "platform/Files.h"
#include "support/LodFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

using klq::lod::TLOD;
using namespace klq::test::lodfix;
using klq::test::TempDir;

namespace {

std::string pattern(std::size_t n, unsigned seed = 7) {
  std::string s(n, '\0');
  unsigned v = seed;
  for (auto& c : s) {
    v = v * 1103515245u + 12345u;
    c = static_cast<char>(v >> 16);
  }
  return s;
}

void patch32(std::string& bytes, std::size_t pos, std::uint32_t v) {
  std::string b;
  put32(b, v);
  bytes.replace(pos, 4, b);
}

struct Opened {
  TempDir dir;
  TLOD lod;
  explicit Opened(const std::string& archive) {
    lod.LODFileName = dir.write("a.lod", archive);
    EXPECT_TRUE(lod.OpenLOD());
  }
};

}  // namespace

TEST(LodReader, FindsNamesIgnoringAsciiCaseWithinTheFirstTwelveCharacters) {
  Opened a(buildLod({{"ADVMAP.PCX", "a"},
                     {"Twelve45.def", "b"},            // exactly 12 characters
                     {"LONGERNAME12345", "c"},         // 15 characters before its NUL
                     {"caf\xe9.pcx", "d"},             // a byte outside ASCII
                     {"dup.pcx", "e"},
                     {"DUP.PCX", "f"}}));
  struct Case {
    const char* sought;
    int index;
  } cases[] = {
      {"advmap.pcx", 0}, {"AdvMap.Pcx", 0},     {"TWELVE45.DEF", 1}, {"LONGERNAME12", 2},
      {"LONGERNAME12345", -1},                    // longer than 12 never matches
      {"caf\xe9.pcx", 3}, {"CAF\xc9.PCX", -1},   // only a to z fold
      {"dup.pcx", 4},                             // the first equal entry wins
      {"advmap", -1},     {"", -1},               {"nothere.def", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(a.lod.FindNumberOfFile(c.sought), c.index) << c.sought;
}

TEST(LodReader, OnlyTheFirstNEntriesCount) {
  // Three members in the directory, but the header declares two.
  Opened a(buildLod({{"one.pcx", "1"}, {"two.pcx", "2"}, {"three.pcx", "3"}}, 2));
  EXPECT_EQ(a.lod.FindNumberOfFile("two.pcx"), 1);
  EXPECT_EQ(a.lod.FindNumberOfFile("three.pcx"), -1);
  EXPECT_FALSE(a.lod.ExtractSomeFile(2, 0, ""));
  EXPECT_TRUE(a.lod.ExtractSomeFile(1, 0, ""));
}

TEST(LodReader, EntryCountOutsideTheDirectoryStaysInsideIt) {
  std::string archive = buildLod({{"first.pcx", "1"}});
  // A name in the very last slot.
  archive.replace(entryField(9999, 0), 8, "last.pcx");
  for (std::int32_t n : {20000, 0x7fffffff}) {
    patch32(archive, 8, static_cast<std::uint32_t>(n));
    Opened a(archive);
    EXPECT_EQ(a.lod.usableEntries(), 10000);
    EXPECT_EQ(a.lod.FindNumberOfFile("last.pcx"), 9999);
    EXPECT_EQ(a.lod.FindNumberOfFile("missing"), -1);
    EXPECT_FALSE(a.lod.ExtractSomeFile(10000, 0, ""));
    EXPECT_FALSE(a.lod.ExtractSomeFile(65535, 0, ""));
  }
  patch32(archive, 8, static_cast<std::uint32_t>(-5));
  Opened b(archive);
  EXPECT_EQ(b.lod.FindNumberOfFile("first.pcx"), -1);
  EXPECT_FALSE(b.lod.ExtractSomeFile(0, 0, ""));
}

TEST(LodReader, OpenFailsOnMissingShortOrFolderPaths) {
  TempDir dir;
  TLOD lod;
  std::string good = buildLod({{"x.pcx", "x"}});
  lod.LODFileName = dir.write("good.lod", good);
  ASSERT_TRUE(lod.OpenLOD());
  ASSERT_EQ(lod.FindNumberOfFile("x.pcx"), 0);

  const std::string paths[] = {
      dir.file("missing.lod"),
      dir.write("short.lod", good.substr(0, TLOD::kMinArchiveSize - 1)),
      dir.path(),  // a folder
  };
  for (const auto& p : paths) {
    lod.LODFileName = p;
    EXPECT_FALSE(lod.OpenLOD()) << p;
    // A failed open leaves nothing to find from the archive read before.
    EXPECT_EQ(lod.FindNumberOfFile("x.pcx"), -1) << p;
  }
  // Exactly header and directory, no members: readable.
  lod.LODFileName = dir.write("bare.lod", good.substr(0, TLOD::kMinArchiveSize));
  EXPECT_TRUE(lod.OpenLOD());
}

TEST(LodReader, ExtractsStoredAndDeflatedMembersByteForByte) {
  const std::string stored = pattern(5000, 1);
  const std::string packed = pattern(3000, 2) + std::string(4000, 'z');
  const std::string big = pattern(2500000, 3);  // more than the initial member buffer
  Opened a(buildLod({{"s.bin", stored}, {"p.bin", packed, true}, {"big.bin", big, true}, {"empty", ""}}));
  a.lod.setReadPos(17);

  ASSERT_TRUE(a.lod.ExtractSomeFile(0, 0, ""));
  EXPECT_EQ(a.lod.DataSize(), stored.size());
  EXPECT_EQ(a.lod.member(), stored);
  EXPECT_EQ(a.lod.ReadPos(), 17);  // extraction leaves the read position alone

  ASSERT_TRUE(a.lod.ExtractSomeFile(1, 0, ""));
  EXPECT_EQ(a.lod.member(), packed);

  ASSERT_TRUE(a.lod.ExtractSomeFile(2, 0, ""));
  EXPECT_EQ(a.lod.DataSize(), big.size());
  EXPECT_TRUE(a.lod.member() == big);

  ASSERT_TRUE(a.lod.ExtractSomeFile(3, 0, ""));
  EXPECT_EQ(a.lod.DataSize(), 0u);
}

TEST(LodReader, DamagedMembersFailAndLeaveNoMember) {
  // Text compresses into coded blocks, where changed bytes break the stream.
  std::string data;
  for (int i = 0; data.size() < 20000; ++i) data += "line " + std::to_string(i * 7919 % 1000) + " of the member\n";
  data.resize(20000);
  const std::string good = buildLod({{"s.bin", data}, {"p.bin", data, true}});
  const std::uint32_t packedAt = get32(good, entryField(1, 16));
  const std::uint32_t packedLen = get32(good, entryField(1, 28));

  struct Case {
    const char* what;
    std::string archive;
    std::uint16_t index;
  };
  std::vector<Case> cases;
  {
    std::string a = good;  // bytes in the middle of the stream changed
    for (std::uint32_t i = 40; i < 80; ++i) a[packedAt + i] = static_cast<char>(a[packedAt + i] ^ 0x5a);
    cases.push_back({"damaged stream", a, 1});
  }
  {
    std::string a = good;  // the stream ends before Size bytes
    patch32(a, entryField(1, 20), 20001);
    cases.push_back({"stream shorter than Size", a, 1});
  }
  {
    std::string a = good.substr(0, packedAt + packedLen / 2);  // archive cut inside the stream
    cases.push_back({"archive ends inside the stream", a, 1});
  }
  {
    std::string a = good;  // not a zlib stream at all
    a[packedAt] = 0x11;
    cases.push_back({"bad zlib header", a, 1});
  }
  {
    std::string a = good;  // a stored member reaching past the end of the file
    patch32(a, entryField(0, 20), static_cast<std::uint32_t>(a.size()));
    cases.push_back({"stored past the end", a, 0});
  }
  {
    std::string a = good;  // an offset far beyond the file
    patch32(a, entryField(0, 16), 0xfffffff0u);
    cases.push_back({"offset beyond the file", a, 0});
  }
  {
    std::string a = good;  // a size beyond any sane member
    patch32(a, entryField(0, 20), TLOD::kMaxMemberSize + 1);
    cases.push_back({"size too large", a, 0});
  }
  for (const auto& c : cases) {
    Opened o(c.archive);
    // Whatever member was there before, a failed extraction leaves none.
    ASSERT_TRUE(o.lod.loadMember("previous"));
    EXPECT_FALSE(o.lod.ExtractSomeFile(c.index, 0, "")) << c.what;
    EXPECT_EQ(o.lod.DataSize(), 0u) << c.what;
  }
}

TEST(LodReader, ModeOneWritesTheMemberReplacingAnOlderFile) {
  const std::string data = pattern(3333, 5);
  Opened a(buildLod({{"p.bin", data, true}}));
  const std::string out = a.dir.write("out.bin", std::string(10000, 'o'));
  ASSERT_TRUE(a.lod.ExtractSomeFile(0, 1, out));
  EXPECT_EQ(a.dir.read("out.bin"), data);

  // Mode 0 and other modes write nothing.
  const std::string untouched = a.dir.file("none.bin");
  ASSERT_TRUE(a.lod.ExtractSomeFile(0, 0, untouched));
  ASSERT_TRUE(a.lod.ExtractSomeFile(0, 2, untouched));
  EXPECT_FALSE(klq::pathExists(untouched));

  // An output under a regular file cannot be created: false.
  EXPECT_FALSE(a.lod.ExtractSomeFile(0, 1, out + "/sub.bin"));
  EXPECT_EQ(a.dir.read("out.bin"), data);
}

TEST(LodReader, ReadDataStaysInsideTheMember) {
  TLOD lod;
  ASSERT_TRUE(lod.loadMember("ABCDEFGH"));
  ASSERT_TRUE(lod.loadMember("abcd"));  // the buffer still holds "EFGH" behind the member
  char out[8];

  struct Case {
    std::int64_t pos;
    int count;
    std::string expect;
    std::int64_t posAfter;
  } cases[] = {
      {0, 4, "abcd", 4},
      {2, 6, std::string("cd\0\0\0\0", 6), 8},   // past DataSize reads zeros
      {-2, 4, std::string("\0\0ab", 4), 2},      // before the start too
      {100, 3, std::string("\0\0\0", 3), 103},
      {1, 0, "", 1},
      {1, -5, "", 1},                            // a negative count copies nothing
  };
  for (const auto& c : cases) {
    std::memset(out, '#', sizeof out);
    lod.setReadPos(c.pos);
    lod.ReadData(out, c.count);
    EXPECT_EQ(std::string(out, c.expect.size()), c.expect) << c.pos << "," << c.count;
    EXPECT_EQ(lod.ReadPos(), c.posAfter);
  }
}

TEST(LodReader, ReadsFromBytesInMemory) {
  TLOD lod;
  lod.LODFileName = "/nonexistent/never.lod";
  lod.setArchiveBytes(buildLod({{"m.pcx", "member", true}}));
  ASSERT_TRUE(lod.OpenLOD());
  ASSERT_EQ(lod.FindNumberOfFile("M.PCX"), 0);
  ASSERT_TRUE(lod.ExtractSomeFile(0, 0, ""));
  EXPECT_EQ(lod.member(), "member");
  lod.clearArchiveBytes();
  EXPECT_FALSE(lod.OpenLOD());
}
