/*
 * Works out which help page or folder applies and hands back its path; opening or creating it is
 * left to the caller. One table ties topics to page names: helpTopic searches it by number and
 * helpPageName by topic, and manualPage and editorHelpFile build on the latter. Of the path
 * functions, editorHelpFile alone checks that its result is an existing file.
 */
#include "settings/HelpFiles.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Files.h"

namespace klq {

namespace {

struct TopicSection {
  HelpTopic topic;
  const char* page;
};
// The manual's pages (data/Help/) of the windows with a help button.
constexpr TopicSection kSections[] = {
    {HelpTopic::Contents, "index"},
    {HelpTopic::FlagsDialog, "flags"},
    {HelpTopic::SettingsDialog, "settings"},
    {HelpTopic::TextResources, "text-resources"},
    {HelpTopic::ScriptInformationEditor, "script-information"},
    {HelpTopic::DocumentInformation, "document-information"},
    {HelpTopic::LibraryBrowser, "library-browser"},
    {HelpTopic::FileConverter, "converter"},
};

}  // namespace

HelpTopic helpTopic(int number) {
  for (const TopicSection& s : kSections)
    if (int(s.topic) == number) return s.topic;
  return HelpTopic::Contents;
}

std::string htmlReferencePage(const std::string& programDir, const std::string& gameDir) {
  // Only the folder is tested, not the page inside it, so an existing gameDir without the
  // reference still wins over programDir.
  std::string base = !gameDir.empty() && gameDir != "?" && pathExists(gameDir) ? gameDir : programDir;
  base = toSlashes(base);
  // The size test keeps a base of "/" from becoming empty.
  if (base.size() > 1 && base.back() == '/') base.pop_back();
  return resolveCase(base + "/KLQ_Help/INDEX.htm");
}

bool isHtmlHelpFile(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return lower.ends_with(".htm") || lower.ends_with(".html");
}

std::string helpPageName(HelpTopic topic) {
  for (const TopicSection& s : kSections)
    if (s.topic == topic) return std::string(s.page) + ".html";
  return "index.html";
}

std::string manualPage(const std::string& programDir, HelpTopic topic) {
  return resolveCase(joinPath(programDir, "Help/" + helpPageName(topic)));
}

std::optional<std::string> editorHelpFile(const std::string& namedFile, const std::string& programDir,
                                          HelpTopic topic) {
  auto isFile = [](const std::string& path) { return pathExists(path) && !isDirectory(path); };
  const std::string named = resolveCase(namedFile);
  // The name is tested and returned after the case lookup, so the result may differ in letter case
  // from namedFile.
  if (isHtmlHelpFile(named) && isFile(named)) return named;
  for (const std::string& page : {manualPage(programDir, topic), manualPage(programDir)})
    if (isFile(page)) return page;
  return std::nullopt;
}

std::string referenceCacheDir() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string base;
  if (cache && cache[0] == '/') {
    base = cache;
  } else {
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the result is /tmp/.cache/klq-se/reference.
    base = std::string(home && home[0] ? home : "/tmp") + "/.cache";
  }
  return joinPath(joinPath(base, "klq-se"), "reference");
}

}  // namespace klq
