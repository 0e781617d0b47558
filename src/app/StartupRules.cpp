/*
 * Pure functions of their arguments that settle start-up choices, bring stored sizes and positions
 * within bounds, and build texts for display or the clipboard.
 */
#include "app/StartupRules.h"

#include <algorithm>
#include <limits>

#include "platform/Text.h"

namespace klq::app {

// The argument wins over the setting, and a setting that is absent means a full load.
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

WindowRect fitWindowGeometry(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                             std::optional<int> height, WindowRect current, WindowRect available) {
  constexpr int kMinWidth = 200, kMinHeight = 150;
  WindowRect r{left.value_or(current.left), top.value_or(current.top), width.value_or(current.width),
               height.value_or(current.height)};
  // The area is taken as at least the minimum size, because std::clamp needs a lower bound no
  // greater than its upper one.
  const int areaWidth = std::max(available.width, kMinWidth);
  const int areaHeight = std::max(available.height, kMinHeight);
  r.width = std::clamp(r.width, kMinWidth, areaWidth);
  r.height = std::clamp(r.height, kMinHeight, areaHeight);
  // In 64 bits: stored positions may be anything a 32-bit value holds.
  const long long maxLeft = static_cast<long long>(available.left) + areaWidth - r.width;
  const long long maxTop = static_cast<long long>(available.top) + areaHeight - r.height;
  // With an area 1920 wide from 0 and a width of 800, maxLeft is 1120, so a stored left of 3000
  // becomes 1120.
  r.left = static_cast<int>(std::clamp<long long>(r.left, available.left, maxLeft));
  r.top = static_cast<int>(std::clamp<long long>(r.top, available.top, maxTop));
  return r;
}

// A total of 0 or less counts as 1, which keeps the bounds in order and gives 1.
int fitPanelSize(int stored, int total) { return std::clamp(stored, 1, std::max(1, total)); }

std::string fileProblemsMessage(const std::vector<std::string>& problems) {
  if (problems.empty()) return {};
  std::string out = "Some settings or data files could not be used:";
  for (const std::string& p : problems) out += "\n- " + p;
  return out;
}

}  // namespace klq::app
