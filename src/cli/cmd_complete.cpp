// klq inslist / info / flags: the fast insert list, the script information text and the
// flag condition rules from the command line. Fields are tab-separated; CR, LF, tab and
// backslash inside a field are written as \r, \n, \t and \\.
#include <unistd.h>

#include <climits>
#include <iostream>
#include <map>

#include "cli/Command.h"
#include "editor/FastInsertList.h"
#include "editor/KlqFile.h"
#include "editor/InsertListFile.h"
#include "editor/ScriptInformation.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "settings/SettingsStore.h"
#include "syntax/FlagConditions.h"
#include "syntax/InsertRules.h"
#include "syntax/SyntaxLoader.h"
#include "textres/TextResources.h"

namespace klq::cli {
namespace {

using textres::escapeForListing;

// The same bound the loader puts on a kind's flag count.
constexpr int kMaxFlagNumber = 100000;

class QuietSink : public syntax::LoadSink {
 public:
  void errorBox(const std::string& text) override { std::cerr << text << "\n"; }
};

int runInsList(const Args& in) {
  Args args = in;
  const std::string dir = programDir(args);
  if (!args.empty()) return fail("usage: klq inslist [--program-dir DIR]");
  syntax::ReferenceDatabase db;
  QuietSink sink;
  syntax::SyntaxLoader loader(db, dir, sink);
  // The list is made from the configuration alone.
  loader.setParts({.descriptions = false, .links = false, .listLines = false, .countUnkept = false});
  loader.loadSyntax(true, true);
  // The user's list where the desktop program keeps it: a read-only program folder's lives
  // in the user's data folder, which holds the program folder's copy until it is changed.
  // Only read here: nothing is made or seeded.
  std::string userList = resolveCase(dir + "/InsList.INI");
  if (!folderWritable(dir)) {
    const std::string inData = resolveCase(userDataDir() + "/InsList.INI");
    if (pathExists(inData)) userList = inData;
  }
  const auto list = buildFastInsertList(db.beginWord, db.value("InsListIns"), db.value("InsListCap"),
                                        readInsertListFile(userList));
  std::string out;
  for (const FastInsertEntry& e : list) {
    const std::size_t tab = e.shown.find('\t');
    const std::string shown = e.shown.substr(0, tab);
    const std::string caption = tab == std::string::npos ? std::string() : e.shown.substr(tab + 1);
    out += escapeForListing(shown) + "\t" + escapeForListing(caption) + "\t" + escapeForListing(e.insert) + "\n";
  }
  std::cout << out;
  return 0;
}

int runInfo(const Args& in) {
  Args args = in;
  std::string maxText;
  int maxFlag = 0;
  if (!takeOption(args, "--max-flag", maxText) || (!maxText.empty() && !parseInt32(maxText, maxFlag)) ||
      args.size() != 1 || args[0].empty())
    return fail("usage: klq info [--max-flag N] FILE");
  if (maxText.empty()) {
    Registry registry;
    registry.setReadOnly();  // only read: no lock file, nothing moved
    SettingsStore settings(registry, executableDir());
    maxFlag = settings.getInt(Setting::AboutScriptDialogue_MaxFlagNumber);
  }
  std::string path = args[0];
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) path = joinPath(cwd, path);
  }
  std::string error;
  // A binary or UTF-16 file is no script.
  const auto bytes = readScriptFile(path, &error);
  if (!bytes) return fail("cannot read \"" + path + "\": " + error);
  const ScriptInfo info = scriptInformationOfText(*bytes, path, maxFlag, 0, 0);
  // The clipboard text as it is (rows joined by CR LF), ended by the usual LF.
  std::cout << scriptInformationText(info) << "\n";
  return 0;
}

int runFlags(const Args& args) {
  if (args.empty()) return fail("usage: klq flags TEMPLATE [STATE...]");
  std::map<int, syntax::FlagState> states;
  for (std::size_t i = 1; i < args.size(); ++i) {
    int n = 0;
    if (!parseInt32(args[i], n) || n == 0 || n > kMaxFlagNumber || n < -kMaxFlagNumber)
      return fail("a state is a flag number n (ticked) or -n (greyed), 1 <= n <= " +
                  std::to_string(kMaxFlagNumber) + ": \"" + args[i] + "\"");
    states[n < 0 ? -n : n] = n < 0 ? syntax::FlagState::Down : syntax::FlagState::Up;
  }
  std::vector<syntax::FlagState> entries(states.empty() ? 0 : static_cast<std::size_t>(states.rbegin()->first));
  for (const auto& [flag, state] : states) entries[static_cast<std::size_t>(flag) - 1] = state;
  const std::string line = syntax::withFlagCondition(args[0], syntax::flagCondition(entries));
  const std::string inserted = syntax::insertSyntax("", {1, 1}, line, 1, -1, true).replacement;
  std::cout << escapeForListing(line) << "\n" << escapeForListing(inserted) << "\n";
  return 0;
}

Registration inslist{"inslist", "[--program-dir DIR]", &runInsList};
Registration info{"info", "[--max-flag N] FILE", &runInfo};
Registration flags{"flags", "TEMPLATE [STATE...]", &runFlags};

}  // namespace
}  // namespace klq::cli
