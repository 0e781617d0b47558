#pragma once
// The built-in English interface texts: one table per section of the interface
// language file, the main window's table with the control each text goes to, the
// message templates, the text slots, and the template formatter.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace klq {

// A key of a section and its built-in text.
struct TextDefault {
  const char* key;
  const char* text;
};

// A section's keys with their defaults.
struct TextSection {
  const char* name;
  std::vector<TextDefault> keys;
};

// Every section with its built-in texts, including "Information", "Messages" and the
// sections that the auxiliary windows read. "Advices" has no built-in texts.
const std::vector<TextSection>& interfaceTextSections();
// The section's table, or nullptr (ignoring case).
const TextSection* findTextSection(std::string_view section);
// The built-in text of a key; "" when neither section nor key is known.
std::string defaultText(std::string_view section, std::string_view key);

// Where a main window text goes.
enum class TextProperty { Text, Hint, Title };

// One row of the main window's table: the text of `section`/`key` (or `fallback`) goes
// to the `property` of the control named `target`, as prefix + text + suffix.
// One key may feed several controls, with different defaults ("ToolBar1" "Hint1").
struct MainWindowText {
  const char* section;
  const char* key;
  const char* fallback;
  const char* target;
  TextProperty property;
  const char* prefix;
  const char* suffix;
};
const std::vector<MainWindowText>& mainWindowTexts();
// The built-in text (prefix, text, suffix) the control `target` shows as its caption;
// "" when its caption is no language text.
std::string mainWindowBuiltInText(std::string_view target);

// The message templates of "Messages", in their order: keys "Message1", "Message2",
// "Message3", "Message3-1", "Message4" ... "Message11". Every reader names a template with
// this type (LanguageFile::message, AppContext::messageText), so a key is spelt once.
enum class Message {
  Message1, Message2, Message3, Message3_1, Message4, Message5, Message6, Message7, Message8,
  Message9,   // the text resources: unpaired quotes
  Message10,  // the text resources: "Paste List" needs separate messages
  Message11,  // the file converter: how many files were converted
};
constexpr int kMessageTemplateCount = 12;
const char* messageTemplateKey(Message message);
// The built-in text of a template (for readers without a language file).
std::string defaultMessageTemplate(Message message);
// Text slots: "Text1", "Text3" ... "Text17" of "Messages" and "Text2" of "FlagsForm".
// The section of a slot key ("" when the key is not a slot).
const char* textSlotSection(std::string_view key);
const std::vector<std::string>& textSlotKeys();

// One argument of a template: a text or a whole number.
using TemplateArg = std::variant<std::string, std::int64_t>;

// "%s" takes the next argument as text, "%d" the next as a decimal number, "%%" is
// one "%". A placeholder with no argument left is left out; an argument of the other
// kind is written as it is (a number in decimal, a text as text). Any other "%" stays.
std::string formatTemplate(std::string_view tmpl, const std::vector<TemplateArg>& args);

}  // namespace klq
