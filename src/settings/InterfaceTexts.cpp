/*
 * Supplies the built-in English texts of the interface and the small formatter that fills in
 * message templates. Two constant tables hold the texts: one by section and key, the other by main
 * window control. On first use each is copied, the rows of externalTools() are added to the copy,
 * and the result is kept until the program ends. Every lookup by section, key or control goes
 * through those finished copies, so the programs of the Tools menu are found like the fixed rows.
 * Message and slot lookups first turn an enum value or a slot key into a key or section name. The
 * first lookup has to come after this file's own tables are initialized, so not from a global
 * initializer elsewhere.
 */
#include "settings/InterfaceTexts.h"

#include "platform/Text.h"
#include "settings/ExternalTools.h"

namespace klq {

namespace {

using P = TextProperty;

// clang-format off
const std::vector<TextSection> kSections = {
    {"Information", {
        {"Language", "?"},
        {"Author", "?"},
        {"Version", "?"},
        {"Comment", ""},
        {"KLQ_SE_Help", "klq_se.hlp"},
        {"KLQ_Help", "klq.hlp"},
    }},
    {"Page_Script", {
        {"Caption", "Script"},
        {"Triggers_Page_Caption", "Triggers"},
        {"Receivers_Page_Caption", "Receivers"},
        {"Instructions_Page_Caption", "Instructions"},
    }},
    {"Page_Library", {
        {"Caption1", "Library"},
        {"Caption2", "Your Library"},
        {"Button1", "Browse mode"},
        {"Button2", "ReLoad Library"},
        {"Button3", "Delete current library item"},
    }},
    {"Page_Formats", {
        {"Caption", "Formats"},
        {"Button1", "Open Format..."},
    }},
    {"Captions", {
        {"RedactorCaption", "EDITOR"},
        {"SyntaxCaption", "SYNTAX"},
        {"DescriptionWindow", "Descriptions"},
        {"FastInsertList", "Fast insert list"},
    }},
    {"MainMenu", {
        // The Tools menu's programs add their captions (externalTools()).
        {"1", "File"}, {"2", "Settings"}, {"3", "Tools"}, {"4", "Open..."}, {"5", "Save..."},
        {"6", "Exit"}, {"7", "Reload KLQ syntax"}, {"8", "Common settings..."},
        {"11", "Reload Library"}, {"14", "Print..."},
        {"15", "Reopen"}, {"16", "New"}, {"17", "New copy..."},
        {"19", "Show/Hide Syntax panel"}, {"20", "Show/Hide Comment panel"}, {"21", "View"},
    }},
    {"ToolBar1", {
        // "Hint1" is also the File, New menu item, whose own default is "New script".
        {"Hint1", "New Script"},
        {"Hint2", "Clipboard viewer"},
        {"Hint3", "Get advice..."},
        {"Hint4", "Search..."},
        {"Hint5", "Check syntax"},
        {"Hint6", "New library item"},
        {"Hint7", "Undo"},
        {"Hint8", "Redo"},
        {"Hint9", "To find the non-filled arguments"},
        {"Hint10", "Go to point #..."},
        {"Hint11", "Replace..."},
        {"Hint12", "Get information about selected text"},
        {"Hint13", "Save"},
        {"Hint14", "About document..."},
        {"Hint15", "To edit information about script..."},
        {"Hint16", "Open..."},
        {"Hint17", "KLQ Help ..."},
        {"Hint18", ""},
        {"Menu1Item1", "Symbol"},
        {"Menu1Item2", "Line"},
        {"Menu1Item3", "Create backup"},
    }},
    {"ToolBar2", {
        {"Hint1", "Go to mentioned formats..."},
        {"Hint2", "Stop search"},
        {"Hint3", "Next image"},
        {"Hint4", "Previous image"},
    }},
    {"Menu1", {
        {"1", "Set flags..."},
    }},
    {"Menu2", {
        {"1", "Bookmarks"}, {"2", "Create bookmark"}, {"3", "Delete bookmark"},
        {"4", "Select all"}, {"5", "Delete all bookmarks"}, {"6", "Remark"}, {"7", "Cut"},
        {"8", "Copy as text"}, {"9", "Copy as KLQ script"}, {"10", "Copy"}, {"11", "Paste"},
        {"12", "Delete"}, {"14", "Current date"}, {"15", "Current time"},
    }},
    {"DIMenu", {
        {"1", "Transparent background"},
        {"2", "Stretch image"},
    }},
    {"Redactor", {
        {"Label1", "Description:"},
        {"Label2", "Title:"},
        {"Label3", "Script:"},
    }},
    {"Messages", {
        {"Text1", "Count:"},
        {"Text3", "Flag #"},
        {"Text4", "File name:"},
        {"Text5", "Powered by:"},
        {"Text6", "Symbols:"},
        {"Text7", "Lines:"},
        {"Text8", "Comments for flags:"},
        {"Text9", "Undo count:"},
        {"Text10", "Redo count:"},
        {"Text11", "About document"},
        {"Text12", "Script name:"},
        {"Text13", "Script version:"},
        {"Text14", "Date of script realise:"},
        {"Text15", "Author:"},
        {"Text16", "KLQ version:"},
        {"Text17", "Script language:"},
        {"Message1", "You should fill \"Title\" and \"Description\" fields."},
        {"Message2", "You really want to delete record \"%s\" (and file \"%s\" too)?"},
        {"Message3", "File \"%s\" not found!"},
        {"Message3-1", "Please, restart KLQ Script Editor."},
        {"Message4", "Directory \"%s\" not found!"},
        {"Message5", "Error at opening the file \"%s\"!"},
        {"Message6", "The current document has changed. Do you want to save the document?"},
        {"Message7", "Text \"%s\" not found."},
        {"Message8", "%s replacements are made."},
        {"Message9", "The error is detected: unpaired quotes (\"^\")."},
        {"Message10", "Attention! The \"Paste List\" function can work only with the text divided into the separate messages."},
        {"Message11", "Done! %d files are converted."},
    }},
    {"FlagsForm", {
        {"Caption", "Flags sensitivity"},
        {"Text1", "Script string:"},
        {"Hint1", "Check - UP; Grayed - DOWN; Uncheck - NONE"},
        {"GroupBox1", "Comment for flag"},
        {"Text2", "Flags for"},
        {"NotInCodePage", "The script line holds a character that the code page %s cannot hold."},
    }},
    {"KLQFileConverterForm", {
        {"Caption", "KLQ File Converter"},
        {"Text01", "Directory:"},
        {"Text02", "Current file:"},
        {"Text03", "File progress:"},
        {"Text04", "Total progress:"},
        {"Text05", "Select all"},
        {"Text06", "Invert selection"},
        {"Text07", "File details:"},
        {"Button01", "Close"},
        {"Button02", "Convert"},
        {"Button03", "Help"},
        {"Skipped", "%d files were skipped:"},
        {"NotFound", "not found"},
        {"Unreadable", "cannot be read"},
        {"Unwritable", "cannot be written"},
    }},
    {"TxtResMan", {
        {"Caption", "Text resources manager"},
        {"ListCaption", "Text resources list"},
        {"EditCaption", "Text"},
        {"Button1", "Search"},
        {"Button2", "Stop"},
        {"Button3", "Save all"},
        {"Button4", "Close"},
        {"Button5", "Copy list"},
        {"Button6", "Paste list"},
        {"Button7", "Options"},
        {"Button8", "-> MSWord"},
        {"Panel1", "Current line:"},
        {"Panel2", "Text coordinates:"},
        {"Text1", "Ready"},
        {"Text2", "Without work"},
        {"Menu1Item1", "Separate messages"},
    }},
    {"SearchReplace", {
        {"Label1", "Text to find:"},
        {"Label2", "Replace with:"},
        {"gbSearchOptions", "Options"},
        {"rgSearchDirection", "Direction"},
        {"cbSearchCaseSensitive", "Case sensitivity"},
        {"cbSearchWholeWords", "Whole words only"},
        {"cbSearchSelectedOnly", "Selected text only"},
        {"rbForward", "Forward"},
        {"rbBackward", "Backward"},
        {"cConfirmreplace", "Confirm replace"},
        {"lblConfirmation", "Replace this occurence of \"%s\"?"},
        {"cbOntop", "Position: top left"},
    }},
    {"LibBrowser", {
        {"Caption", "Library Browser"},
        {"Label1", "Path to library:"},
        {"Label2", "Title:"},
        {"Label3", "Description:"},
        {"Label4", "Script:"},
        {"Button1", "Edit mode ON/OFF"},
        {"Button2", "Save"},
        {"Button3", "Close"},
    }},
    {"VersionForm", {
        {"Caption", "Set script information"},
        {"LabelName", "Script name:"},
        {"LabelVersion", "Script version:"},
        {"LabelDate", "Date of script realise:"},
        {"LabelAuthor", "Author:"},
        {"LabelKLQVer", "KLQ version:"},
        {"LabelLang", "Script language:"},
    }},
    {"PrintForm", {
        {"Caption", "Print"},
        {"Button1", "Print"},
        {"Button2", "Close"},
        {"CheckBox1", "Add file name"},
        {"CheckBox2", "Add lines numbers"},
        {"CheckBox3", "Colour printing"},
        {"CheckBox4", "Selected only"},
        {"CheckBox5", "Wrap"},
        {"Done", "Printing: Done."},
        {"Failed", "The printer could not be started; nothing was printed."},
    }},
    {"Settings", {
        {"Caption", "Settings"},
        {"Page1", "Options"},
        {"Page2", "Paths"},
        {"Page3", "Interface"},
        // The Tools menu's programs add their path captions (externalTools()).
        {"GroupBox4", "Path To KLQ-scripts Library"},
        {"GroupBox13", "Launcher of the Windows programs (WindowsLauncher)"},
        {"GroupBox5", "Fonts and Colours"},
        {"GroupBox6", "Highlighter settings"},
        {"GroupBox7", "Highlights"},
        {"GroupBox8", "Example"},
        {"GroupBox10", "Languages"},
        {"GroupBox12", "Edit fast insert list"},
        {"Hint1", "Setup bookmarks"},
        {"Hint2", "Edit \"KLQ.CFG\""},
        {"Hint3", "Foreground"},
        {"Hint4", "Background"},
        {"Hint5", "Delete item"},
        {"Hint6", "Change item"},
        {"Hint7", "Add item"},
        {"Hint8", "Auto presets"},
        {"Menu1", "Clear bookmarks for all files"},
        {"Option1", "Smart caret ON"},
        {"Option2", "Show <Flags sensitivity> dialogue (def. all unchecked)"},
        {"Option3", "Associate KLQ Script Editor with \"*.KLQ\" files"},
        {"Option4", "Associate KLQ Script Editor with \"*.KLQL\" files"},
        {"Option5", "Open last script at start"},
        {"Option6", "To create a copy of the file (as file name + \"~\") at opening and saving"},
        {"Option7", "Automatically insert \"Beginning of KLQ-script\" word"},
        {"Option8", "Reopen file at saving"},
        {"Option9", "Show gutter"},
        {"Option10", "Highlighter ON"},
        {"Option11", "Load KLQ syntax (always checked!) at start"},
        {"Option12", "Illustrating ON"},
        {"Option13", "Automatically show the information about script"},
        {"Option14", "Formats links ON"},
        {"InsListLabel1", "Caption:"},
        {"InsListLabel2", "Item:"},
        {"InsListCaption1", "Caption"},
        {"InsListCaption2", "Item"},
    }},
    {"AdvForm", {
        {"Caption", "Advice!"},
        {"Button1", "Next"},
        {"Button2", "Previous"},
        {"Button3", "Close"},
        {"CheckBox1", "Show at start"},
    }},
    {"ClipboardForm", {
        {"Caption", "Clipboard viewer"},
        {"Button1", "Close"},
        {"Empty", "The clipboard is empty."},
        {"Unknown", "The clipboard holds nothing that can be shown here."},
    }},
    // Messages of the Tools menu, the help commands and the links.
    {"ExternalTools", {
        {"StartFailed", "Could not start \"%s\": %s"},
        {"NoAddress", "No address is set for \"%s\". The settings value \"%s\" holds it."},
        {"OpenFailed", "No program is set up to open \"%s\"."},
        {"LauncherMissing", "The launcher \"%s\" that starts the Windows program \"%s\" was not found. Install Wine (the \"wine\" package), or name the launcher on the \"Paths\" page of the settings (settings value \"%s\")."},
    }},
    // Messages of the script files.
    {"Files", {
        {"NotAScript", "Cannot open file \"%s\": it holds zero bytes, and a binary or UTF-16 file is not a script."},
    }},
    // The syntax check (F6): its results list, the status bar line and its messages.
    // "NotClosed" (default "\"%s\" is not closed by \";\"") is read too, but a language
    // file cannot hold a text wrapped in quotes as written, so it has no row here.
    {"SyntaxCheck", {
        {"Caption", "Check results"},
        {"Line", "Line"},
        {"Column", "Column"},
        {"Severity", "Severity"},
        {"Message", "Message"},
        {"Error", "error"},
        {"Warning", "warning"},
        {"Found", "Errors: %d, Warnings: %d"},
        {"NothingFound", "Check syntax: no errors, no warnings."},
        {"UnknownReceiver", "unknown receiver \"%s\""},
        {"UnknownTrigger", "unknown trigger \"%s\""},
        {"UnknownInstruction", "unknown instruction \"%s\""},
        {"StringNotClosed", "string is not closed by \"^\""},
        {"MacroNotClosed", "macro is not closed by \"$\""},
        {"NoBeginWord", "no \"%s\" before the first command"},
        {"UnknownLetter", "\"%s\" has no command \"%s\" in the reference"},
    }},
};

// One row per control property, so a key that feeds two controls has two rows: "Page_Formats"
// "Button1" sets the hints of both ToolButton17 and ToolButton2. Apart from the row for Script1
// ("New script", where kSections has "New Script"), the fallbacks repeat the defaults in
// kSections, so a changed text has to be changed in both tables. Shortcut keys and the "..." of
// some menu items stand in the suffix, which keeps them out of the text that a language file
// supplies.
const std::vector<MainWindowText> kMainWindow = {
    {"Page_Script", "Caption", "Script", "PageScript", P::Text, "", ""},
    {"Page_Script", "Triggers_Page_Caption", "Triggers", "PageTriggers", P::Text, "", ""},
    {"Page_Script", "Receivers_Page_Caption", "Receivers", "PageReceivers", P::Text, "", ""},
    {"Page_Script", "Instructions_Page_Caption", "Instructions", "PageInstructions", P::Text, "", ""},
    {"Page_Library", "Caption1", "Library", "PageLibrary", P::Text, "", ""},
    {"Page_Library", "Caption2", "Your Library", "CaptionLibrary", P::Text, "", ""},
    {"Page_Library", "Button1", "Browse mode", "ToolButton13", P::Hint, "", ""},
    {"Page_Library", "Button2", "ReLoad Library", "ToolButton18", P::Hint, "", ""},
    {"Page_Library", "Button3", "Delete current library item", "ToolButton20", P::Hint, "", ""},
    {"Page_Formats", "Caption", "Formats", "PageFormats", P::Text, "", ""},
    {"Page_Formats", "Button1", "Open Format...", "ToolButton17", P::Hint, "", ""},
    {"Page_Formats", "Button1", "Open Format...", "ToolButton2", P::Hint, "", ""},
    {"Captions", "RedactorCaption", "EDITOR", "Label18", P::Text, "", ""},
    {"Captions", "SyntaxCaption", "SYNTAX", "Label17", P::Text, "", ""},
    {"Captions", "DescriptionWindow", "Descriptions", "Panel18", P::Title, "", ""},
    {"Captions", "FastInsertList", "Fast insert list", "CompletionList", P::Title, "", ""},
    {"MainMenu", "1", "File", "File1", P::Text, "", ""},
    {"MainMenu", "2", "Settings", "SettingsMenu", P::Text, "", ""},
    {"MainMenu", "3", "Tools", "Tools1", P::Text, "", ""},
    {"MainMenu", "4", "Open...", "Load1", P::Text, "", ""},
    {"MainMenu", "5", "Save...", "Save1", P::Text, "", ""},
    {"MainMenu", "6", "Exit", "Exit1", P::Text, "", ""},
    {"MainMenu", "7", "Reload KLQ syntax", "ReLoadKLQINI1", P::Text, "", ""},
    {"MainMenu", "8", "Common settings...", "Mainsettings1", P::Text, "", ""},
    {"MainMenu", "11", "Reload Library", "ReLoadLibrary1", P::Text, "", ""},
    {"MainMenu", "14", "Print...", "Print1", P::Text, "", ""},
    {"MainMenu", "15", "Reopen", "Reopen1", P::Text, "", ""},
    {"MainMenu", "16", "New", "New1", P::Text, "", ""},
    {"MainMenu", "17", "New copy...", "Newcopy1", P::Text, "", ""},
    {"MainMenu", "19", "Show/Hide Syntax panel", "ShowLeftPanel1", P::Text, "", ""},
    {"MainMenu", "20", "Show/Hide Comment panel", "ShowBottomPanel1", P::Text, "", ""},
    {"MainMenu", "21", "View", "View1", P::Text, "", ""},
    {"KLQFileConverterForm", "Caption", "KLQ File Converter", "KLQConvert1", P::Text, "", "..."},
    {"TxtResMan", "Caption", "Text resources manager", "TRM1", P::Text, "", "..."},
    {"ToolBar1", "Hint1", "New script", "Script1", P::Text, "", ""},
    {"ToolBar1", "Hint1", "New Script", "ToolButton1", P::Hint, "", ""},
    {"ToolBar1", "Hint2", "Clipboard viewer", "ToolButton31", P::Hint, "", " (F2)"},
    {"ToolBar1", "Hint3", "Get advice...", "ToolButton3", P::Hint, "", ""},
    {"ToolBar1", "Hint4", "Search...", "ToolButton7", P::Hint, "", " (F3)"},
    {"ToolBar1", "Hint5", "Check syntax", "ToolButton6", P::Hint, "", " (F6)"},
    {"ToolBar1", "Hint6", "New library item", "Library1", P::Text, "", ""},
    {"ToolBar1", "Hint6", "New library item", "ToolButton9", P::Hint, "", ""},
    {"ToolBar1", "Hint7", "Undo", "Undo1", P::Text, "", ""},
    {"ToolBar1", "Hint7", "Undo", "ToolButton5", P::Hint, "", " (Ctrl+Z)"},
    {"ToolBar1", "Hint8", "Redo", "Redo1", P::Text, "", ""},
    {"ToolBar1", "Hint8", "Redo", "ToolButton10", P::Hint, "", " (Ctrl+Alt+Z)"},
    {"ToolBar1", "Hint9", "To find the non-filled arguments", "ToolButton14", P::Hint, "", " (F5)"},
    {"ToolBar1", "Hint10", "Go to point #...", "ToolButton15", P::Hint, "", ""},
    {"ToolBar1", "Hint11", "Replace...", "ToolButton21", P::Hint, "", " (F4)"},
    {"ToolBar1", "Hint12", "Get information about selected text", "ToolButton23", P::Hint, "", " (Ctrl+F1)"},
    {"ToolBar1", "Hint13", "Save", "ToolButton26", P::Hint, "", " (Ctrl+S)"},
    {"ToolBar1", "Hint14", "About document...", "ToolButton33", P::Hint, "", " (Ctrl+Alt+I)"},
    {"ToolBar1", "Hint15", "To edit information about script...", "ToolButton35", P::Hint, "", " (Ctrl+Alt+E)"},
    {"ToolBar1", "Hint16", "Open...", "ToolButton37", P::Hint, "", " (Ctrl+O)"},
    {"ToolBar1", "Hint17", "KLQ Help ...", "ToolButton38", P::Hint, "", " (F1)"},
    {"ToolBar1", "Hint18", "", "ToolButton39", P::Hint, "", ""},
    {"ToolBar1", "Menu1Item1", "Symbol", "Symbol1", P::Text, "", ""},
    {"ToolBar1", "Menu1Item2", "Line", "Line1", P::Text, "", ""},
    {"ToolBar1", "Menu1Item3", "Create backup", "Createbackup1", P::Text, "", ""},
    {"ToolBar2", "Hint1", "Go to mentioned formats...", "ToolButton27", P::Hint, "", ""},
    {"ToolBar2", "Hint2", "Stop search", "ToolButton29", P::Hint, "", ""},
    {"ToolBar2", "Hint3", "Next image", "ToolButton30", P::Hint, "", ""},
    {"ToolBar2", "Hint4", "Previous image", "ToolButton32", P::Hint, "", ""},
    {"Menu1", "1", "Set flags...", "Setflags1", P::Text, "", ""},
    {"Menu2", "1", "Bookmarks", "Bookmark1", P::Text, "", ""},
    {"Menu2", "2", "Create bookmark", "CreateBookmark1", P::Text, "", ""},
    {"Menu2", "3", "Delete bookmark", "DeleteBookmark1", P::Text, "", ""},
    {"Menu2", "4", "Select all", "SelectAll1", P::Text, "", ""},
    {"Menu2", "5", "Delete all bookmarks", "DeleteAllBookmarks1", P::Text, "", ""},
    {"Menu2", "6", "Remark", "Remark1", P::Text, "", ""},
    {"Menu2", "7", "Cut", "Cut1", P::Text, "", ""},
    {"Menu2", "8", "Copy as text", "CopyasText1", P::Text, "", ""},
    {"Menu2", "9", "Copy as KLQ script", "CopyasKLQ1", P::Text, "", ""},
    {"Menu2", "10", "Copy", "Copy1", P::Text, "", ""},
    {"Menu2", "11", "Paste", "Paste1", P::Text, "", ""},
    {"Menu2", "12", "Delete", "Delete1", P::Text, "", ""},
    {"Menu2", "14", "Current date", "Date1", P::Text, "", ""},
    {"Menu2", "15", "Current time", "Time1", P::Text, "", ""},
    {"DIMenu", "1", "Transparent background", "Transparentbackground1", P::Text, "", ""},
    {"DIMenu", "2", "Stretch image", "Stretchimage1", P::Text, "", ""},
    {"Redactor", "Label1", "Description:", "Label1", P::Text, " ", ""},
    {"Redactor", "Label2", "Title:", "Label2", P::Text, " ", ""},
    {"Redactor", "Label3", "Script:", "Label3", P::Text, " ", ""},
};
// clang-format on

const char* const kTemplateKeys[kMessageTemplateCount] = {
    "Message1", "Message2", "Message3", "Message3-1", "Message4", "Message5",
    "Message6", "Message7", "Message8", "Message9", "Message10", "Message11"};

// The list runs without a gap and so includes "Text2", although that slot lives in "FlagsForm" and
// "Messages" has no such key. textSlotSection() has to sort that one out before it searches here.
// The elements are std::string because textSlotKeys() hands out this very vector.
const std::vector<std::string> kSlotKeys = {
    "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9",
    "Text10", "Text11", "Text12", "Text13", "Text14", "Text15", "Text16", "Text17"};

// The tables with the Tools menu's programs: a program's captions live in its row.
std::vector<TextSection> sectionsWithTools() {
  // Works on a copy because kSections is constant; the fixed rows come first and the tools' rows
  // follow them. Lookups take the first match, so a tool whose caption key equalled a fixed key,
  // such as "4" in "MainMenu", would get the fixed text "Open...".
  std::vector<TextSection> sections = kSections;
  // The loop variable must be a non-const reference: with a plain value the rows would be added to
  // a temporary copy and lost.
  for (TextSection& section : sections) {
    // Each tool gives two rows, its menu caption in "MainMenu" and its path caption in "Settings".
    // The other sections pass through unchanged, and the tools' rows keep the order of
    // externalTools().
    for (const ExternalTool& tool : externalTools()) {
      // The string_view makes this a comparison of characters; two const char pointers would be
      // compared by address. The rows store pointers and not text, so the tool's strings have to
      // stay valid as long as the finished table, which is until the program ends.
      if (std::string_view(section.name) == "MainMenu") section.keys.push_back({tool.captionKey, tool.caption});
      if (std::string_view(section.name) == "Settings")
        section.keys.push_back({tool.pathCaptionKey, tool.pathCaption});
    }
  }
  return sections;
}

// Does for the main window's table what sectionsWithTools() does for the sections. Both take the
// key and the default from the same captionKey and caption of a tool, so the two tables agree on a
// tool's menu text.
std::vector<MainWindowText> mainWindowWithTools() {
  std::vector<MainWindowText> rows = kMainWindow;
  // The control that receives the caption is named by the tool's command, so the menu item has to
  // carry exactly that name. Prefix and suffix are empty strings and not null, because
  // mainWindowBuiltInText() builds a std::string from them.
  for (const ExternalTool& tool : externalTools())
    rows.push_back({"MainMenu", tool.captionKey, tool.caption, tool.command, TextProperty::Text, "", ""});
  return rows;
}

}  // namespace

// The returned reference, and the pointers findTextSection() takes from it, stay valid because the
// vector is built once and not changed afterwards.
const std::vector<TextSection>& interfaceTextSections() {
  // A local static is built on the first call, and threads that arrive meanwhile wait for it.
  // Later calls don't ask externalTools() again, so a tool added after the first call would not
  // show up.
  static const std::vector<TextSection> sections = sectionsWithTools();
  return sections;
}

// Searches the sections in table order and returns the first match. The result points into the
// shared table, so the caller neither frees it nor needs to copy it.
const TextSection* findTextSection(std::string_view section) {
  // Has to bind by reference: the address returned below must be that of the table's element and
  // not of a loop copy that is gone after the return.
  for (const TextSection& s : interfaceTextSections()) {
    if (equalsIgnoreCase(s.name, section)) return &s;
  }
  return nullptr;
}

// An empty result does not prove that the key is unknown: "Comment" of "Information" and "Hint18"
// of "ToolBar1" are known keys whose text is empty. A caller that must tell the two apart has to
// search the keys from findTextSection(). For "ToolBar1" and "Hint1" the answer is "New Script",
// not the "New script" that the main window's table gives the menu item.
std::string defaultText(std::string_view section, std::string_view key) {
  if (const TextSection* s = findTextSection(section)) {
    for (const TextDefault& d : s->keys) {
      // Keys match ignoring case, as section names do here and as both do in IniFile, so a key
      // spelt differently in a language file still finds its default.
      if (equalsIgnoreCase(d.key, key)) return d.text;
    }
  }
  // Reached both when the section is unknown and when the section is known but lacks the key.
  return {};
}

// Built once on first use, like interfaceTextSections(), with the tools' rows after the fixed
// ones.
const std::vector<MainWindowText>& mainWindowTexts() {
  static const std::vector<MainWindowText> rows = mainWindowWithTools();
  return rows;
}

// Looks a control up by its exact name, case included, unlike the lookups by section and key. For
// "Label1" the result is " Description:" with the blank from the prefix, and for "KLQConvert1" it
// is "KLQ File Converter..." with the dots from the suffix.
std::string mainWindowBuiltInText(std::string_view target) {
  // Only Text rows count. ToolButton1 has just a Hint row and Panel18 just a Title row, so both
  // give "". The prefix is made a std::string first because two const char pointers cannot be
  // joined with "+".
  for (const MainWindowText& t : mainWindowTexts())
    if (t.property == TextProperty::Text && target == t.target) return std::string(t.prefix) + t.fallback + t.suffix;
  return {};
}

// The enum value is used as the index into kTemplateKeys, so both must keep the same order:
// Message3_1 is 3 and gives "Message3-1", Message4 is 4 and gives "Message4". A new message needs
// an enumerator, a key at the same position, a higher kMessageTemplateCount and a row in
// "Messages". If the count grew without a new key, the last array element would be a null pointer.
const char* messageTemplateKey(Message message) {
  const int position = static_cast<int>(message);
  // An enum class variable can hold a number that has no enumerator, for instance after a cast
  // from an int. Such a value gives "" and does not index outside the array.
  if (position < 0 || position >= kMessageTemplateCount) return "";
  return kTemplateKeys[position];
}

// Goes from enum value to key and from key to the text in "Messages", so Message7 gives the
// template with its "%s" still in place. Filling it in is left to formatTemplate().
std::string defaultMessageTemplate(Message message) {
  const char* key = messageTemplateKey(message);
  // An empty key means that the value was out of range; the lookup is skipped and the text is
  // empty. The test reads the first character, which relies on messageTemplateKey() returning ""
  // and not null for such values.
  return *key ? defaultText("Messages", key) : std::string();
}

// Tells in which section a slot's text is to be looked up: "Text2" gives "FlagsForm", "Text17"
// gives "Messages", and "Text18" gives "". "FlagsForm" has a "Text1" of its own, but the slot of
// that name is the one in "Messages" ("Count:"). The result is never null, so callers test for an
// empty string.
const char* textSlotSection(std::string_view key) {
  // Must come before the loop, because kSlotKeys holds "Text2" as well and the loop would answer
  // "Messages", where that key does not exist.
  if (equalsIgnoreCase(key, "Text2")) return "FlagsForm";
  for (const std::string& k : kSlotKeys) {
    if (equalsIgnoreCase(k, key)) return "Messages";
  }
  return "";
}

// The keys come in number order and belong to two sections, so a caller has to ask
// textSlotSection() for each key's section and cannot take "Messages" for granted.
const std::vector<std::string>& textSlotKeys() { return kSlotKeys; }

// Makes one pass from left to right and appends to a separate result. Inserted text is not scanned
// again, so a file name that contains "%s" appears as it is. "Errors: %d, Warnings: %d" with 3 and
// 1 gives "Errors: 3, Warnings: 1". Placeholders have no numbers, so a translated template must
// name its arguments in the same order as the English one: in Message2 the record comes first and
// the file second.
std::string formatTemplate(std::string_view tmpl, const std::vector<TemplateArg>& args) {
  std::string out;
  // Only a first estimate to save reallocations; the string still grows when the arguments are
  // longer than their placeholders.
  out.reserve(tmpl.size());
  // Index of the next unused argument. It moves on only when a placeholder takes one, so "%%" uses
  // none up, and arguments left over at the end are ignored.
  std::size_t next = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    char c = tmpl[i];
    // A "%" as the very last character has nothing after it to give it a meaning and is copied as
    // ordinary text. The length test also keeps the read of the following character inside the
    // template.
    if (c != '%' || i + 1 >= tmpl.size()) {
      out += c;
      continue;
    }
    char kind = tmpl[i + 1];
    // Both characters are consumed here, so the second "%" cannot start a placeholder: "%%s" comes
    // out as "%s" and takes no argument.
    if (kind == '%') {
      out += '%';
      ++i;
    } else if (kind == 's' || kind == 'd') {
      // Steps over the letter before the test for a missing argument, so that the "continue" drops
      // the whole placeholder and doesn't leave a stray "s" or "d" in the result.
      ++i;
      if (next >= args.size()) continue;  // no argument left: the placeholder is left out
      const TemplateArg& a = args[next++];
      // What the argument holds decides how it is written, not the letter in the template. The
      // pointer form of get_if gives null for a number where std::get would throw, so a "%s" with
      // the number 5 gives "5".
      if (const auto* text = std::get_if<std::string>(&a)) {
        out += *text;
      } else {
        out += std::to_string(std::get<std::int64_t>(a));
      }
    } else {
      // Only the "%" is copied and the index is not moved past the next character, which the
      // following round treats as ordinary text. Widths and flags are therefore not understood:
      // "%5d" stays "%5d" and takes no argument.
      out += c;
    }
  }
  return out;
}

}  // namespace klq
