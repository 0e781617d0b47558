#include "settings/HelpFiles.h"

#include <algorithm>

#include "platform/Files.h"

namespace klq {

std::string htmlReferencePage(const std::string& programDir, const std::string& gameDir) {
  std::string base = !gameDir.empty() && gameDir != "?" && pathExists(gameDir) ? gameDir : programDir;
  base = toSlashes(base);
  if (base.size() > 1 && base.back() == '/') base.pop_back();
  return resolveCase(base + "/KLQ_Help/INDEX.htm");
}

bool isHtmlHelpFile(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return lower.ends_with(".htm") || lower.ends_with(".html");
}

std::string helpAnchor(HelpTopic topic) {
  return topic == HelpTopic::Contents ? std::string() : "topic" + std::to_string(int(topic));
}

}  // namespace klq
