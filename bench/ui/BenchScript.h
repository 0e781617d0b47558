#pragma once
// A generated script of mixed line shapes (remarks, triggers, texts, empty lines) of at
// least `bytes` bytes with CR LF breaks, for the window benchmarks.
#include <cstddef>
#include <string>
#include <vector>

inline std::vector<std::string> makeLines(std::size_t bytes) {
  static const char* const shapes[] = {
      "XJQE", "AUTO_ScriptDate=12.03.2024", "* a whole-line remark",
      "!?FU1;   the function that opens the map !!VRv1:S0; !!VRv2:S1 +3;",
      "!!IF:M^Hello, $name$ from the castle!^; show the message", "", "!?OB(45)&-1;comment !!UN:P1/0;"};
  std::vector<std::string> lines;
  std::size_t total = 0;
  for (std::size_t i = 0; total < bytes; ++i) {
    lines.emplace_back(shapes[i % 7]);
    total += lines.back().size() + 2;
  }
  return lines;
}
