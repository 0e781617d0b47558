#pragma once
// The look of the script editor as the settings store keeps it: font, gutter, whether
// the tokenizer colours the text, the editor's own colours and the tokenizer's colours
// (the "Hightlights" key). Start-up and the settings dialog's Apply read it with one
// routine, so a colour changed in the dialog shows at once and after a restart.
#include <cstdint>
#include <optional>
#include <string>

#include "editor/KlqTokenizer.h"

namespace klq {

// The right edge line's colour while the settings hold none.
inline constexpr std::uint32_t kDefaultRightEdgeColour = rgbColor(128, 128, 128);

class SettingsStore;

struct EditorLook {
  std::optional<std::string> fontName;  // absent: the editor's built-in font
  int fontSize = 10;
  bool showGutter = true;
  bool highlighterOn = true;
  // Stored colours (blue-green-red); absent: the editor's built-in colour.
  std::optional<std::uint32_t> background;
  std::optional<std::uint32_t> selectionBackground;
  std::optional<std::uint32_t> selectionForeground;
  std::optional<std::uint32_t> rightEdge;
};

EditorLook readEditorLook(const SettingsStore& store);

// The tokenizer's colours: its defaults, then what the "Hightlights" key holds.
void loadTokenizerColours(TSynKLQSyn& tokenizer, const SettingsStore& store);
// Saves every attribute under the "Hightlights" key.
bool saveTokenizerColours(const TSynKLQSyn& tokenizer, SettingsStore& store);

}  // namespace klq
