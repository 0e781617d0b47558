// The editor's save and `klq convert` bring the header lines up to date by one rule: the
// same script saved either way has the same bytes.
#include "editor/CodePage.h"
#include "editor/KlqFile.h"
#include "editor/ui/BookmarksFeature.h"
#include "editor/ui/ScriptFiles.h"
#include "platform/DateText.h"
#include "platform/Files.h"
#include "settings/SettingsStore.h"
#include "support/RunKlq.h"
#include "support/TempDir.h"
#include "support/ui/FakeAppContext.h"
#include "support/ui/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace klq::ui {
namespace {

struct Case {
  const char* name;
  std::string text;
};

// The position of a case gives its file names, such as saved0.klq and converted0.klq, and the
// checks at the end of the test read cases 0 and 1 by number. New cases therefore belong at the
// end.
const Case kCases[] = {
    {"dated, the key in small letters", "XJQE\r\nauto_scriptdate=1.1.2000\r\n!?FU1;\r\n"},
    {"dated, the key in capitals", "; top\r\nXJQE\r\nAUTO_SCRIPTDATE= x\r\nAUTO_PoweredBy=old\r\n"},
    {"two date lines", "XJQE\r\nAUTO_ScriptDate=1\r\nAuto_ScriptDate=2\r\n"},
    {"a blank date", "XJQE\r\nAUTO_ScriptDate= \t\r\n!?FU1;\r\n"},
    {"an empty date", "XJQE\r\nAUTO_ScriptDate=\r\nx\r\n"},
    {"no date", "; top\r\nXJQE\r\n!?FU1;\t  \r\n"},
    {"no begin word", "!?FU1;\r\nAUTO_ScriptDate=3\r\n"},
    {"an empty powered-by line", "XJQE\r\nAUTO_PoweredBy=\r\nAuto_ScriptDate=9\r\n"},
    {"powered by in other letters", "XJQE\r\nauto_poweredby=Other v.2\r\n"},
    {"lone CRs and LFs", "XJQE\rAUTO_ScriptDate=7\n\n!?FU1;"},
};

TEST(HeaderRule, TheEditorsSaveAndKlqConvertWriteTheSameBytes) {
  // The comparison needs the separate klq program, so without it the test is skipped instead of
  // failing.
  if (!test::klqBuilt()) GTEST_SKIP() << "klq is not built";
  test::TempDir dir;
  test::FakeAppContext host{dir.path()};
  // The bookmarks come first because ScriptFiles is given a pointer to their bar.
  BookmarkBar& bookmarks = host.add<BookmarksFeature>(&host.tabs()).bar();
  ScriptFiles& files = host.add<ScriptFiles>(&bookmarks, &host.reopenMenu());
  ScriptedMessages messages;
  const std::string today = headerText(CodePage::standard(), shortDateToday());

  for (bool writePoweredBy : {true, false}) {
    SCOPED_TRACE(writePoweredBy ? "with AUTO_PoweredBy" : "without AUTO_PoweredBy");
    host.settings().openKey(SettingsKey::Maker, true);
    // The setting must be changed before the registry file is copied below, or the editor and klq
    // would work with different values and their bytes would differ.
    host.settings().setBool(Setting::WritePoweredBy, writePoweredBy);
    // `klq convert` reads the same settings from the user's configuration folder.
    dir.write("config/klq-se/registry.reg", dir.read("registry.reg"));

    std::vector<std::string> converted;
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
      // Both files start from the same text and are written anew in each pass, so the second pass
      // does not work on what the first one converted.
      dir.write("saved" + std::to_string(i) + ".klq", kCases[i].text);
      converted.push_back(dir.write("converted" + std::to_string(i) + ".klq", kCases[i].text));
    }
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), converted.begin(), converted.end());
    const test::KlqResult r = test::runKlq(args, {"", {{"XDG_CONFIG_HOME", dir.file("config")}}});
    // A skipped file gives a nonzero exit code, and comparing against unconverted files would be
    // pointless, so the test stops here.
    ASSERT_EQ(r.code, 0) << r.err;

    for (std::size_t i = 0; i < std::size(kCases); ++i) {
      SCOPED_TRACE(kCases[i].name);
      const QString path = QString::fromStdString(dir.file("saved" + std::to_string(i) + ".klq"));
      ASSERT_TRUE(files.OpenDocument(path));
      ASSERT_TRUE(files.quickSave());
      // The two results are compared with each other, so a mistake shared by both sides would
      // pass; the checks after the loop guard against neither having changed anything.
      EXPECT_EQ(dir.read("saved" + std::to_string(i) + ".klq"), dir.read("converted" + std::to_string(i) + ".klq"));
    }
    EXPECT_TRUE(messages.shown.empty());
    // The rule did its work: the date line kept its spelling and took today's date.
    EXPECT_NE(dir.read("converted0.klq").find("\nauto_scriptdate=" + today + " \n"), std::string::npos);
    // Case 1 comes in with "AUTO_PoweredBy=old", so the current caption can only come from the
    // conversion, and it must appear exactly when the setting is on.
    EXPECT_EQ(dir.read("converted1.klq").find("AUTO_PoweredBy=KLQ Script Editor v.1.0.0") != std::string::npos,
              writePoweredBy);
  }
}

}  // namespace
}  // namespace klq::ui
