// Checks the shape of the program folder's shipped content (data/): the reference
// database promises exactly what its files hold, every file and picture it names is
// there, and the language file and library items read the way the program reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"
#include "settings/IniFile.h"
#include "settings/InterfaceTexts.h"
#include "settings/LanguageFile.h"
#include "syntax/Description.h"
#include "syntax/InsertRules.h"
#include "syntax/ReferenceDatabase.h"

namespace {

const std::string kData = std::string(KLQ_SOURCE_DIR) + "/data";
const std::string kSyntax = kData + "/SYNTAX";
const char* const kKinds[] = {"Trigger", "Receiver", "Instruction"};

std::string readOrFail(const std::string& path) {
  auto bytes = klq::readFile(klq::resolveCase(path));
  EXPECT_TRUE(bytes.has_value()) << "cannot read " << path;
  return bytes.value_or("");
}

// A file named by the database, relative to SYNTAX/ (written with either separator).
std::string syntaxPath(const std::string& name) {
  return klq::resolveCase(klq::joinPath(kSyntax, klq::toSlashes(name)));
}

bool isFile(const std::string& path) { return klq::pathExists(path) && !klq::isDirectory(path); }

bool isDigits(const std::string& s) { return klq::syntax::isDigitsOnly(s); }

// Name=Value lines looked up the way the editor does: first name equal ignoring case.
struct NameValues {
  std::vector<std::string> lines;
  std::map<std::string, std::string> byName;  // lower-cased name -> value of its first line

