#pragma once
// Where the help lives. The two help files are named by the interface language file
// (LanguageFile::editorHelpPath / languageHelpPath); the HTML language reference is a
// page under the game folder or, when that is unknown, under the program folder.
#include <string>

namespace klq {

// Topics of the editor help file that the auxiliary windows' help buttons open.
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

// The HTML reference page: <base>/KLQ_Help/INDEX.htm, where base is `gameDir` when it
// is known ("?" is not) and exists, else `programDir`; one trailing separator of the
// base is dropped, and the page's letter case is looked up on disk (data written on
// Windows).
std::string htmlReferencePage(const std::string& programDir, const std::string& gameDir);

// A help file in HTML form can be opened at a place of its own: the anchor "topic<N>"
// for a topic. Other help files open as a whole.
bool isHtmlHelpFile(const std::string& path);
std::string helpAnchor(HelpTopic topic);

}  // namespace klq
