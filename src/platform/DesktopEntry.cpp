#include "platform/DesktopEntry.h"

namespace klq {

std::vector<std::string> desktopExecCommand(std::string_view exec, const std::string& file) {
  // Split into words: blanks separate, double quotes group, a backslash inside quotes
  // takes the next character as it is.
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size()) {
        word += exec[++i];
      } else {
        word += c;
      }
    } else if (c == '"') {
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);

  std::vector<std::string> out;
  bool fileGiven = false;
  for (const std::string& w : words) {
    std::string expanded;
    bool dropped = false;
    for (size_t i = 0; i < w.size(); ++i) {
      if (w[i] != '%' || i + 1 >= w.size()) {
        expanded += w[i];
        continue;
      }
      const char code = w[++i];
      if (code == '%') {
        expanded += '%';
      } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
        expanded += file;
        fileGiven = true;
      } else if (w.size() == 2) {
        dropped = true;  // a field code standing alone ("%i", "%c") goes with its word
      }
    }
    if (!dropped && !(expanded.empty() && !w.empty())) out.push_back(expanded);
  }
  if (out.empty()) return out;
  if (!fileGiven) out.push_back(file);
  return out;
}

}  // namespace klq