  explicit NameValues(const std::string& bytes) : lines(klq::splitLines(bytes)) {
    for (const auto& line : lines) {
      auto eq = line.find('=');
      if (eq != std::string::npos) byName.emplace(klq::lowerAscii(line.substr(0, eq)), line.substr(eq + 1));
    }
  }
  std::string get(const std::string& name) const {
    auto it = byName.find(klq::lowerAscii(name));
    return it == byName.end() ? "" : it->second;
  }
  bool has(const std::string& name) const { return !get(name).empty(); }
};

const NameValues& config() {
  static const NameValues cfg(readOrFail(kSyntax + "/KLQ.CFG"));
  return cfg;
}

int listLineCount(const std::string& prefix) {
  return int(klq::splitLines(readOrFail(syntaxPath(config().get(prefix + "_HintList")))).size());
}

std::vector<std::string> listLines(const std::string& prefix) {
  return klq::splitLines(readOrFail(syntaxPath(config().get(prefix + "_HintList"))));
}

// Every prefix of a displayed list together with the key stem of its entries:
// "Trigger" -> "Trigger<n>", "Receiver3_Option" -> "Receiver3_Option<m>", "Format2" -> "Format2_<m>".
struct ListPrefix {
  std::string prefix, entryStem;
};

std::vector<ListPrefix> allLists() {
  const auto& cfg = config();
  std::vector<ListPrefix> lists;
  for (const char* kind : kKinds) {
    std::string k = kind;
    lists.push_back({k, k});
    if (klq::upperAscii(cfg.get(k + "_IsOptions")) != "YES") continue;
    for (int n = 0, items = listLineCount(k); n < items; ++n)
      lists.push_back({k + std::to_string(n) + "_Option", k + std::to_string(n) + "_Option"});
    lists.push_back({k + "_CommonOption", k + "_CommonOption"});
  }
  for (int f = 1; f <= 40; ++f)
    lists.push_back({"Format" + std::to_string(f), "Format" + std::to_string(f) + "_"});
  return lists;
}

TEST(ShippedReference, EveryKeyTheLoaderReadsIsPresentAndWellFormed) {
  const auto& cfg = config();
  for (const char* key : {"Version", "Language", "DateOfRelease", "Comment", "BegWord"})
    EXPECT_TRUE(cfg.has(key)) << key;
  EXPECT_TRUE(cfg.has(cfg.get("BegWord"))) << "the begin word key " << cfg.get("BegWord");
  EXPECT_EQ(cfg.get(cfg.get("BegWord")), "XJQE");
  for (const char* key : {"Descriptions", "Links"}) {
    ASSERT_TRUE(cfg.has(key)) << key;
    EXPECT_FALSE(readOrFail(syntaxPath(cfg.get(key))).empty()) << key;
  }
  for (const char* kind : kKinds) {
    std::string k = kind;
    int flags = 0;
    EXPECT_TRUE(klq::parseInt32(cfg.get(k + "_NumFlags"), flags)) << k;
    EXPECT_TRUE(cfg.has(k + "_Caption")) << k;
    auto opts = klq::upperAscii(cfg.get(k + "_IsOptions"));
    EXPECT_TRUE(opts == "YES" || opts == "NO") << k << "_IsOptions";
    for (const char* num : {"_1stItemForCommonOptions", "_1stItemForFlags"})
      EXPECT_TRUE(isDigits(cfg.get(k + num))) << k << num;
    if (opts == "YES") {
      EXPECT_TRUE(cfg.has(k + "_CommonOption_Caption") || cfg.has(k + "_Option_Caption")) << k;
    }
  }
  // Every list the full load fills must name a file that is there: an unnamed list
  // is a warning, a missing file an error.
  for (const auto& list : allLists()) {
    SCOPED_TRACE(list.prefix);
    ASSERT_TRUE(cfg.has(list.prefix + "_HintList"));
    EXPECT_TRUE(isFile(syntaxPath(cfg.get(list.prefix + "_HintList"))));
  }
  // A format with lines gets a tab and a menu entry, which read its name and caption.
  for (int f = 1; f <= 40; ++f) {
    auto p = "Format" + std::to_string(f);
    if (listLineCount(p) == 0) continue;
    EXPECT_TRUE(cfg.has(p + "_Name")) << p;
    EXPECT_TRUE(cfg.has(p + "_Caption")) << p;
  }
}

TEST(ShippedReference, NoKeyIsWrittenTwice) {
  // A second line with the same name would be shadowed by the first, or by whichever
  // sorts first after the sorting load: the author's change would silently not count.
  std::map<std::string, int> seen;
  const auto& cfg = config();
  for (int i = 0; i < int(cfg.lines.size()); ++i) {
    const auto& line = cfg.lines[i];
    if (line.empty()) continue;
    auto eq = line.find('=');
    ASSERT_NE(eq, std::string::npos) << "line " << i << " has no '=': " << line;
    ASSERT_GT(eq, 0u) << "line " << i << " has no name";
    auto [it, fresh] = seen.emplace(klq::lowerAscii(line.substr(0, eq)), i);
    EXPECT_TRUE(fresh) << line.substr(0, eq) << " on lines " << it->second << " and " << i;
  }
}

TEST(ShippedReference, ListFilesHoldExactlyTheEntriesTheConfigurationDescribes) {
  const auto& cfg = config();
  std::map<std::string, int> counts;  // entry stem -> number of lines
  for (const auto& list : allLists()) {
    SCOPED_TRACE(list.prefix);
    auto lines = listLines(list.prefix);
    counts[klq::lowerAscii(list.entryStem)] = int(lines.size());
    for (int m = 0; m < int(lines.size()); ++m) {
      auto key = list.entryStem + std::to_string(m);
      ASSERT_TRUE(cfg.has(key)) << key;
      EXPECT_TRUE(cfg.has(key + "_Description")) << key;
      // The list shows the inserted text up to the first tab, then what it means.
      auto tab = lines[m].find('\t');
      ASSERT_NE(tab, std::string::npos) << "line " << m << ": " << lines[m];
      EXPECT_EQ(lines[m].substr(0, tab), cfg.get(key)) << key;
      EXPECT_GT(lines[m].size(), tab + 1) << key << " shows no meaning";
    }
  }
  // No entry key beyond its list: the panel could never show or insert it.
  const std::regex entry(R"(^((?:trigger|receiver|instruction)(?:\d+_option|_commonoption)?|format\d+_)(\d+)(_description)?$)");
  for (const auto& [name, value] : cfg.byName) {
    std::smatch m;
    if (!std::regex_match(name, m, entry)) continue;
    auto it = counts.find(m[1].str());
    ASSERT_NE(it, counts.end()) << name << " belongs to no list";
    EXPECT_LT(std::stoi(m[2].str()), it->second) << name << " lies beyond its list";
  }
}

TEST(ShippedReference, DescriptionReferencesAndLinksPointAtExistingLines) {
  const auto& cfg = config();
  const int descCount = int(klq::splitLines(readOrFail(syntaxPath(cfg.get("Descriptions")))).size());
  std::set<int> used;
  for (const auto& [name, value] : cfg.byName) {
    if (name.size() < 12 || name.compare(name.size() - 12, 12, "_description") != 0) continue;
    ASSERT_EQ(value.find(";;"), std::string::npos) << name << ": an empty element ends the list early";
    for (const auto& e : klq::syntax::splitParts(value, ';')) {
      ASSERT_TRUE(isDigits(e)) << name << ": " << e;
      EXPECT_LT(std::stoi(e), descCount) << name << ": " << e;
      // Links are keyed by the number exactly as written, so "07" would miss "7_Link...".
      EXPECT_EQ(std::to_string(std::stoi(e)), e) << name;
      used.insert(std::stoi(e));
    }
  }
  for (int i = 0; i < descCount; ++i) EXPECT_TRUE(used.count(i)) << "description line " << i << " is never used";

  std::set<std::string> formatNames;
  for (int f = 1; f <= 40; ++f)
    if (listLineCount("Format" + std::to_string(f)) > 0)
      formatNames.insert("[" + cfg.get("Format" + std::to_string(f) + "_Name") + "]");

  NameValues links(readOrFail(syntaxPath(cfg.get("Links"))));
  ASSERT_FALSE(links.lines.empty());
  const std::regex linkName(R"(^(\d+)_Link(Formats|Images)$)");
  int images = 0;
  for (const auto& line : links.lines) {
    SCOPED_TRACE(line);
    auto eq = line.find('=');
    ASSERT_NE(eq, std::string::npos);
    std::smatch m;
    auto name = line.substr(0, eq);
    ASSERT_TRUE(std::regex_match(name, m, linkName));
    EXPECT_TRUE(used.count(std::stoi(m[1].str()))) << "links a description line no entry uses";
    auto parts = klq::syntax::splitParts(line.substr(eq + 1), ';');
    EXPECT_FALSE(parts.empty());
    for (const auto& part : parts) {
      if (m[2] == "Formats") {
        EXPECT_TRUE(formatNames.count(part)) << "no format named " << part;
        continue;
      }
      // Plain picture files only: the archive forms need the game's folder.
      ASSERT_EQ(klq::syntax::classifyPicture(part).type, klq::syntax::PictureSource::ProgramFile) << part;
      auto path = syntaxPath(part);
      ASSERT_TRUE(isFile(path)) << path;
      auto bytes = readOrFail(path);
      EXPECT_TRUE(bytes.rfind("BM", 0) == 0 || bytes.rfind("\x89PNG", 0) == 0) << path << " is no BMP or PNG";
      ++images;
    }
  }
  EXPECT_GT(images, 0);
}

TEST(ShippedReference, FlagItemTemplatesHaveAPlaceForTheCondition) {
  // The flags dialog puts the condition before the template's first ':' or ';'.
  const auto& cfg = config();
  for (const char* kind : kKinds) {
    std::string k = kind;
    int flags = 0;
    klq::parseInt32(cfg.get(k + "_NumFlags"), flags);
    if (flags <= 0) continue;
    for (int n = std::stoi(cfg.get(k + "_1stItemForFlags")), items = listLineCount(k); n < items; ++n) {
      auto key = k + std::to_string(n);
      EXPECT_NE(cfg.get(key).find_first_of(":;"), std::string::npos) << key;
    }
  }
}

TEST(ShippedReference, InsertedTemplatesSelectTheirFirstBlank) {
  // After a double click the editor selects the first "#", "@" or "XXXX" still to fill
  // in; a template with a mistyped blank ("XXX") would leave the caret somewhere else.
  const auto& cfg = config();
  const std::regex templateKey(R"(^(trigger|receiver|instruction)(\d+|_commonoption\d+|\d+_option\d+)$)");
  int checked = 0;
  for (const auto& [name, value] : cfg.byName) {
    if (!std::regex_match(name, templateKey) || value == cfg.get(cfg.get("BegWord"))) continue;
    bool hasBlank = value.find_first_of("@X") != std::string::npos;
    for (size_t p = value.find('#'); p != std::string::npos; p = value.find('#', p + 1))
      hasBlank = hasBlank || p == 0 || value[p - 1] != '!';
    if (!hasBlank) continue;
    // The script's begin word line, then an empty line that takes the template.
    const std::string script = "XJQE\r\n\r\n";
    auto r = klq::syntax::insertSyntax(script, {7, 7}, value, 7, -1, true);
    ASSERT_FALSE(r.selection.empty()) << name << " = " << value;
    auto selected = r.newText.substr(r.selection.start - 1, r.selection.end - r.selection.start);
    EXPECT_TRUE(selected == "#" || selected == "@" || selected == "XXXX") << name << ": " << selected;
    EXPECT_LT(r.selection.start - 7, long(value.size())) << name;
    ++checked;
  }
  EXPECT_GT(checked, 30);
}

// ---- language file ------------------------------------------------------------------

struct Ini {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;  // lower-cased
  const std::vector<std::pair<std::string, std::string>>& section(const std::string& s) const {
    static const std::vector<std::pair<std::string, std::string>> none;
    auto it = sections.find(klq::lowerAscii(s));
    return it == sections.end() ? none : it->second;
  }
};

Ini parseStrictly(const std::string& bytes) {
  Ini ini;
  std::string current;
  auto lines = klq::splitLines(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      EXPECT_EQ(line.back(), ']');
      current = klq::lowerAscii(line.substr(1, line.size() - 2));
      EXPECT_FALSE(ini.sections.count(current)) << "section written twice";
      ini.sections[current];
      continue;
    }
    auto eq = line.find('=');
    EXPECT_NE(eq, std::string::npos) << "neither a section head nor a key line";
    EXPECT_FALSE(current.empty()) << "key line before the first section";
    if (eq == std::string::npos || current.empty()) continue;
    auto key = line.substr(0, eq), value = line.substr(eq + 1);
    // The reader trims blanks and drops one pair of wrapping quotes; a text that
    // relies on either would not read back as written.
    EXPECT_EQ(key.find_first_of(" \t"), std::string::npos);
    if (!value.empty()) {
      EXPECT_NE(value.front(), ' ');
      EXPECT_NE(value.back(), ' ');
      EXPECT_FALSE(value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                   value.back() == value.front());
    }
    for (const auto& [k, v] : ini.sections[current]) EXPECT_FALSE(klq::equalsIgnoreCase(k, key)) << "key written twice";
    ini.sections[current].emplace_back(key, value);
  }
  return ini;
}

