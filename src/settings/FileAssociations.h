#pragma once
// File associations on the freedesktop platform: the editor as the program that opens
// scripts (*.KLQ) and library files (*.KLQL).
//
// Registering a file type writes, below the user's data folder ($XDG_DATA_HOME,
// default ~/.local/share), files under names of the options' own, so that an
// installation's files there (klq-se.desktop, klq-se.svg, klq-se-<type>.xml, written
// by klq-desktop-files) are never written over or removed:
//   mime/packages/klq-se-associations-<type>.xml      the type, its name and its globs
//   applications/klq-se-associations.desktop           a desktop entry kept out of the
//                                                      menus, listing the registered
//                                                      types, Exec=<program> %f
//   icons/hicolor/scalable/apps/klq-se-associations.svg and
//   icons/hicolor/scalable/mimetypes/klq-se-associations-<type icon>.svg
// then refreshes the caches with update-mime-database and update-desktop-database and
// makes the editor the type's default with "xdg-mime default", each when present.
// Files are only rewritten when their content changes and the tools only run when
// something changed, so registering twice leaves one copy of everything and costs
// nothing. Unregistering removes the type's package and icon, drops the type from the
// desktop entry (the entry and the program icon go with the last type) and from the
// defaults in $XDG_CONFIG_HOME/mimeapps.list; unregistering what is not there does
// nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/SettingsStore.h"

namespace klq {

// One file type of the editor.
struct FileTypeRecord {
  const char* extension;    // ".KLQ"
  const char* typeName;     // "KLQ Script"
  const char* description;  // "KLQ Script"
  int iconIndex;            // 1 scripts, 2 library files
  Setting setting;          // "AssKLQ" / "AssKLQL": whether the user wants it
  const char* mimeType;     // "text/x-klq-script"
};
// Scripts, then library files.
const std::vector<FileTypeRecord>& fileTypeRecords();

// The installation's desktop entry and program icon.
constexpr const char* kDesktopEntryName = "klq-se.desktop";
constexpr const char* kProgramIconName = "klq-se";
// The base name of the files that the association options write.
constexpr const char* kAssociationName = "klq-se-associations";
constexpr const char* kAssociationEntryName = "klq-se-associations.desktop";

// File names and contents. A package names the icon of its type: by default the
// type's own icon name (mimeIconName).
std::string mimePackageFileName(const FileTypeRecord& type);  // "klq-se-klq-script.xml"
std::string mimePackageXml(const FileTypeRecord& type, const std::string& iconName = {});
// The Exec value's program: "%" doubled; in double quotes, with `"`, "`", "$" and "\"
// escaped, only when the path holds a character that desktop entries reserve (blank,
// tab, quotes, backslash, > < ~ | & ; $ * ? # ` ( )); the string escapes of a desktop
// entry value on top. "" when the path holds a control character, which a desktop
// entry cannot carry.
std::string desktopExecProgram(const std::string& programPath);
// The desktop entry for `programPath` with the listed MIME types and the program icon
// `iconName` ("" when the path cannot be written into one); `listed` false keeps it out
// of the menus (NoDisplay).
std::string desktopEntry(const std::string& programPath, const std::vector<std::string>& mimeTypes,
                         const std::string& iconName = kProgramIconName, bool listed = true);
// The icon of the program (index 0) or of a file type (its icon index), as SVG.
std::string iconSvg(int iconIndex);
// The icon name of a MIME type ("text/x-klq-script" -> "text-x-klq-script").
std::string mimeIconName(std::string_view mimeType);

// mimeapps.list text without the desktop entry `entryName` for `mimeType`: the entry is
// taken out of that type's lines in every section and a line left empty goes.
std::string withoutDefault(std::string_view mimeappsList, std::string_view mimeType,
                           std::string_view entryName = kAssociationEntryName);
// Whether the list's "Default Applications" section names `entryName` first for the type.
bool isDefault(std::string_view mimeappsList, std::string_view mimeType,
               std::string_view entryName = kAssociationEntryName);

class FileAssociations {
 public:
  // Runs a program from an argument list and says whether it ran and succeeded. The
  // default runs it with its output discarded and waits for it.
  using Runner = std::function<bool(const std::vector<std::string>& argv)>;
  static bool runQuietly(const std::vector<std::string>& argv);

  // `programPath`: the editor's executable. The folders are $XDG_DATA_HOME and
  // $XDG_CONFIG_HOME (defaults ~/.local/share and ~/.config), where the system's tools
  // look as well.
  explicit FileAssociations(std::string programPath, Runner runner = runQuietly);

  bool isRegistered(const FileTypeRecord& type) const;
  // False with the reason in `error` when a file cannot be written; the tools' outcome
  // is not checked (they are missing on some desktops).
  bool registerType(const FileTypeRecord& type, std::string* error = nullptr);
  bool unregisterType(const FileTypeRecord& type, std::string* error = nullptr);

  // The files the options write (their own names, see above).
  std::string mimePackagePath(const FileTypeRecord& type) const;
  std::string desktopEntryPath() const;
  std::string programIconPath() const;
  std::string typeIconPath(const FileTypeRecord& type) const;
  std::string mimeappsListPath() const;

 private:
  std::vector<std::string> registeredTypes() const;
  static std::string typeIconName(const FileTypeRecord& type);
  // Writes the file when its content differs; sets `changed` when it wrote.
  bool put(const std::string& path, const std::string& content, bool& changed, std::string* error);
  bool remove(const std::string& path, bool& changed, std::string* error);
  void runWhenPresent(std::vector<std::string> argv);

  std::string program_;
  std::string data_;
  std::string config_;
  Runner run_;
};

}  // namespace klq
