#pragma once
// The main window's command rows: where each command stands (its menu and its place
// there, its tool button), its menu key, its window-level key and when that key acts,
// the picture of its tool button and its built-in caption. The host keeps the menus and
// its own commands' rows; each feature returns the rows of its commands
// (Feature::commandRows()). The window collects them all, then builds its menus, its
// tool bar and its keys; the language file's captions reach the items by their names
// (the interface texts' table of the main window).
#include <QKeyCombination>
#include <QString>

#include <span>
#include <vector>

#include "host/ui/AppIcon.h"
#include "host/ui/Commands.h"

namespace klq::app {

// The menus of the main window.
enum class MenuId {
  None,
  // the menu bar's menus, left to right
  File, Settings, Tools, View, Help,
  // submenus
  FileNew, Reopen, Bookmarks, Copy,
  // pop-up menus: the syntax lists', the editor's, the go-to button's, the save button's
  SyntaxList, Editor, GoTo, Save,
};

// A caption's one home: a control whose caption is a language text takes its key and
// built-in text from the interface texts' table of the main window (klq::mainWindowTexts(),
// found by the control's name), and its row names no caption (nullptr); a row gives the
// caption itself only where it is fixed, with no language text.

// A menu: its object name, fixed title (see above), and where it stands (a submenu stands
// among the items of its `parent`; the menu bar's menus and the pop-ups have none).
struct MenuRow {
  MenuId id;
  const char* name;
  const char* title;
  MenuId parent;
  // A submenu's name is its item's, in the menu above (the editor menu's submenus).
  bool nameOnItem;
  bool onBar;
};
// The menus in the order they are made; a submenu follows the menu it stands in.
std::span<const MenuRow> menuRows();
const MenuRow& menuRow(MenuId id);
// The built-in caption of a menu or item: its fixed caption, else the built-in language
// text of the control `name`.
QString builtInCaption(const char* name, const char* fixed);

// One entry of a menu: a command's item, or a submenu (`opens`). Entries stand in their
// menu by `position`, whoever contributes them.
struct MenuEntry {
  MenuId menu;
  int position;
  bool separatorBefore;
  const char* name;  // the command (an item) or the submenu's name
  const char* text;  // fixed caption (see above)
  const char* keys;  // the item's menu key ("" for none)
  MenuId opens = MenuId::None;
};
// The Tools menu's programs (klq::externalTools()) come first in that menu, before its
// entries.

// A tool bar button, standing by `position` left to right: its name, the command it
// fires (a menu command of the same meaning, or its own), the icon theme's picture name ("" for none), the
// bundled picture, and a separator after it.
struct ToolButtonRow {
  int position;
  const char* name;
  cmd::Id fires;
  const char* themeIcon;
  ToolPicture picture;
  bool separatorAfter;
  // The go-to button: the go-to number box stands before it, its menu drops down.
  MenuId menu = MenuId::None;
  bool goToBoxBefore = false;
};
// The go-to button and its number box, which fire no command of their own.
inline constexpr const char* kGoToButton = "ToolButton15";
inline constexpr const char* kGoToBox = "RxSpinEdit1";

// When a window-level key acts.
enum class KeyRule { Always, Selection, SaveEnabled };
// A window-level key: it works wherever the focus is in the window. With `anyModifier`
// it acts whatever Shift, Ctrl or Alt is held.
struct WindowKeyRow {
  cmd::Id command;
  QKeyCombination key;
  bool anyModifier;
  KeyRule rule;
};

// The rows one contributor (the host or a feature) adds to the window.
struct CommandRows {
  std::span<const MenuEntry> entries;
  std::span<const ToolButtonRow> buttons;
  std::span<const WindowKeyRow> keys;
};
// The host's own rows: the submenus' entries, its window commands, the go-to button.
CommandRows hostCommandRows();

// Every contributor's rows together: the entries and buttons in the order they stand
// (entries by menu, then position), the keys in the order contributed.
struct CollectedRows {
  std::vector<MenuEntry> entries;
  std::vector<ToolButtonRow> buttons;
  std::vector<WindowKeyRow> keys;
};
CollectedRows collectRows(std::span<const CommandRows> parts);

}  // namespace klq::app