const Ini& defaultIni() {
  static const Ini ini = parseStrictly(readOrFail(kData + "/Languages/Default.ini"));
  return ini;
}

TEST(ShippedLanguageFile, IsWellFormedWithEverySectionAndItsInformation) {
  const auto& ini = defaultIni();
  for (const char* s : {"Information", "Page_Script", "Page_Library", "Page_Formats", "Captions", "MainMenu",
                        "ToolBar1", "ToolBar2", "Menu1", "Menu2", "DIMenu", "Redactor", "Messages", "FlagsForm",
                        "KLQFileConverterForm", "TxtResMan", "SearchReplace", "LibBrowser", "VersionForm",
                        "PrintForm", "Settings", "AdvForm", "ClipboardForm", "Advices"})
    EXPECT_FALSE(ini.section(s).empty()) << s;
  std::map<std::string, std::string> info(ini.section("Information").begin(), ini.section("Information").end());
  for (const char* k : {"Language", "Author", "Version", "Comment"}) EXPECT_FALSE(info[k].empty()) << k;
  EXPECT_EQ(info["KLQ_SE_Help"], "klq_se.hlp");
  EXPECT_EQ(info["KLQ_Help"], "klq.hlp");
}

TEST(ShippedLanguageFile, GivesTheAdviceWindowItsTips) {
  klq::LanguageFile lang(kData + "/Languages/Default.ini");
  auto advices = lang.advices();
  EXPECT_GE(advices.size(), 10u);
  for (const auto& text : advices) EXPECT_GE(text.size(), 20u) << text;
  EXPECT_EQ(lang.languageName(), "English");
}

