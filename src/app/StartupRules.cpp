#include "app/StartupRules.h"

#include <limits>

#include "platform/Text.h"

namespace klq::app {

bool isFastLoad(const std::vector<std::string>& args, std::optional<bool> loadKlqAtStart) {
  if (!args.empty() && upperAscii(args.back()) == "/FAST!") return true;
  return loadKlqAtStart.has_value() && !*loadKlqAtStart;
}

std::string infoRowsText(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string out;
  for (const auto& [caption, value] : rows) out += caption + " " + value + "\r\n";
  return out;
}

std::string firstArgument(const std::vector<std::string>& args) {
  return args.empty() ? std::string() : args.front();
}

}  // namespace klq::app
