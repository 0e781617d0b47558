/*
 * Checks that the file version is found in PE files and that anything damaged gives "?" instead.
 * The helpers build a complete file as a string, which goes straight to fileVersionFromBytes; one
 * test goes through the disk with fileVersion. The damage tests start from a good file and cut it
 * or overwrite single fields, so their offsets depend on the layout that peFile writes.
 */
#include "platform/PeVersion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// ---- a small writer of PE files with a version resource ----

void put16(std::string& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2, '\0');
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
// Low half first, so 0x1000 is stored as 00 10 00 00.
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}
void pad4(std::string& b) {
  while (b.size() % 4) b += '\0';
}
std::string utf16(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    out += '\0';
  }
  return out + std::string(2, '\0');
}

// One version block: header, key, value, children; wLength patched in.
std::string block(const std::string& key, std::uint16_t type, const std::string& value,
                  std::uint16_t valueLength, const std::vector<std::string>& kids) {
  std::string b(6, '\0');
  put16(b, 2, valueLength);
  put16(b, 4, type);
  b += utf16(key);
  // The value must start on a multiple of 4. For "FileVersion" the header and key take 6 + 24 = 30
  // bytes, so two zeros follow.
  pad4(b);
  b += value;
  for (const std::string& k : kids) {
    pad4(b);
    b += k;
  }
  // Written last, because the total size is known only after the children are appended.
  put16(b, 0, static_cast<std::uint32_t>(b.size()));
  return b;
}

std::string textBlock(const std::string& key, const std::string& text) {
  std::string v = utf16(text);
  return block(key, 1, v, static_cast<std::uint16_t>(v.size() / 2), {});
}

// The table name and the translation are separate arguments so that a case can make them disagree.
std::string versionData(const std::string& tableName, const std::string& fileVersion,
                        std::vector<std::uint16_t> translation, bool withString = true) {
  std::string fixed(52, '\0');
  put32(fixed, 0, 0xFEEF04BD);
  // Another string stands first, so the reader has to step over a sibling to reach FileVersion.
  std::vector<std::string> strings = {textBlock("CompanyName", "Oakrest")};
  if (withString) strings.push_back(textBlock("FileVersion", fileVersion));
  std::string table = block(tableName, 1, "", 0, strings);
  std::string trans;
  for (std::size_t i = 0; i < translation.size(); ++i) put16(trans, i * 2, translation[i]);
  std::string var = block("Translation", 0, trans, static_cast<std::uint16_t>(trans.size()), {});
  return block("VS_VERSION_INFO", 0, fixed, 52,
               {block("StringFileInfo", 1, "", 0, {table}), block("VarFileInfo", 1, "", 0, {var})});
}

// A PE file whose only section holds the resource tree type 16 -> id 1 -> lang 0x409.
std::string peFile(const std::string& version, bool pe64) {
  // The two differ, so a reader that takes an RVA for a file offset misses the resource.
  const std::uint32_t kSectionRva = 0x1000, kRawOffset = 0x200;
  std::string f(0x40, '\0');
  f[0] = 'M';
  f[1] = 'Z';
  const std::size_t pe = 0x80;
  put32(f, 0x3C, pe);
  f.resize(pe, '\0');
  f += std::string("PE\0\0", 4);
  // The fixed part plus 16 directories of 8 bytes: 112 + 128 = 240 for PE32+, 96 + 128 = 224 for
  // PE32.
  const std::uint16_t optSize = pe64 ? 240 : 224;
  put16(f, pe + 4, pe64 ? 0x8664 : 0x14C);
  put16(f, pe + 6, 1);
  put16(f, pe + 20, optSize);
  const std::size_t opt = pe + 24;
  put16(f, opt, pe64 ? 0x20B : 0x10B);
  const std::size_t dirs = opt + (pe64 ? 112 : 96);
  put32(f, opt + (pe64 ? 108 : 92), 16);

  // resource tree
  std::string r;
  // Writes a directory with a single numbered entry: the count at 14, then the id and target after
  // the 16-byte header.
  auto dir = [&](std::size_t at, std::uint32_t id, std::uint32_t target) {
    put16(r, at + 14, 1);
    put32(r, at + 16, id);
    put32(r, at + 20, target);
  };
  dir(0, 16, 0x80000000u | 24);
  dir(24, 1, 0x80000000u | 48);
  dir(48, 0x409, 72);
  // The data entry at 72 is 16 bytes long, so the version data starts at 88.
  const std::uint32_t dataRel = 88;
  put32(r, 72, kSectionRva + dataRel);
  put32(r, 76, static_cast<std::uint32_t>(version.size()));
  r.resize(dataRel, '\0');
  r += version;

  // The resource directory is number 2, and 2 * 8 = 16.
  put32(f, dirs + 16, kSectionRva);
  put32(f, dirs + 20, static_cast<std::uint32_t>(r.size()));
  const std::size_t sec = opt + optSize;
  f.resize(sec, '\0');
  f += std::string(".rsrc\0\0\0", 8);
  put32(f, sec + 8, static_cast<std::uint32_t>(r.size()));
  put32(f, sec + 12, kSectionRva);
  put32(f, sec + 16, static_cast<std::uint32_t>(r.size()));
  put32(f, sec + 20, kRawOffset);
  // The headers must end before 0x200 or this would cut them. The larger PE32+ form ends at 0x80 +
  // 24 + 240 + 40 = 0x1B0.
  f.resize(kRawOffset, '\0');
  return f + r;
}

struct PeCase {
  const char* name;
  std::string file;
  std::string expected;
};

class PeVersionCases : public testing::TestWithParam<PeCase> {};

TEST_P(PeVersionCases, ReadsFileVersion) {
  EXPECT_EQ(klq::fileVersionFromBytes(GetParam().file), GetParam().expected);
}

