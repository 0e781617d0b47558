#pragma once
// Start-up decisions that need no window: the fast load switch and the text that the
// start-up window's "Copy" puts on the clipboard.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace klq::app {

// Fast load of the reference database: the last command-line argument, upper-cased, is
// "/FAST!", or the setting "LoadKLQAtStart" exists and is false. `args` excludes the
// program name.
bool isFastLoad(const std::vector<std::string>& args, std::optional<bool> loadKlqAtStart);

// The information rows as text: each row is caption, one blank, value, CR LF.
std::string infoRowsText(const std::vector<std::pair<std::string, std::string>>& rows);

// The first command-line argument ("" when there is none).
std::string firstArgument(const std::vector<std::string>& args);

struct WindowRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};
// The main window's stored geometry fitted to the screen's available area: each stored
// value replaces the current one, the size stays between 200 x 150 and the area, and
// the window lies inside the area (a damaged or foreign settings file cannot make a
// window of billions of pixels, nor one that is out of sight).
WindowRect fitWindowGeometry(std::optional<int> left, std::optional<int> top, std::optional<int> width,
                             std::optional<int> height, WindowRect current, WindowRect available);
// A stored panel size held between 1 and `total` (the space the panel shares).
int fitPanelSize(int stored, int total);

// The one message that shows, at the first activation, the problems met with the
// settings and data files during start-up ("" when there were none).
std::string fileProblemsMessage(const std::vector<std::string>& problems);

}  // namespace klq::app
