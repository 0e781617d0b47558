#pragma once
// The main window's command rows: where each command stands (its menu and its place
// there, its tool button), its menu key, its window-level key and when that key acts,
// the picture of its tool button and its built-in caption. The window builds its menus,
// its tool bar and its keys from these rows; the language file's captions reach the
// items by their names (the interface texts' table of the main window).
#include <QKeyCombination>

#include <span>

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

// A menu: its object name, built-in title, and where it stands (a submenu stands among
// the items of its `parent`; the menu bar's menus and the pop-ups have none).
struct MenuRow {
  MenuId id;
  const char* name;
  const char* title;
  MenuId parent;
  // A submenu's name is its item's, in the menu above (the editor menu's submenus).
  bool nameOnItem;
};
// The menus in the order they are made; a submenu follows the menu it stands in.
std::span<const MenuRow> menuRows();
const MenuRow& menuRow(MenuId id);

// One entry of a menu, in menu order: a command's item, or a submenu (`opens`).
struct MenuEntry {
  MenuId menu;
  bool separatorBefore;
  const char* name;  // the command (an item) or the submenu's name
  const char* text;  // built-in caption
  const char* keys;  // the item's menu key ("" for none)
  MenuId opens = MenuId::None;
};
// Every menu's entries. The Tools menu's programs (klq::externalTools()) come first in
// that menu, before its entries here.
std::span<const MenuEntry> menuEntries();

// A tool bar button, left to right: its name, the command it fires (a menu command of
// the same meaning, or its own), the icon theme's picture name ("" for none), the
// bundled picture, and a separator after it.
struct ToolButtonRow {
  const char* name;
  cmd::Id fires;
  const char* themeIcon;
  ToolPicture picture;
  bool separatorAfter;
  // The go-to button: the go-to number box stands before it, its menu drops down.
  MenuId menu = MenuId::None;
  bool goToBoxBefore = false;
};
std::span<const ToolButtonRow> toolButtonRows();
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
std::span<const WindowKeyRow> windowKeyRows();

}  // namespace klq::app
