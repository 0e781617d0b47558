#pragma once
// Where the help lives.
//
// The editor's manual is HTML in the program folder: Help/index.html, the contents, and
// one page per window and task; the help buttons open their window's page (a page, not
// an anchor: the system's handler may drop the anchor of a file address). A language
// file may name a help file of its own (LanguageFile::editorHelpPath): when that is an
// HTML file that exists (a translated manual) it opens instead, at its start.
//
// The language help: the help file named by the language file (languageHelpPath) and the
// HTML reference, a page under the game folder or, when that is unknown, under the
// program folder. When neither ships, the editor makes a reference from the loaded
// database (syntax/ReferenceHtml.h) in the user's cache folder.
#include <optional>
#include <string>

namespace klq {

// The windows whose help buttons open the editor help at a place of their own. The
// numbers are those the windows pass.
enum class HelpTopic {
  Contents = 0,
  FlagsDialog = 3,
  SettingsDialog = 6,
  TextResources = 7,
  ScriptInformationEditor = 8,
  DocumentInformation = 12,
  LibraryBrowser = 14,
  FileConverter = 15,
};
// The topic of a window's number; Contents for a number no window uses.
HelpTopic helpTopic(int number);

// The HTML reference page: <base>/KLQ_Help/INDEX.htm, where base is `gameDir` when it
// is known ("?" is not) and exists, else `programDir`; one trailing separator of the
// base is dropped, and the page's letter case is looked up on disk (data written on
// Windows).
std::string htmlReferencePage(const std::string& programDir, const std::string& gameDir);

bool isHtmlHelpFile(const std::string& path);
// The manual's page of a topic: "flags.html", "settings.html", ...; "index.html" for
// the contents.
std::string helpPageName(HelpTopic topic);

// <programDir>/Help/<page of the topic>, its letter case looked up on disk.
std::string manualPage(const std::string& programDir, HelpTopic topic = HelpTopic::Contents);

// The file that the editor help opens: `namedFile` (the language file's help file) when
// it is an HTML file that exists, else the manual's page of the topic, else the manual's
// contents; nullopt when there is none of them (the caller says that `namedFile` is
// missing).
std::optional<std::string> editorHelpFile(const std::string& namedFile, const std::string& programDir,
                                          HelpTopic topic = HelpTopic::Contents);

// Where the reference made from the database is written: $XDG_CACHE_HOME/klq-se/reference,
// or ~/.cache/klq-se/reference when the variable is unset or relative.
std::string referenceCacheDir();

}  // namespace klq
