#pragma once
// Icons: the program icon, and the tool bar's pictures. A tool button takes the desktop
// icon theme's picture by its standard name; the bundled picture, drawn by the program
// itself so the program folder needs no picture files, stands in for commands without a
// standard name and on systems without a theme.
#include <QIcon>
#include <QString>

namespace klq::app {

// The program icon.
QIcon appIcon();

// The bundled pictures of the tool bar.
enum class ToolPicture {
  Open, Save, NewScript, NewLibraryItem, Undo, Redo, Check, NextArgument, Find, Replace,
  GoTo, LookUp, DocumentInfo, EditInfo, Formats, Clipboard, Advice, Help, EditorHelp,
  // The library's commands.
  Delete, Reload, Close, Browse, EditMode,
};
// Every picture, for checks that no two commands look alike.
inline constexpr ToolPicture kAllToolPictures[] = {
    ToolPicture::Open, ToolPicture::Save, ToolPicture::NewScript, ToolPicture::NewLibraryItem,
    ToolPicture::Undo, ToolPicture::Redo, ToolPicture::Check, ToolPicture::NextArgument,
    ToolPicture::Find, ToolPicture::Replace, ToolPicture::GoTo, ToolPicture::LookUp,
    ToolPicture::DocumentInfo, ToolPicture::EditInfo, ToolPicture::Formats, ToolPicture::Clipboard,
    ToolPicture::Advice, ToolPicture::Help, ToolPicture::EditorHelp, ToolPicture::Delete,
    ToolPicture::Reload, ToolPicture::Close, ToolPicture::Browse, ToolPicture::EditMode,
};
QIcon bundledIcon(ToolPicture picture);
// The theme's icon named `themeName` ("document-open", ...; "" for none), else the
// bundled picture.
QIcon toolIcon(const char* themeName, ToolPicture picture);

}  // namespace klq::app