TEST(ShippedLanguageFile, MessageTemplatesCarryTheirPlaceholders) {
  // The callers pass exactly these arguments; a template asking for others shows garbage.
  const std::map<std::string, std::string> expected = {
      {"Message1", ""}, {"Message2", "ss"}, {"Message3", "s"}, {"Message3-1", ""}, {"Message4", "s"},
      {"Message5", "s"}, {"Message6", ""}, {"Message7", "s"}, {"Message8", "s"}, {"Message9", ""},
      {"Message10", ""}, {"Message11", "d"}};
  std::map<std::string, std::string> found;
  for (const auto& [key, text] : defaultIni().section("Messages")) {
    std::string kinds;
    for (size_t p = text.find('%'); p != std::string::npos && p + 1 < text.size(); p = text.find('%', p + 2))
      if (text[p + 1] != '%') kinds += text[p + 1];
    found[key] = kinds;
  }
  for (const auto& [key, kinds] : expected) {
    ASSERT_TRUE(found.count(key)) << key;
    EXPECT_EQ(found[key], kinds) << key;
  }
}

TEST(ShippedLanguageFile, GivesExactlyTheBuiltInTextsForEveryKey) {
  // Read the way the program reads it, so that trimming and quotes count too.
  klq::IniFile ini(kData + "/Languages/Default.ini");
  // A key that feeds several controls with different built-in texts cannot be written
  // without changing one of them; the file leaves such keys to the built-in texts.
  std::set<std::pair<std::string, std::string>> manyDefaults;
  for (const auto& a : klq::mainWindowTexts())
    for (const auto& b : klq::mainWindowTexts())
      if (klq::equalsIgnoreCase(a.section, b.section) && klq::equalsIgnoreCase(a.key, b.key) &&
          std::string(a.fallback) != b.fallback)
        manyDefaults.emplace(klq::lowerAscii(a.section), klq::lowerAscii(a.key));
  for (const auto& section : klq::interfaceTextSections()) {
    if (klq::equalsIgnoreCase(section.name, "Information")) continue;  // describes this file
    for (const auto& d : section.keys) {
      SCOPED_TRACE(std::string(section.name) + "/" + d.key);
      auto value = ini.value(section.name, d.key);
      if (manyDefaults.count({klq::lowerAscii(section.name), klq::lowerAscii(d.key)})) {
        EXPECT_FALSE(value.has_value());
        continue;
      }
      ASSERT_TRUE(value.has_value());
      EXPECT_EQ(*value, d.text);
    }
  }
  // And nothing the program does not read (a misspelt key would silently do nothing).
  for (const auto& section : ini.sections()) {
    if (klq::equalsIgnoreCase(section, "Advices")) continue;
    const auto* table = klq::findTextSection(section);
    ASSERT_NE(table, nullptr) << section;
    for (const auto& key : ini.keys(section)) {
      bool known = std::any_of(table->keys.begin(), table->keys.end(),
                               [&](const klq::TextDefault& d) { return klq::equalsIgnoreCase(d.key, key); });
      EXPECT_TRUE(known) << section << "/" << key;
    }
  }
}

