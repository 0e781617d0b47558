// klq reference-html OUTDIR: the language reference made from the reference database, as
// the HTML pages the editor shows when no language help file ships.
#include <iostream>

#include "cli/Command.h"
#include "editor/CodePage.h"
#include "platform/Registry.h"
#include "settings/SettingsStore.h"
#include "syntax/ReferenceHtml.h"
#include "syntax/SyntaxLoader.h"

namespace klq::cli {
namespace {

class ErrorSink : public syntax::LoadSink {
 public:
  void errorBox(const std::string& text) override { std::cerr << text << "\n"; }
};

int runReferenceHtml(const Args& in) {
  Args args = in;
  const std::string dir = programDir(args);
  if (args.size() != 1 || args[0].empty() || args[0].rfind("--", 0) == 0)
    return fail("usage: klq reference-html OUTDIR [--program-dir DIR]");
  syntax::ReferenceDatabase db;
  ErrorSink sink;
  syntax::SyntaxLoader loader(db, dir, sink);
  if (!loader.loadSyntax(true, false)) {
    std::cerr << "klq: " << databaseLoadFailure(dir, loader.configError()) << "\n";
    return 1;
  }
  syntax::ReferenceHtmlOptions options;
  options.programDir = dir;
  Registry registry;
  registry.setReadOnly();  // only read: no lock file, nothing moved
  options.charset = CodePage::ofSettings(SettingsStore(registry, dir)).name();
  const syntax::ReferenceHtml reference(db, options);
  std::string error;
  if (!reference.write(args[0], &error)) return fail(error);
  for (const syntax::ReferencePage& page : reference.pages()) std::cout << args[0] << "/" << page.fileName << "\n";
  return 0;
}

Registration reg{"reference-html", "OUTDIR [--program-dir DIR]", &runReferenceHtml};

}  // namespace
}  // namespace klq::cli
