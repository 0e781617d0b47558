// The language reference made from a loaded database: what each page holds, that every
// entry is linked from the contents, that the database's text is escaped, and where a
// selected word leads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <regex>

#include "SyntaxFixture.h"
#include "platform/Files.h"
#include "support/RunKlq.h"
#include "syntax/ReferenceHtml.h"

namespace klq::test {
namespace {

using syntax::ReferenceHtml;

// Builds the reference from a database loaded off disk. A test has to call make before it touches
// reference, which is null until then. The program, the database and the reference are members, so
// they are still there after make returns its pages.
class ReferenceHtmlTest : public ::testing::Test {
 protected:
  std::map<std::string, std::string> make(const std::string& config = kBaseConfig) {
    writeBase(program, config);
    RecordingSink sink;
    syntax::SyntaxLoader(db, program.dir(), sink).loadSyntax(true, false);
    syntax::ReferenceHtmlOptions options;
    options.programDir = program.dir();
    reference = std::make_unique<ReferenceHtml>(db, options);
    std::map<std::string, std::string> pages;
    // Keyed by file name, so two pages with the same name would become one and the count of five
    // would fail.
    for (const auto& p : reference->pages()) pages[p.fileName] = p.html;
    return pages;
  }
  FixtureProgram program;
  syntax::ReferenceDatabase db;
  std::unique_ptr<ReferenceHtml> reference;
};

TEST_F(ReferenceHtmlTest, EveryEntryWithItsTextDescriptionAndFormatLinks) {
  auto pages = make();
  ASSERT_EQ(pages.size(), 5u);
  const std::string& triggers = pages["triggers.html"];
  // The item, its own options, then the common options; each an anchor of its key.
  const auto item = triggers.find("<section id=\"Trigger0\">\n<h3>FU - function</h3>\n<p><code>!?FU#;</code></p>\n"
                                  "<div class=\"description\">First line.\nSecond line.\n&lt;Description&gt;: 0; 1.</div>\n"
                                  "<p>Formats: <a href=\"formats.html#Format1\">[COLORS] -  {Colors}</a></p>");
  EXPECT_NE(item, std::string::npos) << triggers;
  const auto option = triggers.find("<section id=\"Trigger0_Option1\">\n<h3>FU - function: opt b</h3>");
  const auto common = triggers.find("<section id=\"Trigger_CommonOption0\">\n<h3>common</h3>");
  const auto second = triggers.find("<section id=\"Trigger1\">");
  EXPECT_LT(item, option);
  EXPECT_LT(option, second);
  EXPECT_LT(second, common);
  // Needed on its own because npos is the largest value and would pass the comparison just above.
  // A missing option or second trigger already fails the comparison in which it stands on the
  // left.
  EXPECT_NE(common, std::string::npos);
  // Receivers have no options in this database; the begin word is an instruction.
  EXPECT_EQ(pages["receivers.html"].find("Receiver0_Option"), std::string::npos);
  EXPECT_NE(pages["instructions.html"].find("<code>XJQE</code>"), std::string::npos);
  // Formats with lines only: format 2's list file is missing, format 3 has no name.
  const std::string& formats = pages["formats.html"];
  EXPECT_NE(formats.find("<h2 id=\"Format1\">[COLORS] Colors</h2>"), std::string::npos);
  EXPECT_NE(formats.find("<section id=\"Format1_1\">\n<h3>green</h3>"), std::string::npos);
  EXPECT_EQ(formats.find("id=\"Format2\""), std::string::npos);
  EXPECT_NE(formats.find("<h2 id=\"Format3\">[3] Sizes</h2>"), std::string::npos);
  EXPECT_NE(pages["index.html"].find("version 2.1, language English, released 01.01.2005"), std::string::npos);
  EXPECT_NE(triggers.find("<meta charset=\"windows-1252\">"), std::string::npos);
}

TEST_F(ReferenceHtmlTest, TheContentsLinkEveryEntryAndEveryLinkHasItsTarget) {
  auto pages = make();
  const std::string& index = pages["index.html"];
  for (const auto& e : reference->entries())
    EXPECT_NE(index.find("href=\"" + e.page + "#" + e.anchor + "\""), std::string::npos) << e.anchor;
  // In order: 2 triggers, 2 options of Trigger0, 1 common option, 1 receiver, 1 instruction, 2
  // lines of Format1 and 1 of Format3, which makes 10.
  EXPECT_EQ(reference->entries().size(), 2u + 2u + 1u + 1u + 1u + 2u + 1u);
  // Group 1 is the page and group 3 the anchor without its #. For a link to a whole page group 3
  // is empty, and only the page is checked.
  const std::regex link("href=\"([a-z]+\\.html)(#([A-Za-z0-9_]+))?\"");
  for (const auto& [name, html] : pages)
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) {
      const std::string page = (*it)[1], anchor = (*it)[3];
      // Has to come first and end the test on failure, because pages[page] below would add an
      // empty page under a missing name.
      ASSERT_TRUE(pages.count(page)) << name << " links " << page;
      if (!anchor.empty()) EXPECT_NE(pages[page].find("id=\"" + anchor + "\""), std::string::npos) << page << "#" << anchor;
    }
}

TEST_F(ReferenceHtmlTest, TheDatabasesTextIsEscaped) {
  std::string config = kBaseConfig;
  // The lengths 15 and 24 are those of the texts searched for, so each line is replaced whole. If
  // the base configuration no longer held one of them, find would return npos and replace would
  // throw. The new value contains all five characters that need escaping: < > & " and '.
  config.replace(config.find("Trigger1=!?CM0;"), 15, "Trigger1=!?CM<img src=x onerror=alert(1)>&\"'");
  config.replace(config.find("Trigger_Caption=Triggers"), 24, "Trigger_Caption=<b>T</b>");
  auto pages = make(config);
  const std::string& triggers = pages["triggers.html"];
  EXPECT_NE(triggers.find("<code>!?CM&lt;img src=x onerror=alert(1)&gt;&amp;&quot;&#39;</code>"), std::string::npos);
  EXPECT_NE(triggers.find("<title>&lt;b&gt;T&lt;/b&gt;</title>"), std::string::npos);
  // An entry's text and a caption can turn up on more than one page, so every page is searched for
  // the raw tags.
  for (const auto& [name, html] : pages) {
    EXPECT_EQ(html.find("<img"), std::string::npos) << name;
    EXPECT_EQ(html.find("<b>"), std::string::npos) << name;
  }
}

TEST_F(ReferenceHtmlTest, ASelectedWordLeadsToTheFirstEntryThatBeginsWithIt) {
  // Only the reference is wanted here, so the returned pages are dropped.
  make();
  EXPECT_EQ(reference->addressOf("!?fu"), "triggers.html#Trigger0");
  // Blanks in front are skipped and the leading exclamation mark may be missing: "?CM" still finds
  // "!?CM0;".
  EXPECT_EQ(reference->addressOf("  ?CM"), "triggers.html#Trigger1");
  EXPECT_EQ(reference->addressOf("xjq"), "instructions.html#Instruction0");
  EXPECT_EQ(reference->addressOf("!!ZZ"), "");
  // A lone mark leads nowhere, although the triggers begin with one.
  EXPECT_EQ(reference->addressOf("!"), "");
}

TEST_F(ReferenceHtmlTest, WritesItsPagesOrSaysWhyNot) {
  make();
  TempDir out;
  std::string error;
  // Neither made nor made/reference exists yet, so write has to create both folders.
  ASSERT_TRUE(reference->write(out.file("made/reference"), &error)) << error;
  for (const auto& p : reference->pages())
    EXPECT_EQ(readFile(out.file("made/reference/" + p.fileName)).value_or(""), p.html);
  // A plain file now stands where the next path needs a folder, so that folder cannot be created
  // and the error must name the path.
  out.write("file", "x");
  EXPECT_FALSE(reference->write(out.file("file/reference"), &error));
  EXPECT_NE(error.find(out.file("file/reference")), std::string::npos) << error;
}

TEST(KlqReferenceHtml, WritesThePagesAndNamesThem) {
  // The test starts the klq program itself, so it is skipped where that has not been built.
  if (!klqBuilt()) GTEST_SKIP() << "klq is not built";
  FixtureProgram program;
  writeBase(program);
  TempDir out;
  KlqResult r = runKlq({"reference-html", out.file("ref"), "--program-dir", program.dir()});
  EXPECT_EQ(r.code, 0) << r.err;
  // The output is compared whole, which fixes the order of the pages as well as their names.
  EXPECT_EQ(r.out, out.file("ref") + "/index.html\n" + out.file("ref") + "/triggers.html\n" + out.file("ref") +
                       "/receivers.html\n" + out.file("ref") + "/instructions.html\n" + out.file("ref") +
                       "/formats.html\n");
  EXPECT_NE(readFile(out.file("ref/triggers.html")).value_or("").find("id=\"Trigger0\""), std::string::npos);

  // The pages declare the code page of the settings, as the editor's do.
  out.write("config/klq-se/registry.reg",
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oakrest\\Vaelcrown III\\3.5\\KLQ Script Editor\\v01\\Settings]\r\n"
            "\"CodePage\"=\"windows-1251\"\r\n");
  // XDG_CONFIG_HOME points this run at the settings file just written; the run before used the
  // settings it found by default.
  r = runKlq({"reference-html", out.file("ru"), "--program-dir", program.dir()},
             {"", {{"XDG_CONFIG_HOME", out.file("config")}}});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(readFile(out.file("ru/triggers.html")).value_or("").find("<meta charset=\"windows-1251\">"),
            std::string::npos);

  // A folder without a configuration gives exit code 1, and the output folder must not appear, so
  // loading has to succeed before anything is written.
  TempDir empty;
  r = runKlq({"reference-html", out.file("other"), "--program-dir", empty.path()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot load the reference database"), std::string::npos) << r.err;
  EXPECT_FALSE(pathExists(out.file("other")));
  // No output folder, two of them, and an option in place of one: each ends with exit code 2 and
  // the usage line.
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"reference-html"}, {"reference-html", "a", "b"}, {"reference-html", "--fast"}}) {
    r = runKlq(bad);
    EXPECT_EQ(r.code, 2) << bad.size();
    EXPECT_NE(r.err.find("usage: klq reference-html OUTDIR"), std::string::npos);
  }
  // Here the arguments and the database are good and only the output folder cannot be made; that
  // also gives exit code 2, but with a message of its own.
  out.write("file", "x");
  r = runKlq({"reference-html", out.file("file/ref"), "--program-dir", program.dir()});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("klq: cannot make the folder"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace klq::test
