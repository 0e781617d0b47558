// The editor help: which file a help button opens, and the shipped manual (data/Help)
// that it opens: a page for every window that asks, every link leading somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "platform/Files.h"
#include "settings/HelpFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace klq {
namespace {

using test::ScopedEnv;
using test::TempDir;

const std::string kManual = std::string(KLQ_SOURCE_DIR) + "/data/Help";

TEST(HelpFiles, ANamedHtmlHelpFileThenTheWindowsPageThenTheContents) {
  TempDir prog;
  const std::string named = prog.file("klq_se.hlp");
  EXPECT_EQ(editorHelpFile(named, prog.path(), HelpTopic::FlagsDialog), std::nullopt);
  prog.write("Help/Index.HTML", "<html/>");  // letter case looked up
  prog.write("klq_se.hlp", "a file no browser shows");
  EXPECT_EQ(editorHelpFile(named, prog.path(), HelpTopic::FlagsDialog), prog.file("Help/Index.HTML"));
  prog.write("Help/flags.html", "<html/>");
  EXPECT_EQ(editorHelpFile(named, prog.path(), HelpTopic::FlagsDialog), prog.file("Help/flags.html"));
  EXPECT_EQ(editorHelpFile(named, prog.path()), prog.file("Help/Index.HTML"));
  std::filesystem::create_directories(prog.file("de/manual.htm"));  // a folder is no file
  EXPECT_EQ(editorHelpFile(prog.file("de/manual.htm"), prog.path(), HelpTopic::FlagsDialog),
            prog.file("Help/flags.html"));
  prog.write("de/handbuch.htm", "<html/>");
  EXPECT_EQ(editorHelpFile(prog.file("DE/HANDBUCH.HTM"), prog.path(), HelpTopic::FlagsDialog),
            prog.file("de/handbuch.htm"));
  EXPECT_EQ(helpTopic(14), HelpTopic::LibraryBrowser);
  EXPECT_EQ(helpTopic(99), HelpTopic::Contents);
}

TEST(HelpFiles, TheMadeReferenceLivesInTheCacheFolder) {
  {
    ScopedEnv cache("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_EQ(referenceCacheDir(), "/somewhere/cache/klq-se/reference");
  }
  ScopedEnv home("HOME", "/home/user");
  for (const char* value : {"", "relative/cache"}) {
    ScopedEnv cache("XDG_CACHE_HOME", value);
    EXPECT_EQ(referenceCacheDir(), "/home/user/.cache/klq-se/reference") << value;
  }
}

// Every window with a help button has its page in the shipped manual.
TEST(ShippedManual, EveryWindowHasItsPage) {
  for (HelpTopic topic : {HelpTopic::Contents, HelpTopic::FlagsDialog, HelpTopic::SettingsDialog,
                          HelpTopic::TextResources, HelpTopic::ScriptInformationEditor,
                          HelpTopic::DocumentInformation, HelpTopic::LibraryBrowser, HelpTopic::FileConverter})
    EXPECT_TRUE(readFile(kManual + "/" + helpPageName(topic)).has_value()) << helpPageName(topic);
}

// Every link of the manual leads to a page and an anchor that exist, and every page is
// reached from the contents.
TEST(ShippedManual, EveryLinkLeadsSomewhere) {
  std::map<std::string, std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(kManual))
    if (entry.path().extension() == ".html")
      pages[entry.path().filename().string()] = readFile(entry.path().string()).value_or("");
  ASSERT_TRUE(pages.count("index.html"));
  const std::regex link("(href|src)=\"([^\"#]*)(#([^\"]*))?\"");
  std::set<std::string> fromContents;
  for (const auto& [name, html] : pages) {
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
      std::string target = (*it)[2], anchor = (*it)[4];
      if (target.empty()) target = name;
      EXPECT_EQ(target.find(':'), std::string::npos) << name << " links outside the manual: " << target;
      if (target.ends_with(".css")) {
        EXPECT_TRUE(pathExists(kManual + "/" + target)) << name << " " << target;
        continue;
      }
      ASSERT_TRUE(pages.count(target)) << name << " links " << target;
      if (!anchor.empty()) EXPECT_NE(pages[target].find("id=\"" + anchor + "\""), std::string::npos) << target << "#" << anchor;
      if (name == "index.html") fromContents.insert(target);
    }
  }
  for (const auto& [name, html] : pages)
    if (name != "index.html") EXPECT_TRUE(fromContents.count(name)) << name << " is not in the contents";
}

}  // namespace
}  // namespace klq
