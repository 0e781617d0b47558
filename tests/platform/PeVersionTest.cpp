/*
 * Checks that the file version is read from the version resource of a Windows program, and that
 * "?" comes back when it cannot be. The images are built by peFile and versionData; later tests
 * cut them short or overwrite single fields at fixed offsets, so those offsets must agree with the
 * layout the fixture makes.
 */
#include "platform/PeVersion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "settings/PeFixture.h"
#include "support/TempDir.h"

namespace {

using namespace klq::test::pe;

// One image and the text expected from it. An empty expected text is a real result, a version that
// is present but empty, and differs from "?".
struct PeCase {
  const char* name;
  std::string file;
  std::string expected;
};

class PeVersionCases : public testing::TestWithParam<PeCase> {};

TEST_P(PeVersionCases, ReadsFileVersion) {
  EXPECT_EQ(klq::fileVersionFromBytes(GetParam().file), GetParam().expected);
}

// The table name is the translation pair in hex: 0x0409 and 0x04B0 give "040904b0".
const std::string kGood = versionData("040904b0", "3.58.0.1", {0x0409, 0x04B0});

// The first pair alone chooses the table: with 0409/04B0 listed first, a table named 041904e3 is
// not found though its pair comes second. "mz_only" has 2 + 0x3E = 64 bytes, so the header offset
// at 0x3C can be read but is zero.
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
  for (std::size_t n = 0; n < good.size(); ++n) {
    // Run under the sanitizers in the fuzz build; here every prefix must simply give "?".
    EXPECT_EQ(klq::fileVersionFromBytes(std::string_view(good.data(), n)), "?") << n;
  }
}

TEST(PeVersion, HostileFieldsGiveQuestionMark) {
  const std::string good = peFile(kGood, false);
  // The optional header follows a 4-byte signature and a 20-byte file header: 0x80 + 24 = 0x98.
  // Its directories start 96 bytes in, which holds for PE32 but not PE32+, and the section table
  // after 224 bytes, at 0x178.
  const std::size_t pe = 0x80, opt = pe + 24, dirs = opt + 96, sec = opt + 224;
  struct Patch {
    const char* name;
    std::size_t at;
    int width;
    std::uint32_t value;
  };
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
    // Each patch starts from a fresh copy, so one bad field at a time is tested.
    std::string bad = good;
    if (p.width == 4) put32(bad, p.at, p.value);
    else put16(bad, p.at, p.value);
    EXPECT_EQ(klq::fileVersionFromBytes(bad), "?") << p.name;
  }
}

TEST(PeVersion, SectionClaimingMoreBytesThanTheFileStillReadsWhatIsThere) {
  std::string cut = peFile(kGood, false);
  put32(cut, 0x80 + 24 + 224 + 16, 0xFFFFFFFFu);  // raw size of the section
  EXPECT_EQ(klq::fileVersionFromBytes(cut), "3.58.0.1");
}

TEST(PeVersion, SelfReferencingDirectoryEnds) {
  std::string bad = peFile(kGood, false);
  // The high bit marks a subdirectory and the remaining offset is 0, the root, so a reader that
  // follows such entries without a depth limit would not end.
  put32(bad, 0x200 + 20, 0x80000000u);  // the type entry points back at the root
  EXPECT_EQ(klq::fileVersionFromBytes(bad), "?");
}

TEST(PeVersion, ReadsFromFile) {
  klq::test::TempDir dir;
  std::string path = dir.write("xjqlib1.dll", peFile(kGood, true));
  EXPECT_EQ(klq::fileVersion(path), "3.58.0.1");
  EXPECT_EQ(klq::fileVersion(dir.file("missing.exe")), "?");
  EXPECT_EQ(klq::fileVersion(dir.path()), "?");
}

}  // namespace