const std::string kGood = versionData("040904b0", "3.58.0.1", {0x0409, 0x04B0});

// The table is looked up by the first translation pair, ignoring letter case: 0x0409, 0x04B0
// selects 040904b0. A table that matches only the second pair is not used. A version that is
// present but empty gives an empty string, while a missing one gives "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, PeVersionCases,
    testing::Values(
        PeCase{"pe32", peFile(kGood, false), "3.58.0.1"},
        PeCase{"pe32plus", peFile(kGood, true), "3.58.0.1"},
        PeCase{"upper_case_table", peFile(versionData("040904B0", "1.2", {0x0409, 0x04B0}), false), "1.2"},
        PeCase{"first_translation_only",
               peFile(versionData("041904e3", "9.9", {0x0409, 0x04B0, 0x0419, 0x04E3}), false), "?"},
        PeCase{"other_translation", peFile(versionData("041904e3", "9.9", {0x0419, 0x04E3}), false), "9.9"},
        PeCase{"short_translation", peFile(versionData("040904b0", "1.0", {0x0409}), false), "?"},
        PeCase{"no_translation", peFile(versionData("040904b0", "1.0", {}), false), "?"},
        PeCase{"no_file_version", peFile(versionData("040904b0", "1.0", {0x0409, 0x04B0}, false), false), "?"},
        PeCase{"empty_file_version", peFile(versionData("040904b0", "", {0x0409, 0x04B0}), false), ""},
        PeCase{"not_pe", std::string("#!/bin/sh\necho hello\n"), "?"},
        PeCase{"empty", std::string(), "?"},
        PeCase{"mz_only", std::string("MZ") + std::string(0x3E, '\0'), "?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeVersion, TruncatedFilesNeverReadPastTheEnd) {
  const std::string good = peFile(kGood, false);
  // The full length is left out, since it would give the version. The translation is the last
  // thing in the file, so even one missing byte spoils the lookup.
  for (std::size_t n = 0; n < good.size(); ++n) {
    // Run under the sanitizers in the fuzz build; here every prefix must simply give "?".
    EXPECT_EQ(klq::fileVersionFromBytes(std::string_view(good.data(), n)), "?") << n;
  }
}

TEST(PeVersion, HostileFieldsGiveQuestionMark) {
  const std::string good = peFile(kGood, false);
  // Repeats the PE32 offsets of peFile (96 and 224), so the good file must be built with pe64
  // false. Change both together.
  const std::size_t pe = 0x80, opt = pe + 24, dirs = opt + 96, sec = opt + 224;
  struct Patch {
    const char* name;
    std::size_t at;
    int width;
    std::uint32_t value;
  };
  // From 0x200 on, offsets lie in the resource tree: 14 is the root's entry count, 20 its first
  // target, 72 the data entry and 88 the length of the outer version block. A directory count of 2
  // leaves out number 2, the resources.
  const Patch patches[] = {
      {"pe_offset_past_end", 0x3C, 4, 0xFFFFFFF0u},
      {"section_count_huge", pe + 6, 2, 0xFFFF},
      {"optional_size_huge", pe + 20, 2, 0xFFFF},
      {"bad_magic", opt, 2, 0x1234},
      {"few_directories", opt + 92, 4, 2},
      {"resource_rva_outside", dirs + 16, 4, 0x7FFFFFF0u},
      {"resource_size_zero", dirs + 20, 4, 0},
      {"raw_offset_past_end", sec + 20, 4, 0xFFFFFF00u},
      {"entry_count_huge", 0x200 + 14, 2, 0xFFFF},
      {"subdir_offset_outside", 0x200 + 20, 4, 0xFFFFFFFFu},
      {"data_rva_outside", 0x200 + 72, 4, 0xFFFFFFF0u},
      {"data_size_huge", 0x200 + 76, 4, 0x7FFFFFFFu},
      {"root_block_length_zero", 0x200 + 88, 2, 0},
      {"root_block_length_huge", 0x200 + 88, 2, 0xFFFF},
  };
  for (const Patch& p : patches) {
    // A fresh copy for each patch, so that one damaged field cannot hide the effect of another.
    std::string bad = good;
    if (p.width == 4) put32(bad, p.at, p.value);
    else put16(bad, p.at, p.value);
    EXPECT_EQ(klq::fileVersionFromBytes(bad), "?") << p.name;
  }
}

// Too large a raw size is not an error by itself: the reader has to limit it to the bytes present.
TEST(PeVersion, SectionClaimingMoreBytesThanTheFileStillReadsWhatIsThere) {
  std::string cut = peFile(kGood, false);
  put32(cut, 0x80 + 24 + 224 + 16, 0xFFFFFFFFu);  // raw size of the section
  EXPECT_EQ(klq::fileVersionFromBytes(cut), "3.58.0.1");
}

TEST(PeVersion, SelfReferencingDirectoryEnds) {
  std::string bad = peFile(kGood, false);
  // The high bit with offset 0 makes the root its own subdirectory. A reader that followed such
  // links without a depth limit would never return.
  put32(bad, 0x200 + 20, 0x80000000u);  // the type entry points back at the root
  EXPECT_EQ(klq::fileVersionFromBytes(bad), "?");
}

TEST(PeVersion, ReadsFromFile) {
  klq::test::TempDir dir;
  std::string path = dir.write("xjqlib1.dll", peFile(kGood, true));
  EXPECT_EQ(klq::fileVersion(path), "3.58.0.1");
  EXPECT_EQ(klq::fileVersion(dir.file("missing.exe")), "?");
  // A folder is given as the path and must read like a missing file.
  EXPECT_EQ(klq::fileVersion(dir.path()), "?");
}

}  // namespace
