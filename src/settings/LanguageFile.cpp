/*
 * Serves interface texts from an INI file, with a separate fallback for each lookup that finds no
 * value. Message templates and text slots first turn their id into a key or section, then go
 * through text(), so they share its fallback. The free functions locate the file:
 * chooseLanguageFile yields a path that the constructor can take.
 */
#include "settings/LanguageFile.h"

#include <sys/stat.h>

#include "platform/Files.h"
#include "settings/SettingsStore.h"

namespace klq {

// path_ is declared before ini_, so it already holds the moved-in path when ini_ is built from it;
// swapping the two members would break this.
LanguageFile::LanguageFile(std::string path) : path_(std::move(path)), ini_(path_) {}

bool LanguageFile::fileExists() const { return !path_.empty() && pathExists(path_) && !isDirectory(path_); }

std::string LanguageFile::text(std::string_view section, std::string_view key) const {
  if (auto v = ini_.value(section, key)) return *v;
  return defaultText(section, key);
}

std::string LanguageFile::text(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
  return ini_.readString(section, key, fallback);
}

std::string LanguageFile::messageTemplate(Message message) const {
  const char* key = messageTemplateKey(message);
  // An empty key means the message has no template, so message() then formats an empty string.
  if (!*key) return {};
  return text("Messages", key);
}

std::string LanguageFile::message(Message message, const std::vector<TemplateArg>& args) const {
  return formatTemplate(messageTemplate(message), args);
}

std::string LanguageFile::textSlot(std::string_view key) const {
  const char* section = textSlotSection(key);
  if (!*section) return {};
  return text(section, key);
}

namespace {

std::string helpPath(const std::string& programDir, const std::string& name) {
  return resolveCase(joinPath(programDir, toSlashes(name)));
}

}  // namespace

std::string LanguageFile::editorHelpPath(const std::string& programDir) const {
  return helpPath(programDir, text("Information", "KLQ_SE_Help"));
}

std::string LanguageFile::languageHelpPath(const std::string& programDir) const {
  return helpPath(programDir, text("Information", "KLQ_Help"));
}

std::vector<std::string> LanguageFile::advices() const {
  std::vector<std::string> out;
  for (auto& [key, value] : ini_.entries("Advices")) out.push_back(value);
  return out;
}

std::string languagesFolder(const std::string& programDir) {
  return joinPath(programDir, "Languages");
}

bool ensureLanguagesFolder(const std::string& programDir, std::string* error) {
  std::string folder = languagesFolder(programDir);
  std::string existing = resolveCase(folder);  // "LANGUAGES" from a Windows copy will do
  if (isDirectory(existing)) return true;
  // mkdir makes one level, so programDir must already exist. The second isDirectory accepts a
  // folder that another process created after the check above.
  if (::mkdir(folder.c_str(), 0755) == 0 || isDirectory(folder)) return true;
  if (error) *error = "Cannot create \"" + folder + "\" directory.";
  return false;
}

std::string chooseLanguageFile(SettingsStore& settings) {
  if (!settings.openKey(SettingsKey::Settings)) return {};
  std::optional<std::string> stored = settings.findString(Setting::LangFile);
  if (!stored) return resolveCase(joinPath(languagesFolder(settings.programDir()), "Default.ini"));
  std::string path = toSlashes(*stored);
  // An exact match wins; the letter case is resolved only when the path does not exist as written.
  return pathExists(path) ? path : resolveCase(path);
}

}  // namespace klq
