/*
 * Holds the main window's wording as three constant tables, and one function that finishes a text
 * for display. The rows pair a language file key with an English default, and most tables add the
 * section it stands in. The rows of mainTexts() also name the control and a target; once a value
 * has been looked up for such a row, decorate() turns it into the shown string from the row's
 * target and suffix. The tables are built at first use and handed out by reference, so their rows
 * stay valid for later callers.
 */
#include "app/MainTexts.h"

namespace klq::app {

// Controls are named by their object name as plain text, so the compiler does not notice a renamed
// control: its row has to be changed along with it. One key may feed several controls, as
// "Button1" of "Page_Formats" does for ToolButton17 and ToolButton2, so a key alone does not
// identify a row.
const std::vector<MainText>& mainTexts() {
  using T = TextTarget;
  // The key ties a row to the language file, not its place in the table: "Menu2" goes from 12 to
  // 14, and renumbering would attach translations to the wrong items. A shortcut stands in the
  // suffix and not in the default, so a translated hint keeps it; the suffix starts with its own
  // blank. Defaults such as "Open..." carry their dots in the text and use Text; with MenuDots
  // they would show six. Rows without a suffix need "" and not a null pointer, because decorate()
  // appends it as a C string.
  static const std::vector<MainText> table = {
      {"Page_Script", "Caption", "Script", "PageScript", T::Text, ""},
      {"Page_Script", "Triggers_Page_Caption", "Triggers", "PageTriggers", T::Text, ""},
      {"Page_Script", "Receivers_Page_Caption", "Receivers", "PageReceivers", T::Text, ""},
      {"Page_Script", "Instructions_Page_Caption", "Instructions", "PageInstructions", T::Text, ""},
      {"Page_Library", "Caption1", "Library", "PageLibrary", T::Text, ""},
      {"Page_Library", "Caption2", "Your Library", "CaptionLibrary", T::Text, ""},
      {"Page_Library", "Button1", "Browse mode", "ToolButton13", T::Hint, ""},
      {"Page_Library", "Button2", "ReLoad Library", "ToolButton18", T::Hint, ""},
      {"Page_Library", "Button3", "Delete current library item", "ToolButton20", T::Hint, ""},
      {"Page_Formats", "Caption", "Formats", "PageFormats", T::Text, ""},
      {"Page_Formats", "Button1", "Open Format...", "ToolButton17", T::Hint, ""},
      {"Page_Formats", "Button1", "Open Format...", "ToolButton2", T::Hint, ""},
      {"Captions", "RedactorCaption", "EDITOR", "Label18", T::Text, ""},
      {"Captions", "SyntaxCaption", "SYNTAX", "Label17", T::Text, ""},
      {"Captions", "DescriptionWindow", "Descriptions", "Panel18", T::Title, ""},
      {"Captions", "FastInsertList", "Fast insert list", "FastInsertList", T::Slot, ""},
      {"MainMenu", "1", "File", "File1", T::Text, ""},
      {"MainMenu", "2", "Settings", "SettingsMenu", T::Text, ""},
      {"MainMenu", "3", "Tools", "Tools1", T::Text, ""},
      {"MainMenu", "4", "Open...", "Load1", T::Text, ""},
      {"MainMenu", "5", "Save...", "Save1", T::Text, ""},
      {"MainMenu", "6", "Exit", "Exit1", T::Text, ""},
      {"MainMenu", "7", "Reload KLQ syntax", "ReLoadKLQINI1", T::Text, ""},
      {"MainMenu", "8", "Common settings...", "Mainsettings1", T::Text, ""},
      {"MainMenu", "9", "Run Map Editor", "Mapeditor1", T::Text, ""},
      {"MainMenu", "10", "Run Vael3", "RunVael3", T::Text, ""},
      {"MainMenu", "11", "Reload Library", "ReLoadLibrary1", T::Text, ""},
      {"MainMenu", "12", "Run CMD Editor", "Cmdeditor", T::Text, ""},
      {"MainMenu", "13", "Run KLQ Script Master", "Klqsm1", T::Text, ""},
      {"MainMenu", "14", "Print...", "Print1", T::Text, ""},
      {"MainMenu", "15", "Reopen", "Reopen1", T::Text, ""},
      {"MainMenu", "16", "New", "New1", T::Text, ""},
      {"MainMenu", "17", "New copy...", "Newcopy1", T::Text, ""},
      {"MainMenu", "18", "Run Resource Editor", "ResEd1", T::Text, ""},
      {"MainMenu", "19", "Show/Hide Syntax panel", "ShowLeftPanel1", T::Text, ""},
      {"MainMenu", "20", "Show/Hide Comment panel", "ShowBottomPanel1", T::Text, ""},
      {"MainMenu", "21", "View", "View1", T::Text, ""},
      {"KLQFileConverterForm", "Caption", "KLQ File Converter", "KLQConvert1", T::MenuDots, ""},
      {"TxtResMan", "Caption", "Text resources manager", "TRM1", T::MenuDots, ""},
      // One key, two defaults: the menu item and the button differ in letter case.
      {"ToolBar1", "Hint1", "New script", "Script1", T::Text, ""},
      {"ToolBar1", "Hint1", "New Script", "ToolButton1", T::Hint, ""},
      {"ToolBar1", "Hint2", "Clipboard viewer", "ToolButton31", T::Hint, " (F2)"},
      {"ToolBar1", "Hint3", "Get advice...", "ToolButton3", T::Hint, ""},
      {"ToolBar1", "Hint4", "Search...", "ToolButton7", T::Hint, " (F3)"},
      {"ToolBar1", "Hint5", "Check syntax", "ToolButton6", T::Hint, " (F6)"},
      {"ToolBar1", "Hint6", "New library item", "Library1", T::Text, ""},
      {"ToolBar1", "Hint6", "New library item", "ToolButton9", T::Hint, ""},
      {"ToolBar1", "Hint7", "Undo", "Undo1", T::Text, ""},
      {"ToolBar1", "Hint7", "Undo", "ToolButton5", T::Hint, " (Ctrl+Z)"},
      {"ToolBar1", "Hint8", "Redo", "Redo1", T::Text, ""},
      {"ToolBar1", "Hint8", "Redo", "ToolButton10", T::Hint, " (Ctrl+Alt+Z)"},
      {"ToolBar1", "Hint9", "To find the non-filled arguments", "ToolButton14", T::Hint, " (F5)"},
      {"ToolBar1", "Hint10", "Go to point #...", "ToolButton15", T::Hint, ""},
      {"ToolBar1", "Hint11", "Replace...", "ToolButton21", T::Hint, " (F4)"},
      {"ToolBar1", "Hint12", "Get information about selected text", "ToolButton23", T::Hint,
       " (Ctrl+F1)"},
      {"ToolBar1", "Hint13", "Save", "ToolButton26", T::Hint, " (Ctrl+S)"},
      {"ToolBar1", "Hint14", "About document...", "ToolButton33", T::Hint, " (Ctrl+Alt+I)"},
      {"ToolBar1", "Hint15", "To edit information about script...", "ToolButton35", T::Hint,
       " (Ctrl+Alt+E)"},
      {"ToolBar1", "Hint16", "Open...", "ToolButton37", T::Hint, " (Ctrl+O)"},
      {"ToolBar1", "Hint17", "KLQ Help ...", "ToolButton38", T::Hint, " (F1)"},
      {"ToolBar1", "Hint18", "", "ToolButton39", T::Hint, ""},
      {"ToolBar1", "Menu1Item1", "Symbol", "Symbol1", T::Text, ""},
      {"ToolBar1", "Menu1Item2", "Line", "Line1", T::Text, ""},
      {"ToolBar1", "Menu1Item3", "Create backup", "Createbackup1", T::Text, ""},
      {"ToolBar2", "Hint1", "Go to mentioned formats...", "ToolButton27", T::Hint, ""},
      {"ToolBar2", "Hint2", "Stop search", "ToolButton29", T::Hint, ""},
      {"ToolBar2", "Hint3", "Next image", "ToolButton30", T::Hint, ""},
      {"ToolBar2", "Hint4", "Previous image", "ToolButton32", T::Hint, ""},
      {"Menu1", "1", "Set flags...", "Setflags1", T::Text, ""},
      {"Menu2", "1", "Bookmarks", "Bookmark1", T::Text, ""},
      {"Menu2", "2", "Create bookmark", "CreateBookmark1", T::Text, ""},
      {"Menu2", "3", "Delete bookmark", "DeleteBookmark1", T::Text, ""},
      {"Menu2", "4", "Select all", "SelectAll1", T::Text, ""},
      {"Menu2", "5", "Delete all bookmarks", "DeleteAllBookmarks1", T::Text, ""},
      {"Menu2", "6", "Remark", "Remark1", T::Text, ""},
      {"Menu2", "7", "Cut", "Cut1", T::Text, ""},
      {"Menu2", "8", "Copy as text", "CopyasText1", T::Text, ""},
      {"Menu2", "9", "Copy as KLQ script", "CopyasKLQ1", T::Text, ""},
      {"Menu2", "10", "Copy", "Copy1", T::Text, ""},
      {"Menu2", "11", "Paste", "Paste1", T::Text, ""},
      {"Menu2", "12", "Delete", "Delete1", T::Text, ""},
      {"Menu2", "14", "Current date", "Date1", T::Text, ""},
      {"Menu2", "15", "Current time", "Time1", T::Text, ""},
      {"DIMenu", "1", "Transparent background", "Transparentbackground1", T::Text, ""},
      {"DIMenu", "2", "Stretch image", "Stretchimage1", T::Text, ""},
      {"Redactor", "Label1", "Description:", "Label1", T::LeadingBlank, ""},
      {"Redactor", "Label2", "Title:", "Label2", T::LeadingBlank, ""},
      {"Redactor", "Label3", "Script:", "Label3", T::LeadingBlank, ""},
  };
  return table;
}

// Works on the value alone and does not fall back to defaultText, so the caller has to choose
// between the two first. An empty value is still decorated: LeadingBlank gives a single blank,
// MenuDots gives "..." and Hint gives just the suffix.
std::string decorate(const MainText& t, std::string_view value) {
  std::string out;
  switch (t.target) {
    // Built in two steps because a string literal and a string_view cannot be joined with +
    // directly. "Title:" becomes " Title:".
    case TextTarget::LeadingBlank: out = " "; out += value; break;
    // The view is copied into a string first so that + works. "KLQ File Converter" becomes "KLQ
    // File Converter...".
    case TextTarget::MenuDots: out = std::string(value) + "..."; break;
    // "Undo" with the suffix " (Ctrl+Z)" becomes "Undo (Ctrl+Z)"; with an empty suffix the value
    // stays as it is.
    case TextTarget::Hint: out = std::string(value) + t.suffix; break;
    // Text, Title and Slot pass through unchanged, and a suffix given to such a row would be
    // dropped. A target added to the enum also lands here until it gets its own case.
    default: out = std::string(value); break;
  }
  return out;
}

// The rows are meant to be found by position, so their order matters as much as their keys.
// "Message3-1" takes index 3, which shifts the count: "Message1" to "Message3" stand at 0 to 2,
// while from "Message4" on the index equals the number. Add new templates at the end.
const std::vector<TemplateKey>& messageTemplates() {
  // The number and order of the %s marks belong to the template: "Message2" has two, the record
  // and then the file, and "Message6" has none. A count is filled in as text too, as in
  // "Message8".
  static const std::vector<TemplateKey> table = {
      {"Message1", "You should fill \"Title\" and \"Description\" fields."},
      {"Message2", "You really want to delete record \"%s\" (and file \"%s\" too)?"},
      {"Message3", "File \"%s\" not found!"},
      {"Message3-1", "Please, restart KLQ Script Editor."},
      {"Message4", "Directory \"%s\" not found!"},
      {"Message5", "Error at opening the file \"%s\"!"},
      {"Message6", "The current document has changed. Do you want to save the document?"},
      {"Message7", "Text \"%s\" not found."},
      {"Message8", "%s replacements are made."},
  };
  return table;
}

// Unlike the templates, these rows carry their section, because the first one comes from
// "FlagsForm" and the others from "Messages".
const std::vector<SlotKey>& textSlots() {
  // "Text2" exists here only under "FlagsForm" and stands first, so index and number do not run
  // together from the start: "Text1" is at 1, "Text3" at 2 and "Text17" at 16. A row put in the
  // middle moves those after it.
  static const std::vector<SlotKey> table = {
      {"FlagsForm", "Text2", "Flags for"},
      {"Messages", "Text1", "Count:"},
      {"Messages", "Text3", "Flag #"},
      {"Messages", "Text4", "File name:"},
      {"Messages", "Text5", "Powered by:"},
      {"Messages", "Text6", "Symbols:"},
      {"Messages", "Text7", "Lines:"},
      {"Messages", "Text8", "Comments for flags:"},
      {"Messages", "Text9", "Undo count:"},
      {"Messages", "Text10", "Redo count:"},
      {"Messages", "Text11", "About document"},
      {"Messages", "Text12", "Script name:"},
      {"Messages", "Text13", "Script version:"},
      {"Messages", "Text14", "Date of script realise:"},
      {"Messages", "Text15", "Author:"},
      {"Messages", "Text16", "KLQ version:"},
      {"Messages", "Text17", "Script language:"},
  };
  return table;
}

}  // namespace klq::app