// ---- every shipped text file ----------------------------------------------------------

TEST(ShippedFiles, AreCodePageTextWithCrLfLineEnds) {
  std::vector<std::string> files = {kSyntax + "/KLQ.CFG", syntaxPath(config().get("Descriptions")),
                                    syntaxPath(config().get("Links")), kData + "/Languages/Default.ini"};
  for (const auto& list : allLists()) files.push_back(syntaxPath(config().get(list.prefix + "_HintList")));
  for (const char* name : {"DailyGold.KLQL", "FirstVisitReward.KLQL", "WeekCounter.KLQL"})
    files.push_back(kData + "/Library/" + name);
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  for (const auto& path : files) {
    auto bytes = readOrFail(path);
    for (size_t i = 0; i < bytes.size(); ++i) {
      unsigned char c = bytes[i];
      // NUL ends the text for the readers; these five bytes have no character in windows-1252.
      ASSERT_TRUE(c != 0 && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) << path << " byte " << i;
      if (c == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << path << ": LF without CR at byte " << i;
      }
      if (c == '\r') {
        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << path << ": CR without LF at byte " << i;
      }
    }
    if (!bytes.empty()) {
      EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << path;
    }
  }
}

// ---- library ------------------------------------------------------------------------

TEST(ShippedLibrary, ItemsHaveTitleDescriptionAndScriptInKnownKlq) {
  // Every command of a sample snippet is one the shipped reference describes.
  std::set<std::string> known;
  for (const auto& [name, value] : config().byName)
    if (value.size() >= 4 && value[0] == '!' && std::string("!?#$").find(value[1]) != std::string::npos)
      known.insert(value.substr(0, 4));
  const std::regex command(R"(![!?#$][A-Z]{2})");
  for (const char* name : {"DailyGold.KLQL", "FirstVisitReward.KLQL", "WeekCounter.KLQL"}) {
    SCOPED_TRACE(name);
    NameValues item(readOrFail(kData + "/Library/" + name));
    EXPECT_TRUE(item.has("Title"));
    EXPECT_TRUE(item.has("Description"));
    ASSERT_TRUE(item.has("Script"));
    auto script = klq::unescape(item.get("Script"));
    EXPECT_GE(klq::splitLines(script).size(), 2u) << "the script's line breaks are not encoded";
    int commands = 0;
    for (std::sregex_iterator it(script.begin(), script.end(), command), end; it != end; ++it, ++commands)
      EXPECT_TRUE(known.count(it->str())) << it->str();
    EXPECT_GT(commands, 0);
  }
}

}  // namespace
