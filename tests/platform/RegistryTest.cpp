/*
 * Checks the settings store, a text file in the .reg form seen through Registry, and its parser,
 * which fills a RegistryData. Writes go through to the file at once unless they are held, so most
 * tests write with one object and read with a second one, or look at the bytes. Damaged files are
 * renamed aside, while files that are too large or not regular are left alone. Reports about such
 * files gather in one list for the whole process, so tests that count them empty it first with
 * takeFileProblems. Expected damage also prints to stderr, which is captured around those calls.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Files.h"
#include "support/TempDir.h"

using klq::Registry;
using klq::RegistryData;
using klq::RegistryValue;

namespace {

// The path names no root and starts with a backslash; such a path lies under HKEY_LOCAL_MACHINE,
// as the section line in the written file shows.
const char kS[] = "\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script Editor\\v01\\Settings";

// Finds the copies by the mark in their file name and looks in this one folder, not below it. The
// order is whatever the file system gives, so callers check the count before using the first.
std::vector<std::string> damagedCopies(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.find(".damaged-") != std::string::npos) out.push_back(e.path().string());
  }
  return out;
}

TEST(Registry, ValuesRoundTripThroughTheFile) {
  klq::test::TempDir dir;
  // The folders cfg and klq-se do not exist yet; the first write has to make them.
  Registry reg(dir.file("cfg/klq-se/registry.reg"));
  EXPECT_FALSE(reg.keyExists(kS));
  // The value ends in a backslash. Unless that is doubled in the file, it would escape the closing
  // quote and the line could not be read back.
  ASSERT_TRUE(reg.writeString(kS, "LastWorkDir", "C:\\Games\\\"quoted\"\\"));
  ASSERT_TRUE(reg.writeInt32(kS, "StartNum", -5));
  ASSERT_TRUE(reg.writeInt32(kS, "Max", 2147483647));
  ASSERT_TRUE(reg.writeBool(kS, "OpenLastFile", true));
  // An empty name stands for the key's default value, written as @ in the file.
  ASSERT_TRUE(reg.writeString(kS, "", "default value"));

  // A second object has none of the first one's content in memory, so what it reads must have come
  // from the file.
  Registry other(reg.file());
  EXPECT_EQ(other.readString(kS, "lastworkdir"), "C:\\Games\\\"quoted\"\\");
  EXPECT_EQ(other.readInt32(kS, "STARTNUM"), -5);
  EXPECT_EQ(other.readInt32(kS, "Max"), 2147483647);
  EXPECT_EQ(other.readBool(kS, "OpenLastFile"), true);
  // The same key with its root spelled out, in lower case and with a backslash at the end must
  // find the same value.
  EXPECT_EQ(other.readString("hkey_local_machine\\software\\oakrest\\vaelcrown iii\\3.5\\"
                             "klq script editor\\v01\\settings\\", ""),
            "default value");
  // A value of another type reads as absent, but it exists.
  EXPECT_EQ(other.readInt32(kS, "LastWorkDir"), std::nullopt);
  EXPECT_EQ(other.readString(kS, "StartNum"), std::nullopt);
  EXPECT_TRUE(other.valueExists(kS, "StartNum"));
  EXPECT_FALSE(other.valueExists(kS, "Nothing"));

  const std::string text = dir.read("cfg/klq-se/registry.reg");
  // Searching backwards from position 0 can match only at the start, so this asks whether the file
  // begins with the header.
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n", 0), 0u);
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script "
                      "Editor\\v01\\Settings]\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("\"LastWorkDir\"=\"C:\\\\Games\\\\\\\"quoted\\\"\\\\\"\r\n"), std::string::npos);
  // Negative numbers are stored as their 32-bit pattern: -5 is 2^32 - 5, or fffffffb.
  EXPECT_NE(text.find("\"StartNum\"=dword:fffffffb\r\n"), std::string::npos);
  EXPECT_NE(text.find("@=\"default value\""), std::string::npos);
}

TEST(Registry, LargeValuesWithEscapesAreWrittenAndReadByteForByte) {
  // Values larger than the writer's blocks, with escapes on both sides of block edges and
  // runs of one kind of escape only (a backslash path, a quoted text).
  std::string mixed;
  // Seven rounds give 3 + 6 * 8 = 51 characters, an odd number, so against blocks of a
  // power-of-two size the escapes keep landing in new places.
  for (int i = 0; i < 40000; ++i) mixed += (i % 7 == 0) ? "\\x\"" : "abcdefgh";
  const std::string slashes(150000, '\\'), quotes(70000, '"');
  const std::string plain(200000, 'p');
  klq::test::TempDir dir;
  Registry reg(dir.file("registry.reg"));
  ASSERT_TRUE(reg.writeString(kS, "Mixed", mixed));
  ASSERT_TRUE(reg.writeString(kS, "Slashes", slashes));
  // Names need the same escaping as values; this one is 100 quotes, 200 characters once escaped.
  ASSERT_TRUE(reg.writeString(kS, std::string(100, '"'), quotes));
  ASSERT_TRUE(reg.writeString(kS, "Plain", plain));

  // A plain escaper, one character at a time, so that the expected text does not depend on the
  // writer under test.
  auto quoted = [](const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  };
  const std::string expected = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE" + std::string(kS) +
                               "]\r\n\"Mixed\"=" + quoted(mixed) + "\r\n\"Slashes\"=" + quoted(slashes) + "\r\n" +
                               quoted(std::string(100, '"')) + "=" + quoted(quotes) + "\r\n\"Plain\"=" +
                               quoted(plain) + "\r\n";
  EXPECT_EQ(*klq::readFile(reg.file()), expected);
  // The text built from loaded data must equal the bytes in the file, or a value would change its
  // form at the next rewrite.
  EXPECT_EQ(reg.load().toText(), expected);

  Registry other(reg.file());
  EXPECT_EQ(other.readString(kS, "Mixed"), mixed);
  EXPECT_EQ(other.readString(kS, "Slashes"), slashes);
  EXPECT_EQ(other.readString(kS, std::string(100, '"')), quotes);
  EXPECT_EQ(other.readString(kS, "Plain"), plain);
}

TEST(Registry, ParsingATextItOwnsGivesWhatParsingAViewGives) {
  // A value of some MB keeps the owned text's storage; what follows it is read from a
  // copy, with the file's line numbers in messages.
  const std::string big(3u << 20, 'v');
  const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"n\"=\"1\"\r\n";
  const std::string bigLine = "\"Big\"=\"" + big + "\"\r\n";
  const std::string cases[] = {
      head + bigLine,
      head + bigLine + "\"m\"=dword:00000002\r\n[HKEY_LOCAL_MACHINE\\B]\r\n\"Big\"=\"again\"\r\n",
      head + bigLine + "\"bad\" 1\r\n",                        // the error names line 6
      head + bigLine + "\"after\"=\"" + std::string(1u << 20, 'w') + "\"\r\n",  // too much after it
      head + "\"Esc\"=\"" + big + "\\\\\"\r\n",                 // an escape: copied as before
      head + bigLine.substr(0, bigLine.size() - 3) + "\r\n",       // not closed
  };
  // The parser that reads from a view sets the standard: for each text the owning one must agree
  // in result, message and data, also where parsing fails.
  for (const std::string& text : cases) {
    RegistryData viewed, owned;
    std::string viewError, ownedError;
    const bool viewOk = klq::parseRegistryText(text, viewed, &viewError);
    EXPECT_EQ(klq::parseOwnedRegistryText(text, owned, &ownedError), viewOk);
    EXPECT_EQ(ownedError, viewError);
    EXPECT_EQ(owned.toText(), viewed.toText());
  }
  std::string error;
  RegistryData data;
  EXPECT_FALSE(klq::parseOwnedRegistryText(cases[2], data, &error));
  EXPECT_EQ(error.rfind("line 6:", 0), 0u) << error;
  ASSERT_TRUE(klq::parseOwnedRegistryText(cases[1], data));
  // The big value must stay whole while the lines after it are read, and the equal name under B
  // must not disturb it.
  EXPECT_EQ(data.findValue("A", "Big")->text, big);
  EXPECT_EQ(data.findValue("A", "m")->dword, 2u);
  EXPECT_EQ(data.findValue("B", "Big")->text, "again");
}

TEST(Registry, KeysExistAsSectionsOrParentsOfSections) {
  klq::test::TempDir dir;
  std::string file = dir.write("registry.reg",
                               "Windows Registry Editor Version 5.00\r\n\r\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brightfold\\KLQ_SE\\v01]\r\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brightfold\\Other\\Deep]\r\n"
                               "[HKEY_CLASSES_ROOT\\.KLQ]\r\n@=\"KLQ Script\"\r\n");
  Registry reg(file);
  EXPECT_TRUE(reg.keyExists("\\SOFTWARE\\Brightfold\\KLQ_SE\\v01"));
  // No section line names this key; it exists because a deeper section lies below it.
  EXPECT_TRUE(reg.keyExists("\\software\\brightfold\\klq_se"));
  EXPECT_TRUE(reg.keyExists("HKEY_CLASSES_ROOT\\.klq"));
  EXPECT_FALSE(reg.keyExists("\\SOFTWARE\\Brightfold\\KLQ"));  // a prefix, not a parent
  EXPECT_FALSE(reg.keyExists("\\.KLQ"));                         // other root
  // Only direct children are listed, in the spelling of the file: KLQ_SE but not v01, Other but
  // not Deep.
  EXPECT_EQ(reg.subkeys("\\SOFTWARE\\BRIGHTFOLD"), (std::vector<std::string>{"KLQ_SE", "Other"}));

  // Without the create flag a missing key is refused and leaves no trace, which the next line
  // confirms.
  EXPECT_FALSE(reg.openKey("\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5", false));
  EXPECT_FALSE(reg.keyExists("\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5"));
  EXPECT_TRUE(reg.openKey("\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5", true));
  // A new object sees the key's parent, so openKey has saved the new key without any value being
  // written.
  EXPECT_TRUE(Registry(file).keyExists("\\SOFTWARE\\Oakrest"));
  EXPECT_FALSE(reg.openKey("", true));

  // Deleting a key takes the sections below it along, but leaves those under another root.
  EXPECT_TRUE(reg.deleteKey("\\SOFTWARE\\Brightfold"));
  EXPECT_FALSE(reg.keyExists("\\SOFTWARE\\Brightfold\\KLQ_SE\\v01"));
  EXPECT_TRUE(reg.keyExists("HKEY_CLASSES_ROOT\\.KLQ"));
}

TEST(Registry, WritesKeepImportedLinesTheyDoNotTouch) {
  klq::test::TempDir dir;
  // The text has bare LF line ends, a comment and a value of a type with no reader here, continued
  // on a second line. One unrelated write must carry them all over, with the line ends turned into
  // CR LF.
  const std::string imported =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5]\n"
      "; exported from the game machine\n"
      "\"AppPath\"=\"C:\\\\Games\\\\Vael3\\\\\"\n"
      "\"Blob\"=hex:01,02,\\\n  03,04\n";
  std::string file = dir.write("registry.reg", imported);
  Registry reg(file);
  ASSERT_TRUE(reg.writeString("\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5", "New", "x"));
  const std::string text = dir.read("registry.reg");
  EXPECT_NE(text.find("; exported from the game machine\r\n"), std::string::npos);
  EXPECT_NE(text.find("\"Blob\"=hex:01,02,\\\r\n  03,04\r\n"), std::string::npos);
  EXPECT_EQ(reg.readString("\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5", "AppPath"), "C:\\Games\\Vael3\\");
  // The hex value reads as absent because it is no string, yet it counts as existing, so a caller
  // can tell it from a missing one.
  EXPECT_EQ(reg.readString("\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5", "Blob"), std::nullopt);
  EXPECT_TRUE(reg.valueExists("\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5", "blob"));
}

TEST(Registry, DeletesValues) {
  klq::test::TempDir dir;
  Registry reg(dir.file("registry.reg"));
  reg.writeInt32(kS, "A", 1);
  reg.writeInt32(kS, "B", 2);
  EXPECT_TRUE(reg.deleteValue(kS, "a"));
  EXPECT_FALSE(reg.valueExists(kS, "A"));
  EXPECT_EQ(reg.readInt32(kS, "B"), 2);
  EXPECT_TRUE(reg.keyExists(kS));  // the key stays, empty or not
}

// Each value takes one line. A line break inside would let the rest be read as lines of its own,
// here as a new key X, so such names and values are refused and the stored value stays.
TEST(Registry, RefusesStringsThatWouldBreakTheFile) {
  klq::test::TempDir dir;
  Registry reg(dir.file("registry.reg"));
  reg.writeString(kS, "A", "kept");
  EXPECT_FALSE(reg.writeString(kS, "A", "two\r\n[HKEY_LOCAL_MACHINE\\X]"));
  EXPECT_FALSE(reg.writeString(kS, "B\n", "v"));
  EXPECT_EQ(reg.readString(kS, "A"), "kept");
  EXPECT_FALSE(reg.keyExists("\\X"));
}

// One text for the parser and whether it is accepted. The name becomes part of the test's name, so
// it must be unique and made of letters, digits and underscores.
struct ParseCase {
  const char* name;
  const char* text;
  bool ok;
};

class RegistryParse : public testing::TestWithParam<ParseCase> {};

TEST_P(RegistryParse, AcceptsOnlyTheFileForm) {
  RegistryData data;
  std::string error;
  EXPECT_EQ(klq::parseRegistryText(GetParam().text, data, &error), GetParam().ok) << error;
  // A failure must leave no keys behind, even when good lines came first: in "unclosed_string" the
  // key line has already been read when the value fails. The message has to name a line.
  if (!GetParam().ok) {
    EXPECT_TRUE(data.keys.empty());
    EXPECT_NE(error.find("line "), std::string::npos);
  }
}

// An empty text is accepted without a header, but any key line needs one. A dword may have fewer
// than eight digits, while nine are refused. In "garbage" the literal is split after \x7f because
// the E that follows would be read as part of the hex number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryParse,
    testing::Values(
        ParseCase{"empty", "", true},
        ParseCase{"header_only", "Windows Registry Editor Version 5.00\n", true},
        ParseCase{"old_header", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:1\n", true},
        ParseCase{"utf8_bom", "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n", true},
        ParseCase{"no_header", "[HKEY_LOCAL_MACHINE\\A]\n", false},
        ParseCase{"garbage", "\x7f" "ELF\x02\x01", false},
        ParseCase{"value_before_key", "Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n", false},
        ParseCase{"unrooted_key", "Windows Registry Editor Version 5.00\n[SOFTWARE\\A]\n", false},
        ParseCase{"open_key_line", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A\n", false},
        ParseCase{"unclosed_string", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\n", false},
        ParseCase{"text_after_string", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\"x\n", false},
        ParseCase{"long_dword", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=dword:123456789\n", false},
        ParseCase{"bad_dword", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=dword:xyz\n", false},
        ParseCase{"unquoted_name", "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\na=\"b\"\n", false},
        ParseCase{"deletions", "Windows Registry Editor Version 5.00\n[-HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\"\n"
                               "[HKEY_LOCAL_MACHINE\\B]\n\"a\"=-\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Registry, ReadsUtf16FileThatFitsOneByte) {
  // FF FE marks UTF-16 with the low byte first, so each character is followed by a zero byte. The
  // byte E9 thus becomes the code E9 00 and must come back as the single byte E9.
  std::string wide = "\xFF\xFE";
  for (char c : std::string("Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"n\"=\"\xe9\"\r\n")) {
    wide += c;
    wide += '\0';
  }
  RegistryData data;
  ASSERT_TRUE(klq::parseRegistryText(wide, data));
  ASSERT_NE(data.findValue("\\A", "n"), nullptr);
  EXPECT_EQ(data.findValue("\\A", "n")->text, "\xe9");
}

// Names differ only in case, so "N" overwrites "n" and the section \a adds to \A. The result is
// one key with n = 2 and x = 2, not two keys.
TEST(Registry, LaterDuplicateValueWins) {
  RegistryData data;
  ASSERT_TRUE(klq::parseRegistryText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"n\"=\"1\"\n\"N\"=\"2\"\n"
                                     "[HKEY_LOCAL_MACHINE\\a]\n\"x\"=dword:2\n",
                                     data));
  EXPECT_EQ(data.findValue("\\A", "n")->text, "2");
  EXPECT_EQ(data.findValue("\\A", "x")->dword, 2u);
  EXPECT_EQ(data.keys.size(), 1u);
}

TEST(Registry, DamagedFileIsKeptAsideAndDefaultsApply) {
  klq::test::TempDir dir;
  // The second line alone is well formed, but the value 9 must not be used, since nothing is taken
  // from a file that fails to parse.
  const std::string damaged = "this is not a registry file\n\"StartNum\"=dword:00000009\n";
  std::string file = dir.write("registry.reg", damaged);
  Registry reg(file);

  testing::internal::CaptureStderr();
  EXPECT_EQ(reg.readInt32(kS, "StartNum"), std::nullopt);
  EXPECT_FALSE(reg.keyExists(kS));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("damaged"), std::string::npos);
  EXPECT_NE(err.find("line 1"), std::string::npos);

  std::vector<std::string> copies = damagedCopies(dir.path());
  // Two reads followed the damage, yet there is one copy: the first moved the file away and the
  // second found none.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(*klq::readFile(copies[0]), damaged);
  EXPECT_FALSE(klq::pathExists(file));

  // The write starts a new file and must not set aside a second copy.
  ASSERT_TRUE(reg.writeInt32(kS, "StartNum", 1));
  EXPECT_EQ(reg.readInt32(kS, "StartNum"), 1);
  EXPECT_EQ(damagedCopies(dir.path()).size(), 1u);
}

TEST(Registry, WriteOverDamagedFileKeepsItAside) {
  klq::test::TempDir dir;
  std::string file = dir.write("registry.reg", "garbage");
  Registry reg(file);
  testing::internal::CaptureStderr();
  // Here a write is the first to meet the damage, so it has to save the old bytes before it puts
  // its own file in their place.
  ASSERT_TRUE(reg.writeBool(kS, "Illustrating", false));
  testing::internal::GetCapturedStderr();
  std::vector<std::string> copies = damagedCopies(dir.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(*klq::readFile(copies[0]), "garbage");
  // A missing value would read as nullopt, which is not equal to false, so this proves that false
  // was stored.
  EXPECT_EQ(reg.readBool(kS, "Illustrating"), false);
}

TEST(Registry, UnwritablePlaceFailsQuietlyAndReadsEmpty) {
  klq::test::TempDir dir;
  dir.write("plain", "x");
  // The parent "plain" is a file, so making the folder fails for root too, which permission bits
  // would not achieve.
  Registry reg(dir.file("plain/klq-se/registry.reg"));  // a folder that cannot exist
  EXPECT_FALSE(reg.writeInt32(kS, "StartNum", 1));
  EXPECT_FALSE(reg.openKey(kS, true));
  EXPECT_EQ(reg.readInt32(kS, "StartNum"), std::nullopt);

  std::filesystem::create_directories(dir.file("folder/registry.reg"));
  Registry onFolder(dir.file("folder/registry.reg"));  // a folder in place of the file
  EXPECT_FALSE(onFolder.writeInt32(kS, "StartNum", 1));
  EXPECT_TRUE(klq::isDirectory(dir.file("folder/registry.reg")));
}

// Each object writes after the other has changed the file. A write based on what the object read
// earlier would drop the other's newest value, so the file has to be read again before each
// change.
TEST(Registry, TwoObjectsInterleavingWritesKeepEachOthersValues) {
  klq::test::TempDir dir;
  Registry a(dir.file("registry.reg"));
  Registry b(dir.file("registry.reg"));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(a.writeInt32(kS, "A" + std::to_string(i), i));
    ASSERT_TRUE(b.writeString("\\SOFTWARE\\Brightfold\\KLQ_SE", "B" + std::to_string(i), std::to_string(i)));
  }
  Registry c(dir.file("registry.reg"));
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(c.readInt32(kS, "A" + std::to_string(i)), i);
    EXPECT_EQ(c.readString("\\SOFTWARE\\Brightfold\\KLQ_SE", "B" + std::to_string(i)), std::to_string(i));
  }
}

TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  klq::test::TempDir dir;
  const std::string file = dir.file("registry.reg");
  constexpr int kEach = 60;
  // The fork comes before the Registry is made, so each process has its own object and shares
  // nothing but the file.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  const std::string who = child == 0 ? "child" : "parent";
  Registry reg(file);
  bool ok = true;
  // The write stands on the left of &&, so it still runs after an earlier one has failed; the
  // other way round the first failure would skip the rest.
  for (int i = 0; i < kEach; ++i) ok = reg.writeInt32(kS, who + std::to_string(i), i) && ok;
  // The child leaves through _exit because its copy of the TempDir would otherwise delete the
  // folder under the parent.
  if (child == 0) ::_exit(ok ? 0 : 1);
  // The child is waited for before anything is asserted, so a failure cannot remove the folder
  // while it is still writing.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(ok);
  RegistryData data = reg.load();
  for (int i = 0; i < kEach; ++i) {
    EXPECT_NE(data.findValue(kS, "child" + std::to_string(i)), nullptr) << i;
    EXPECT_NE(data.findValue(kS, "parent" + std::to_string(i)), nullptr) << i;
  }
}

TEST(Registry, DefaultPathFollowsXdgConfigHome) {
  // The old setting is kept to be restored at the end; an empty one is treated as unset.
  std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(Registry::defaultPath(), "/tmp/cfg/klq-se/registry.reg");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", ::getenv("HOME") ? ::getenv("HOME") : "/root", 1);
  EXPECT_EQ(Registry::defaultPath(), std::string(::getenv("HOME")) + "/.config/klq-se/registry.reg");
  if (!saved.empty()) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace

TEST(Registry, BlanksAroundKeyNamePartsNameTheSameKeyAfterARewrite) {
  // Found by fuzzing: a key whose last parts are only tabs changed its name each time the
  // file was written and read again.
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ti\\B\\\\\t\\\t\t]\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ A \\b]\r\n";
  klq::RegistryData first, second;
  ASSERT_TRUE(klq::parseRegistryText(text, first));
  // Blanks around a part of the path do not count: " A " is found as A, and the parts made of tabs
  // do not hide the B before them.
  EXPECT_TRUE(first.keyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\ti\\B"));
  EXPECT_TRUE(first.keyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\b"));
  const std::string written = first.toText();
  ASSERT_TRUE(klq::parseRegistryText(written, second));
  // The first output is compared with the second, not with the input, since reading may tidy the
  // names once. After that a rewrite must change nothing.
  EXPECT_EQ(second.toText(), written);
}

TEST(Registry, KeptContentFollowsChangesByOthers) {
  klq::test::TempDir dir;
  std::string file = dir.file("registry.reg");
  Registry mine(file), other(file);
  ASSERT_TRUE(mine.writeString(kS, "LastFile", "aaaa"));
  // This read lets the object keep the content, so the following ones show whether it notices a
  // change on disk.
  EXPECT_EQ(mine.readString(kS, "LastFile"), "aaaa");
  // Same size, written by another object (another running copy).
  ASSERT_TRUE(other.writeString(kS, "LastFile", "bbbb"));
  EXPECT_EQ(mine.readString(kS, "LastFile"), "bbbb");
  // Replaced by hand, then removed.
  std::string text = *klq::readFile(file);
  // Still four characters for four, so the size of the file gives no hint of the change here
  // either.
  text.replace(text.find("bbbb"), 4, "cccc");
  ASSERT_TRUE(klq::writeFileAtomic(file, text));
  EXPECT_EQ(mine.readString(kS, "LastFile"), "cccc");
  ::unlink(file.c_str());
  // A removed file reads as empty; the content kept from the last read must not be served in its
  // place.
  EXPECT_EQ(mine.readString(kS, "LastFile"), std::nullopt);
}

TEST(Registry, SettingsFileLinkedFromAnotherFolderStaysALink) {
  klq::test::TempDir dir;
  std::filesystem::create_directories(dir.file("dotfiles"));
  std::filesystem::create_directories(dir.file("cfg"));
  Registry seed(dir.file("dotfiles/registry.reg"));
  ASSERT_TRUE(seed.writeInt32(kS, "StartNum", 1));
  // The target is relative to cfg, where the link lies, and the first Registry has already made
  // the real file there.
  std::filesystem::create_symlink("../dotfiles/registry.reg", dir.file("cfg/registry.reg"));
  Registry reg(dir.file("cfg/registry.reg"));
  ASSERT_TRUE(reg.writeInt32(kS, "StartNum", 2));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("cfg/registry.reg")));
  EXPECT_EQ(Registry(dir.file("dotfiles/registry.reg")).readInt32(kS, "StartNum"), 2);
}

TEST(Registry, ReadOnlySettingsFileIsNotReplaced) {
  klq::test::TempDir dir;
  std::string file = dir.file("registry.reg");
  Registry reg(file);
  ASSERT_TRUE(reg.writeInt32(kS, "StartNum", 1));
  const std::string before = *klq::readFile(file);
  ::chmod(file.c_str(), 0444);
  EXPECT_FALSE(reg.writeInt32(kS, "StartNum", 2));
  EXPECT_EQ(*klq::readFile(file), before);
  // The refused value must not linger in the object: reads go on giving what the file holds.
  EXPECT_EQ(reg.readInt32(kS, "StartNum"), 1);
}

TEST(Registry, SettingsFileThatIsNoFileReadsEmptyAndIsReported) {
  klq::test::TempDir dir;
  // Empties the list shared by the whole process, so that reports from earlier tests do not change
  // the count below.
  klq::takeFileProblems();
  std::filesystem::create_symlink("/dev/zero", dir.file("zero.reg"));
  ASSERT_EQ(::mkfifo(dir.file("fifo.reg").c_str(), 0600), 0);
  testing::internal::CaptureStderr();
  for (const char* name : {"zero.reg", "fifo.reg"}) {
    Registry reg(dir.file(name));
    EXPECT_EQ(reg.readInt32(kS, "StartNum"), std::nullopt) << name;
    // Never replaced by a regular file.
    EXPECT_FALSE(reg.writeInt32(kS, "StartNum", 1)) << name;
  }
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("zero.reg")));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo.reg")));
  std::vector<std::string> problems = klq::takeFileProblems();
  // Each file was read and then written, but is reported once, in the order of the loop.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find(dir.file("zero.reg")), std::string::npos);
  EXPECT_NE(problems[0].find("not a regular file"), std::string::npos);
}

TEST(Registry, DamagedFileThatCannotBeMovedAsideIsStillReported) {
  klq::test::TempDir dir;
  klq::takeFileProblems();
  std::string file = dir.write("registry.reg", "garbage");
  // No lock can be taken here (as in a read-only folder, whatever the user).
  std::filesystem::create_directories(file + ".lock");
  testing::internal::CaptureStderr();
  Registry reg(file);
  // Read twice on purpose: the damaged file stays in place and is met again, but may be reported
  // only once.
  EXPECT_EQ(reg.readInt32(kS, "StartNum"), std::nullopt);
  EXPECT_EQ(reg.readInt32(kS, "StartNum"), std::nullopt);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("damaged"), std::string::npos);
  std::vector<std::string> problems = klq::takeFileProblems();
  ASSERT_EQ(problems.size(), 1u);
  // The report has to say that the file was not moved, as there is no copy to look for.
  EXPECT_NE(problems[0].find("left as it is"), std::string::npos);
  EXPECT_EQ(*klq::readFile(file), "garbage");
}

// ---- held writes: one replacement of the file for many changes ----

TEST(Registry, HeldWritesAreReadAtOnceAndWrittenAtTheFlushWithWhatOthersWrote) {
  klq::test::TempDir dir;
  const std::string file = dir.file("registry.reg");
  Registry mine(file), other(file);
  ASSERT_TRUE(mine.writeInt32(kS, "Gone", 1));
  ASSERT_TRUE(mine.writeInt32("\\SOFTWARE\\Old", "x", 1));
  // The bytes before the hold, to prove that the four changes after it do not reach the disk.
  const std::string before = *klq::readFile(file);

  mine.holdWrites();
  ASSERT_TRUE(mine.writeInt32(kS, "StartNum", 5));
  ASSERT_TRUE(mine.writeString(kS, "LastFile", "/a.klq"));
  ASSERT_TRUE(mine.deleteValue(kS, "Gone"));
  ASSERT_TRUE(mine.update([](RegistryData& d) {
    // A deletion and a new value in one update; both are held like single writes and must be seen
    // by later reads of this object.
    d.deleteKey("\\SOFTWARE\\Old");
    d.setValue("\\SOFTWARE\\New", {RegistryValue::Type::String, "s", "text", 0, {}});
    return true;
  }));
  EXPECT_EQ(*klq::readFile(file), before);  // nothing written yet
  EXPECT_EQ(mine.readInt32(kS, "StartNum"), 5);
  EXPECT_EQ(mine.readInt32(kS, "Gone"), std::nullopt);
  EXPECT_FALSE(mine.keyExists("\\SOFTWARE\\Old"));

  // Another copy writes meanwhile: both are seen, and both stay.
  ASSERT_TRUE(other.writeInt32(kS, "FontSize", 12));
  // A read lays the held changes over what the file holds now, so the other object's 12 and the
  // held 5 appear together.
  EXPECT_EQ(mine.readInt32(kS, "FontSize"), 12);
  EXPECT_EQ(mine.readInt32(kS, "StartNum"), 5);

  // The flush applies the held changes to the file as it is by then. Writing out a copy from the
  // start of the hold would lose FontSize, and a held deletion must not bring "Gone" back.
  ASSERT_TRUE(mine.flush());
  Registry fresh(file);
  EXPECT_EQ(fresh.readInt32(kS, "StartNum"), 5);
  EXPECT_EQ(fresh.readString(kS, "LastFile"), "/a.klq");
  EXPECT_EQ(fresh.readInt32(kS, "FontSize"), 12);
  EXPECT_EQ(fresh.readInt32(kS, "Gone"), std::nullopt);
  EXPECT_FALSE(fresh.keyExists("\\SOFTWARE\\Old"));
  EXPECT_EQ(fresh.readString("\\SOFTWARE\\New", "s"), "text");

  // Still held after a flush; a flush with nothing held writes nothing.
  struct stat st1, st2;
  ASSERT_EQ(::stat(file.c_str(), &st1), 0);
  ASSERT_TRUE(mine.flush());
  ASSERT_EQ(::stat(file.c_str(), &st2), 0);
  // Replacing the file would give it a new inode, so an equal number shows that the flush left it
  // alone.
  EXPECT_EQ(st1.st_ino, st2.st_ino);
  ASSERT_TRUE(mine.writeInt32(kS, "StartNum", 6));
  // The flush did not end the hold: the disk still says 5 until endHold writes the 6.
  EXPECT_EQ(Registry(file).readInt32(kS, "StartNum"), 5);
  ASSERT_TRUE(mine.endHold());
  EXPECT_EQ(Registry(file).readInt32(kS, "StartNum"), 6);
}

// The settings file is a configuration file: one beyond that limit is not read whole
// (a 300 MB file would cost every start), is reported and is never replaced.
TEST(Registry, SettingsFileIsReadUnderTheConfigurationLimit) {
  klq::test::TempDir dir;
  klq::takeFileProblems();
  const std::string file = dir.write("registry.reg", "Windows Registry Editor Version 5.00\r\n");
  // Growing the file with truncate leaves a hole that needs hardly any disk space. One byte over
  // the limit is the smallest size that must be refused.
  ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(klq::kConfigFileLimit + 1)), 0);
  testing::internal::CaptureStderr();
  Registry reg(file);
  EXPECT_EQ(reg.readInt32(kS, "StartNum"), std::nullopt);
  EXPECT_FALSE(reg.writeInt32(kS, "StartNum", 1));
  testing::internal::GetCapturedStderr();
  std::vector<std::string> problems = klq::takeFileProblems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("larger than 64 MB"), std::string::npos) << problems[0];
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The size is unchanged, so the refused write did not put a small new file in place of the large
  // one.
  EXPECT_EQ(std::uint64_t(st.st_size), klq::kConfigFileLimit + 1);
}

TEST(Registry, AReadOnlyRegistryNeverLocksOrMovesTheFile) {
  klq::test::TempDir dir;
  const std::string file = dir.write("registry.reg", "garbage");
  testing::internal::CaptureStderr();
  Registry reg(file);
  // Set before the first read, because that read would otherwise already move the damaged file
  // aside.
  reg.setReadOnly();
  EXPECT_EQ(reg.readInt32(kS, "StartNum"), std::nullopt);
  EXPECT_FALSE(reg.writeInt32(kS, "StartNum", 1));
  testing::internal::GetCapturedStderr();
  // The same kind of content is renamed when the object may write. Here it stays in place, with
  // neither a lock file nor a copy beside it.
  EXPECT_EQ(*klq::readFile(file), "garbage");
  EXPECT_FALSE(klq::pathExists(file + ".lock"));
  EXPECT_TRUE(damagedCopies(dir.path()).empty());
}
