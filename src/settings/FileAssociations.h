#pragma once
// File associations on the freedesktop platform: the editor as the program that opens
// scripts (*.KLQ) and library files (*.KLQL).
//
// Registering a file type writes, below the user's data folder ($XDG_DATA_HOME,
// default ~/.local/share):
//   mime/packages/klq-se-<type>.xml       the type, its name and its glob patterns
//   applications/klq-se.desktop            the editor's desktop entry, listing the
//                                          registered types, Exec=<program> %f
//   icons/hicolor/scalable/apps/klq-se.svg and .../mimetypes/<type icon>.svg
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

constexpr const char* kDesktopEntryName = "klq-se.desktop";
constexpr const char* kProgramIconName = "klq-se";

// File names and contents.
std::string mimePackageFileName(const FileTypeRecord& type);  // "klq-se-klq-script.xml"
std::string mimePackageXml(const FileTypeRecord& type);
// The Exec value's quoting: the program in double quotes with `"`, "`", "$" and "\"
// escaped, "%" doubled, and the string escapes of a desktop entry value on top.
// "" when the path holds a control character, which a desktop entry cannot carry.
std::string desktopExecProgram(const std::string& programPath);
// The desktop entry for `programPath` with the listed MIME types ("" when the path
// cannot be written into one).
std::string desktopEntry(const std::string& programPath, const std::vector<std::string>& mimeTypes);
// The icon of the program (index 0) or of a file type (its icon index), as SVG.
std::string iconSvg(int iconIndex);
// The icon name of a MIME type ("text/x-klq-script" -> "text-x-klq-script").
std::string mimeIconName(std::string_view mimeType);

// mimeapps.list text without the editor's entries for `mimeType`: the desktop entry is
// taken out of that type's lines in every section and a line left empty goes.
std::string withoutDefault(std::string_view mimeappsList, std::string_view mimeType);
// Whether the list's "Default Applications" section names the editor first for the type.
bool isDefault(std::string_view mimeappsList, std::string_view mimeType);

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

  std::string mimePackagePath(const FileTypeRecord& type) const;
  std::string desktopEntryPath() const;
  std::string programIconPath() const;
  std::string typeIconPath(const FileTypeRecord& type) const;
  std::string mimeappsListPath() const;

 private:
  std::vector<std::string> registeredTypes() const;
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
