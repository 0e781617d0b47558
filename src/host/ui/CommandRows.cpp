/*
 * Holds the host's fixed tables of menus, menu entries and its tool button, and merges them with
 * the rows of other contributors. hostCommandRows() returns views of the static tables, which stay
 * valid while the program runs. collectRows() copies all parts into vectors, then sorts entries
 * and buttons but leaves the keys as they came.
 */
#include "host/ui/CommandRows.h"

#include <algorithm>

#include "settings/InterfaceTexts.h"

namespace klq::app {

namespace {

using M = MenuId;
using P = ToolPicture;

// clang-format off
const MenuRow kMenus[] = {
    {M::File, "File1", nullptr, M::None, false, true},
    {M::FileNew, "New1", nullptr, M::File, false, false},
    {M::Reopen, "Reopen1", nullptr, M::File, false, false},
    {M::Settings, "SettingsMenu", nullptr, M::None, false, true},
    {M::Tools, "Tools1", nullptr, M::None, false, true},
    {M::View, "View1", nullptr, M::None, false, true},
    // The last menu's captions are fixed texts.
    {M::Help, "Help2", "    ?    ", M::None, false, true},
    {M::SyntaxList, "PopupMenu1", "", M::None, false, false},
    {M::Editor, "PopupMenu6", "", M::None, false, false},
    {M::Bookmarks, "Bookmark1", nullptr, M::Editor, true, false},
    {M::Copy, "Copy1", nullptr, M::Editor, true, false},
    {M::GoTo, "PopupMenu4", "", M::None, false, false},
    {M::Save, "PopupMenu7", "", M::None, false, false},
};

// The host's own rows; the features return theirs (Feature::commandRows()).
const MenuEntry kEntries[] = {
    {M::File, 4, false, "New1", nullptr, "", M::FileNew},
    {M::File, 6, true, "Reopen1", nullptr, "", M::Reopen},
    {M::File, 7, true, cmd::Exit.name, nullptr, "Ctrl+Alt+X"},
    {M::View, 1, false, cmd::ToggleSyntaxPanel.name, nullptr, ""},
    {M::View, 2, false, cmd::ToggleCommentPanel.name, nullptr, ""},
    {M::Help, 4, true, cmd::About.name, "About...", "Ctrl+F3"},
    {M::Editor, 4, false, "Bookmark1", nullptr, "", M::Bookmarks},
    {M::Editor, 9, false, "Copy1", nullptr, "", M::Copy},
};

// The empty command id means that the button fires nothing itself; it opens the GoTo menu instead.
const ToolButtonRow kToolButtons[] = {
    {11, kGoToButton, cmd::Id(""), "go-jump", P::GoTo, true, M::GoTo, true},
};
// clang-format on

}  // namespace

std::span<const MenuRow> menuRows() { return kMenus; }

const MenuRow& menuRow(MenuId id) {
  for (const MenuRow& row : kMenus)
    if (row.id == id) return row;
  // An id without a row, such as MenuId::None, gets the first row, the File menu.
  return kMenus[0];
}

QString builtInCaption(const char* name, const char* fixed) {
  // Only null leads to the language text. An empty string counts as a fixed caption, so the pop-up
  // menus get an empty title.
  if (fixed) return QString::fromUtf8(fixed);
  return QString::fromStdString(klq::mainWindowBuiltInText(name));
}

CommandRows hostCommandRows() { return {kEntries, kToolButtons, {}}; }

CollectedRows collectRows(std::span<const CommandRows> parts) {
  CollectedRows all;
  for (const CommandRows& part : parts) {
    all.entries.insert(all.entries.end(), part.entries.begin(), part.entries.end());
    all.buttons.insert(all.buttons.end(), part.buttons.begin(), part.buttons.end());
    all.keys.insert(all.keys.end(), part.keys.begin(), part.keys.end());
  }
  // Menus follow their order in MenuId, then positions count. The host's File entries stand at 4,
  // 6 and 7, so a contributed entry at 5 lands between New1 and Reopen1. The sort is stable, so
  // equal positions keep the order of `parts`.
  std::stable_sort(all.entries.begin(), all.entries.end(), [](const MenuEntry& a, const MenuEntry& b) {
    return a.menu != b.menu ? a.menu < b.menu : a.position < b.position;
  });
  std::stable_sort(all.buttons.begin(), all.buttons.end(),
                   [](const ToolButtonRow& a, const ToolButtonRow& b) { return a.position < b.position; });
  return all;
}

}  // namespace klq::app
