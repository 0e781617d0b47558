#pragma once
// The main window's language texts: where each one shows, its language file key, its
// built-in English text and the fixed shortcut suffix of toolbar hints.
#include <string>
#include <string_view>
#include <vector>

namespace klq::app {

enum class TextTarget {
  Text,          // caption of a menu, menu item, tab or label
  Hint,          // hint of a toolbar button: language text + fixed suffix
  LeadingBlank,  // label text: one blank, then the language text
  MenuDots,      // menu item caption: language text followed by "..."
  Title,         // window title of a panel that can float
  Slot,          // a text kept by the window for others (completion list title)
};

struct MainText {
  const char* section;
  const char* key;
  const char* defaultText;
  const char* control;  // object name of the control that shows the text
  TextTarget target;
  const char* suffix;   // appended to hints; never read from the file
};

// Every text of the main window, in the order they are applied.
const std::vector<MainText>& mainTexts();

// The text as the control shows it: `value` (the language text, or the default when the
// key is absent) with the target's fixed decoration.
std::string decorate(const MainText& t, std::string_view value);

// The nine message templates: "Messages" keys and their defaults, by position.
struct TemplateKey {
  const char* key;
  const char* defaultText;
};
const std::vector<TemplateKey>& messageTemplates();

// Text slots kept for other windows ("Messages" Text1, Text3..Text17, "FlagsForm" Text2).
struct SlotKey {
  const char* section;
  const char* key;
  const char* defaultText;
};
const std::vector<SlotKey>& textSlots();

}  // namespace klq::app
