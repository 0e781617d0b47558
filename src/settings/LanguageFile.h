#pragma once
// The interface language file: an INI file under ProgramDir/Languages whose sections
// replace the built-in English texts. A missing file, section or key is never an
// error: each text falls back on its own to its built-in default.
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniFile.h"
#include "settings/InterfaceTexts.h"

namespace klq {

class SettingsStore;

class LanguageFile {
 public:
  // No file: every text is its default.
  LanguageFile() = default;
  // Reads the file at `path` ("" or a missing file: every text is its default).
  explicit LanguageFile(std::string path);

  const std::string& path() const { return path_; }
  // Whether a file exists at path() now.
  bool fileExists() const;
  const IniFile& ini() const { return ini_; }

  // The file's value (an empty value counts), else the built-in default.
  std::string text(std::string_view section, std::string_view key) const;
  // The file's value, else `fallback` (for keys with several defaults).
  std::string text(std::string_view section, std::string_view key, std::string_view fallback) const;

  // "Information": "Language" ("?" when absent).
  std::string languageName() const { return text("Information", "Language"); }

  // A message template ("Messages"), and the same with its arguments.
  std::string messageTemplate(Message message) const;
  std::string message(Message message, const std::vector<TemplateArg>& args = {}) const;
  // A text slot ("Text1", "Text3".."Text17" of "Messages", "Text2" of "FlagsForm").
  std::string textSlot(std::string_view key) const;

  // ProgramDir joined with "KLQ_SE_Help" / "KLQ_Help" (a name or a relative path,
  // possibly written with backslashes).
  std::string editorHelpPath(const std::string& programDir) const;
  std::string languageHelpPath(const std::string& programDir) const;

  // The tips of "Advices" in file order, one per key line.
  std::vector<std::string> advices() const;

 private:
  std::string path_;
  IniFile ini_;
};

// The Languages folder under the program folder.
std::string languagesFolder(const std::string& programDir);
// Creates the Languages folder when it is missing. False with the start-up error text
// ("Cannot create \"<folder>\" directory.") in `error` when it cannot be created.
bool ensureLanguagesFolder(const std::string& programDir, std::string* error);

// The language file to use at start: the "LangFile" setting when present, else
// ProgramDir/Languages/Default.ini; "" when the settings key cannot be opened.
std::string chooseLanguageFile(SettingsStore& settings);

}  // namespace klq
