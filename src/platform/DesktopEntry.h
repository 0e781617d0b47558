#pragma once
// The command of a freedesktop desktop entry's "Exec" line for one file, as a program
// and its arguments (never a command line for a shell): words split as the entry
// format quotes them, %f %F %u %U replaced by the file, %% by "%", other field codes
// dropped. An empty list when the line holds no program.
#include <string>
#include <string_view>
#include <vector>

namespace klq {

std::vector<std::string> desktopExecCommand(std::string_view exec, const std::string& file);

}  // namespace klq
