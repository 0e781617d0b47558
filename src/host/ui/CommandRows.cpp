#include "host/ui/CommandRows.h"

namespace klq::app {

namespace {

using M = MenuId;
using P = ToolPicture;

// clang-format off
const MenuRow kMenus[] = {
    {M::File, "File1", "File", M::None, false},
    {M::FileNew, "New1", "New", M::File, false},
    {M::Reopen, "Reopen1", "Reopen", M::File, false},
    {M::Settings, "SettingsMenu", "Settings", M::None, false},
    {M::Tools, "Tools1", "Tools", M::None, false},
    {M::View, "View1", "View", M::None, false},
    // The last menu's captions are fixed texts.
    {M::Help, "Help2", "    ?    ", M::None, false},
    {M::SyntaxList, "PopupMenu1", "", M::None, false},
    {M::Editor, "PopupMenu6", "", M::None, false},
    {M::Bookmarks, "Bookmark1", "Bookmarks", M::Editor, true},
    {M::Copy, "Copy1", "Copy", M::Editor, true},
    {M::GoTo, "PopupMenu4", "", M::None, false},
    {M::Save, "PopupMenu7", "", M::None, false},
};

const MenuEntry kEntries[] = {
    {M::File, false, cmd::NewCopy.name, "New copy...", "Ctrl+Alt+N"},
    {M::File, false, cmd::Open.name, "Open...", "Ctrl+O"},
    {M::File, false, cmd::Save.name, "Save...", ""},
    {M::File, false, "New1", "New", "", M::FileNew},
    {M::FileNew, false, cmd::NewScript.name, "New script", ""},
    {M::FileNew, false, cmd::NewLibraryItem.name, "New library item", ""},
    {M::File, true, cmd::Print.name, "Print...", ""},
    {M::File, true, "Reopen1", "Reopen", "", M::Reopen},
    {M::File, true, cmd::Exit.name, "Exit", "Ctrl+Alt+X"},

    {M::Settings, false, cmd::ReloadSyntax.name, "Reload KLQ syntax", "Ctrl+Alt+S"},
    {M::Settings, false, cmd::ReloadLibrary.name, "Reload Library", "Ctrl+Alt+L"},
    {M::Settings, true, cmd::Settings.name, "Common settings...", ""},

    // (after the programs)
    {M::Tools, true, cmd::TextResources.name, "Text resources manager...", "F7"},
    {M::Tools, false, cmd::FileConverter.name, "KLQ File Converter...", "F8"},

    {M::View, false, cmd::ToggleSyntaxPanel.name, "Show/Hide Syntax panel", ""},
    {M::View, false, cmd::ToggleCommentPanel.name, "Show/Hide Comment panel", ""},

    // The links come before the first separator.
    {M::Help, true, cmd::LanguageHelp.name, "KLQ - Help ...", "F1"},
    {M::Help, false, cmd::HtmlReference.name, "KLQ - Help (HTML) ...", "Ctrl+F4"},
    {M::Help, false, cmd::EditorHelp.name, "KLQ Script Editor - Help...", "Ctrl+F2"},
    {M::Help, true, cmd::About.name, "About...", "Ctrl+F3"},

    {M::SyntaxList, false, cmd::SetFlags.name, "Set flags...", ""},

    {M::Editor, false, cmd::Undo.name, "Undo", "Ctrl+Z"},
    {M::Editor, false, cmd::Redo.name, "Redo", "Ctrl+Alt+Z"},
    {M::Editor, true, cmd::Remark.name, "Remark", "Ctrl+Q"},
    {M::Editor, false, "Bookmark1", "Bookmarks", "", M::Bookmarks},
    {M::Bookmarks, false, cmd::CreateBookmark.name, "Create bookmark", "Ctrl+B"},
    {M::Bookmarks, false, cmd::DeleteBookmark.name, "Delete bookmark", "Ctrl+Alt+B"},
    {M::Bookmarks, false, cmd::DeleteAllBookmarks.name, "Delete all bookmarks", "Ctrl+Alt+A"},
    {M::Editor, true, cmd::Date.name, "Current date", "Ctrl+Alt+D"},
    {M::Editor, false, cmd::Time.name, "Current time", "Ctrl+Alt+T"},
    {M::Editor, true, cmd::SelectAll.name, "Select all", "Ctrl+A"},
    {M::Editor, false, cmd::Cut.name, "Cut", "Ctrl+X"},
    {M::Editor, false, "Copy1", "Copy", "", M::Copy},
    {M::Copy, false, cmd::CopyAsText.name, "Copy as text", "Ctrl+C"},
    {M::Copy, false, cmd::CopyAsKlq.name, "Copy as KLQ script", "Ctrl+E"},
    {M::Editor, false, cmd::Paste.name, "Paste", "Ctrl+V"},
    {M::Editor, false, cmd::Delete.name, "Delete", "Ctrl+D"},

    {M::GoTo, false, cmd::GoToSymbol.name, "Symbol", ""},
    {M::GoTo, false, cmd::GoToLine.name, "Line", ""},

    {M::Save, false, cmd::CreateBackup.name, "Create backup", ""},
};

const ToolButtonRow kToolButtons[] = {
    {"ToolButton37", cmd::Open, "document-open", P::Open, false},
    {cmd::QuickSave.name, cmd::QuickSave, "document-save", P::Save, true, M::Save},
    {"ToolButton1", cmd::NewScript, "document-new", P::NewScript, false},
    {"ToolButton9", cmd::NewLibraryItem, "", P::NewLibraryItem, true},
    {"ToolButton5", cmd::Undo, "edit-undo", P::Undo, false},
    {"ToolButton10", cmd::Redo, "edit-redo", P::Redo, true},
    {cmd::CheckSyntax.name, cmd::CheckSyntax, "tools-check-spelling", P::Check, false},
    {cmd::NextArgument.name, cmd::NextArgument, "", P::NextArgument, true},
    {cmd::SearchDialog.name, cmd::SearchDialog, "edit-find", P::Find, false},
    {cmd::ReplaceDialog.name, cmd::ReplaceDialog, "edit-find-replace", P::Replace, true},
    {kGoToButton, cmd::Id(""), "go-jump", P::GoTo, true, M::GoTo, true},
    {cmd::LookUpSelection.name, cmd::LookUpSelection, "", P::LookUp, true},
    {cmd::DocumentInformation.name, cmd::DocumentInformation, "document-properties", P::DocumentInfo, false},
    {cmd::EditScriptInformation.name, cmd::EditScriptInformation, "", P::EditInfo, true},
    {cmd::FormatsMenu.name, cmd::FormatsMenu, "", P::Formats, false},
    {cmd::ClipboardViewer.name, cmd::ClipboardViewer, "edit-paste", P::Clipboard, true},
    {cmd::AdviceWindow.name, cmd::AdviceWindow, "dialog-information", P::Advice, false},
    {"ToolButton38", cmd::LanguageHelp, "help-contents", P::Help, false},
    {"ToolButton39", cmd::EditorHelp, "help-faq", P::EditorHelp, false},
};

const WindowKeyRow kWindowKeys[] = {
    {cmd::ClipboardViewer, Qt::Key_F2, true, KeyRule::Always},
    {cmd::SearchAgain, Qt::Key_F3, true, KeyRule::Always},
    {cmd::ReplaceDialog, Qt::Key_F4, true, KeyRule::Always},
    {cmd::NextArgument, Qt::Key_F5, true, KeyRule::Always},
    {cmd::CheckSyntax, Qt::Key_F6, true, KeyRule::Always},
    {cmd::LookUpSelection, Qt::CTRL | Qt::Key_F1, false, KeyRule::Selection},
    {cmd::QuickSave, Qt::CTRL | Qt::Key_S, false, KeyRule::SaveEnabled},
    {cmd::ShowFormats, Qt::CTRL | Qt::Key_F, false, KeyRule::Always},
    {cmd::DocumentInformation, Qt::CTRL | Qt::ALT | Qt::Key_I, false, KeyRule::Always},
    {cmd::EditScriptInformation, Qt::CTRL | Qt::ALT | Qt::Key_E, false, KeyRule::Always},
    {cmd::ShowTriggers, Qt::CTRL | Qt::Key_T, false, KeyRule::Always},
    {cmd::ShowReceivers, Qt::CTRL | Qt::Key_R, false, KeyRule::Always},
    {cmd::ShowInstructions, Qt::CTRL | Qt::Key_I, false, KeyRule::Always},
    {cmd::ShowLibrary, Qt::CTRL | Qt::Key_L, false, KeyRule::Always},
};
// clang-format on

}  // namespace

std::span<const MenuRow> menuRows() { return kMenus; }

const MenuRow& menuRow(MenuId id) {
  for (const MenuRow& row : kMenus)
    if (row.id == id) return row;
  return kMenus[0];
}

std::span<const MenuEntry> menuEntries() { return kEntries; }
std::span<const ToolButtonRow> toolButtonRows() { return kToolButtons; }
std::span<const WindowKeyRow> windowKeyRows() { return kWindowKeys; }

}  // namespace klq::app
