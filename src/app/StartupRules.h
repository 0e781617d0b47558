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

}  // namespace klq::app
