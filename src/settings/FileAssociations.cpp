/*
 * Registers the two script file types with the desktop for the current user and takes them back
 * again. The free functions build texts (MIME package, desktop entry, icons) and read or edit
 * mimeapps.list; the class puts those texts below the XDG data folder and then runs the desktop's
 * own update tools. A type counts as registered while its MIME package file exists, and the shared
 * desktop entry is rebuilt from that, so both directions change the package first. Files are
 * rewritten only when their content differs, and the tools run only when something they read has
 * changed.
 */
#include "settings/FileAssociations.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/Files.h"
#include "settings/ExternalTools.h"

extern char** environ;

namespace klq {

namespace {

// Only an absolute value of the variable counts, as the XDG rules ask; a relative or empty one is
// treated as unset. Without HOME the fallback lands below /tmp.
std::string xdgHome(const char* variable, const char* fallback) {
  if (const char* v = std::getenv(variable); v && *v == '/') return v;
  const char* home = std::getenv("HOME");
  return joinPath(home && *home ? home : "/tmp", fallback);
}

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

// The single quote needs no escape because the attribute values built here are enclosed in double
// quotes.
std::string xmlEscape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Calls `line(section, key, value, text)` for each line of a mimeapps.list text; key
// is "" for lines that are not key lines.
template <class F>
void eachLine(std::string_view text, F&& line) {
  // The section is kept from line to line, and a header line is already reported with its own
  // section name.
  std::string section;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Set only when the text ends without a line break. It lets a caller rebuild the text exactly:
    // "a" is one last line, "a\n" is one line that still needs its "\n".
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    const std::string_view t = trim(raw);
    std::string_view key, value;
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      section = std::string(t.substr(1, t.size() - 2));
    } else if (const std::size_t eq = t.find('='); eq != std::string_view::npos && t.front() != '#') {
      // t.front() is read only after a "=" was found, so t cannot be empty there.
      key = trim(t.substr(0, eq));
      value = trim(t.substr(eq + 1));
    }
    line(section, key, value, raw, last);
  }
}

std::vector<std::string> splitList(std::string_view value) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    // Empty items are dropped, so "a;;b;" gives just "a" and "b" and the usual closing semicolon
    // adds nothing.
    if (end > start) out.emplace_back(value.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

// The icon numbers are those iconSvg understands; 0 is left out because it draws the program's own
// icon.
const std::vector<FileTypeRecord>& fileTypeRecords() {
  static const std::vector<FileTypeRecord> records = {
      {".KLQ", "KLQ Script", "KLQ Script", 1, Setting::AssKLQ, "text/x-klq-script"},
      {".KLQL", "KLQ Scripts Library", "KLQ Scripts Library", 2, Setting::AssKLQL,
       "text/x-klq-library"},
  };
  return records;
}

// "text/x-klq-library" gives "klq-se-klq-library.xml". mimePackagePath cuts the first six
// characters ("klq-se") off this name, so the prefix here and the number there must change
// together.
std::string mimePackageFileName(const FileTypeRecord& type) {
  std::string name = type.mimeType;
  name = name.substr(name.find('/') + 1);  // "x-klq-script"
  if (name.starts_with("x-")) name.erase(0, 2);
  return "klq-se-" + name + ".xml";
}

// An empty iconName means the name derived from the MIME type. The extension carries its dot, so
// ".KLQ" gives the patterns "*.klq" and "*.KLQ".
std::string mimePackageXml(const FileTypeRecord& type, const std::string& iconName) {
  const std::string ext(type.extension);
  const std::string icon = iconName.empty() ? mimeIconName(type.mimeType) : iconName;
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + xmlEscape(type.mimeType) + "\">\n"
      "    <comment>" + xmlEscape(type.description) + "</comment>\n"
      "    <sub-class-of type=\"text/plain\"/>\n"
      "    <icon name=\"" + xmlEscape(icon) + "\"/>\n"
      "    <glob pattern=\"*" + lowerAscii(ext) + "\"/>\n"
      "    <glob pattern=\"*" + upperAscii(ext) + "\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  return xml;
}

// Builds the program part of an Exec line in three passes: percent signs, then quoting, then
// backslashes. "/opt/my app" comes out in double quotes, and "/a$b" becomes "/a\\$b" inside its
// quotes, since the backslash added by quoting is itself doubled. A path with a control character
// gives an empty result, which desktopEntry passes on as a refusal.
std::string desktopExecProgram(const std::string& programPath) {
  // Quoted only when it holds a character that the entry rules reserve: some readers of
  // the Exec line (xdg-open without a desktop) take a quoted program literally.
  constexpr std::string_view reserved = " \t\"'\\><~|&;$*?#`()";
  bool quote = false;
  std::string word;
  for (char c : programPath) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return {};
    if (reserved.find(c) != std::string_view::npos) quote = true;
    // A single percent sign would start a field code such as %f, so a literal one is doubled.
    if (c == '%') word += '%';
    word += c;
  }
  if (quote) {
    std::string quoted = "\"";
    for (char c : word) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    word = quoted + '"';
  }
  // The Exec line is a string value as well, whose own escape for a backslash is "\\".
  std::string out;
  // This has to be the last pass, so that it also covers the backslashes that quoting added; one
  // backslash in the path ends up as four.
  for (char c : word) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

// Returns an empty text when the path is empty or cannot be written, and callers take that as
// failure. An entry that is not listed gets NoDisplay, which keeps it out of the menus while it
// can still open files. Without types the MimeType line is left out altogether.
std::string desktopEntry(const std::string& programPath, const std::vector<std::string>& mimeTypes,
                         const std::string& iconName, bool listed) {
  const std::string exec = desktopExecProgram(programPath);
  if (exec.empty()) return {};
  std::string types;
  for (const std::string& t : mimeTypes) types += t + ";";
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.0\n"
      "Name=KLQ Script Editor\n"
      "GenericName=Script editor\n"
      "Comment=Write KLQ scripts and keep a library of script snippets\n"
      "Exec=" + exec + " %f\n"
      "Icon=" + iconName + "\n"
      "Terminal=false\n"
      "Categories=Development;TextEditor;\n";
  if (!listed) entry += "NoDisplay=true\n";
  if (!types.empty()) entry += "MimeType=" + types + "\n";
  return entry;
}

// 0 draws the program's icon and 2 the library page; any other number gives the plain "KLQ" page.
std::string iconSvg(int iconIndex) {
  const char* head =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
  if (iconIndex == 0)
    return std::string(head) +
           "  <rect x=\"3\" y=\"3\" width=\"58\" height=\"58\" rx=\"10\" fill=\"#141414\" "
           "stroke=\"#00c800\" stroke-width=\"3\"/>\n"
           "  <text x=\"32\" y=\"39\" font-family=\"sans-serif\" font-size=\"18\" "
           "font-weight=\"bold\" fill=\"#00ff00\" text-anchor=\"middle\">KLQ</text>\n"
           "</svg>\n";
  // A page with a folded corner and the type's letters.
  const std::string letters = iconIndex == 2 ? "KLQL" : "KLQ";
  return std::string(head) +
         "  <path d=\"M10 2 H42 L56 16 V62 H10 Z\" fill=\"#ffffff\" stroke=\"#404040\" "
         "stroke-width=\"2\"/>\n"
         "  <path d=\"M42 2 V16 H56\" fill=\"#d8d8d8\" stroke=\"#404040\" stroke-width=\"2\"/>\n"
         "  <rect x=\"14\" y=\"28\" width=\"38\" height=\"20\" rx=\"4\" fill=\"#141414\"/>\n"
         "  <text x=\"33\" y=\"43\" font-family=\"sans-serif\" font-size=\"" +
         (letters.size() > 3 ? "11" : "13") +
         "\" font-weight=\"bold\" fill=\"#00ff00\" text-anchor=\"middle\">" + letters +
         "</text>\n</svg>\n";
}

// Icon names cannot hold a slash, so "text/x-klq-script" becomes "text-x-klq-script", the form in
// which desktops look up a type's icon.
std::string mimeIconName(std::string_view mimeType) {
  std::string name(mimeType);
  for (char& c : name)
    if (c == '/') c = '-';
  return name;
}

// Takes the entry out of the type's lines in every section, not just the defaults. With entryName
// "b.desktop", "text/x-klq-script=a.desktop;b.desktop" becomes "text/x-klq-script=a.desktop;", and
// a line that named only b.desktop disappears with its line break.
std::string withoutDefault(std::string_view list, std::string_view mimeType, std::string_view entryName) {
  std::string out;
  eachLine(list, [&](const std::string&, std::string_view key, std::string_view value,
                     std::string_view raw, bool last) {
    const std::string ending = last ? "" : "\n";
    if (key.empty() || lowerAscii(key) != lowerAscii(mimeType)) {
      out += std::string(raw) + ending;
      return;
    }
    std::string kept;
    bool removed = false;
    for (const std::string& app : splitList(value)) {
      if (app == entryName) {
        removed = true;
        continue;
      }
      kept += app + ";";
    }
    // A line without the entry is copied as it was, spacing included. The result therefore equals
    // the input when nothing was removed, and unregisterType relies on that to leave the file
    // alone.
    if (!removed) out += std::string(raw) + ending;
    else if (!kept.empty()) out += std::string(key) + "=" + kept + ending;
  });
  return out;
}

// Only the first program of a line counts, as the later ones are fallbacks. When the type has
// several lines in the section, the last one decides.
bool isDefault(std::string_view list, std::string_view mimeType, std::string_view entryName) {
  bool found = false;
  eachLine(list, [&](const std::string& section, std::string_view key, std::string_view value,
                     std::string_view, bool) {
    if (section != "Default Applications" || key.empty()) return;
    if (lowerAscii(key) != lowerAscii(mimeType)) return;
    const auto apps = splitList(value);
    found = !apps.empty() && apps.front() == entryName;
  });
  return found;
}

// --------------------------------------------------------------------------------------

bool FileAssociations::runQuietly(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The spawn call wants pointers to non-const characters but does not write through them. They
  // point into argv's strings, which must stay unchanged until the child is started.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Input and both outputs go to /dev/null, so a tool can neither wait for an answer nor print
  // into the editor's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The result is an error number, not -1 with errno. The name is looked up on PATH and no shell
  // is involved, so blanks or quotes in an argument need no care.
  const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  // A signal can interrupt the wait while the child still runs; without the retry its result would
  // be lost and the ended process would not be collected.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Both folders are read from the environment once, here; later changes to the variables do not
// move the paths.
FileAssociations::FileAssociations(std::string programPath, Runner runner)
    : program_(std::move(programPath)),
      data_(xdgHome("XDG_DATA_HOME", ".local/share")),
      config_(xdgHome("XDG_CONFIG_HOME", ".config")),
      run_(std::move(runner)) {}

// The association name in front keeps this icon apart from the installed one, which carries the
// plain type name.
std::string FileAssociations::typeIconName(const FileTypeRecord& type) {
  return std::string(kAssociationName) + "-" + mimeIconName(type.mimeType);
}
std::string FileAssociations::mimePackagePath(const FileTypeRecord& type) const {
  // "klq-se-klq-script.xml" -> "klq-se-associations-klq-script.xml"
  return data_ + "/mime/packages/" + kAssociationName + mimePackageFileName(type).substr(6);
}
std::string FileAssociations::desktopEntryPath() const {
  return data_ + "/applications/" + kAssociationEntryName;
}
std::string FileAssociations::programIconPath() const {
  return data_ + "/icons/hicolor/scalable/apps/" + kAssociationName + ".svg";
}
std::string FileAssociations::typeIconPath(const FileTypeRecord& type) const {
  return data_ + "/icons/hicolor/scalable/mimetypes/" + typeIconName(type) + ".svg";
}
std::string FileAssociations::mimeappsListPath() const { return config_ + "/mimeapps.list"; }

// The package file is the only record of a registration. registeredTypes builds on it, so the
// answer changes as soon as that file is written or removed.
bool FileAssociations::isRegistered(const FileTypeRecord& type) const {
  return pathExists(mimePackagePath(type));
}

std::vector<std::string> FileAssociations::registeredTypes() const {
  std::vector<std::string> out;
  for (const FileTypeRecord& t : fileTypeRecords())
    if (isRegistered(t)) out.push_back(t.mimeType);
  return out;
}

// Content that is already in place leaves `changed` untouched, and a write only ever sets it to
// true, so one flag can gather the result of several files. An error from creating the folder is
// not read, because the write that follows then fails and fills in the error text.
bool FileAssociations::put(const std::string& path, const std::string& content, bool& changed,
                           std::string* error) {
  if (const auto now = readFile(path); now && *now == content) return true;
  std::error_code ec;
  std::filesystem::create_directories(dirName(path), ec);
  if (!writeFileAtomic(path, content, error)) return false;
  changed = true;
  return true;
}

// A file that is already gone counts as success without a change, so unregistering a type twice is
// no error.
bool FileAssociations::remove(const std::string& path, bool& changed, std::string* error) {
  if (!pathExists(path)) return true;
  if (std::remove(path.c_str()) != 0) {
    if (error) *error = "cannot remove \"" + path + "\"";
    return false;
  }
  changed = true;
  return true;
}

// A desktop without the tool is no failure: the call is skipped, and the tool's own result is
// ignored too. argv must hold at least the program's name, which is replaced by the full path
// found.
void FileAssociations::runWhenPresent(std::vector<std::string> argv) {
  const std::string program = findExecutable(argv.front());
  if (program.empty()) return;
  argv.front() = program;
  run_(argv);
}

bool FileAssociations::registerType(const FileTypeRecord& type, std::string* error) {
  const auto entryFor = [this](const std::vector<std::string>& types) {
    return desktopEntry(program_, types, kAssociationName, false);
  };
  // Tried with no types before anything is written, so a program path that cannot be used leaves
  // no half-made registration behind.
  if (entryFor({}).empty()) {
    if (error) *error = "the program path \"" + program_ + "\" cannot be written into a desktop entry";
    return false;
  }
  bool mime = false, desktop = false, icons = false;
  if (!put(mimePackagePath(type), mimePackageXml(type, typeIconName(type)), mime, error)) return false;
  // The package has to be on disk by now, because registeredTypes finds the new type through it.
  // With .KLQ registered earlier and .KLQL being added, the entry lists both.
  if (!put(desktopEntryPath(), entryFor(registeredTypes()), desktop, error)) return false;
  if (!put(programIconPath(), iconSvg(0), icons, error)) return false;
  if (!put(typeIconPath(type), iconSvg(type.iconIndex), icons, error)) return false;

  if (mime) runWhenPresent({"update-mime-database", data_ + "/mime"});
  if (desktop) runWhenPresent({"update-desktop-database", data_ + "/applications"});
  // A missing list is read as empty, so the type then counts as not ours and xdg-mime is run. When
  // the files are unchanged and the default is already this entry, a repeated call starts no
  // program at all.
  const bool isOurs = isDefault(readFile(mimeappsListPath()).value_or(""), type.mimeType);
  if (mime || desktop || !isOurs) runWhenPresent({"xdg-mime", "default", kAssociationEntryName, type.mimeType});
  return true;
}

bool FileAssociations::unregisterType(const FileTypeRecord& type, std::string* error) {
  bool mime = false, desktop = false, icons = false;
  if (!remove(mimePackagePath(type), mime, error)) return false;
  if (!remove(typeIconPath(type), icons, error)) return false;
  // Asked after the package is removed, so the type being dropped is no longer among those left.
  const std::vector<std::string> left = registeredTypes();
  // Entry and program icon are shared by the types, so they go only with the last one. Otherwise
  // the entry is rewritten to name just the remaining types.
  if (left.empty()) {
    if (!remove(desktopEntryPath(), desktop, error)) return false;
    if (!remove(programIconPath(), icons, error)) return false;
  } else if (pathExists(desktopEntryPath())) {
    if (!put(desktopEntryPath(), desktopEntry(program_, left, kAssociationName, false), desktop, error))
      return false;
  }
  // The user's list is edited directly, and written only when a line really named this entry;
  // other programs' choices stay as they are.
  if (const auto list = readFile(mimeappsListPath())) {
    const std::string cleaned = withoutDefault(*list, type.mimeType);
    if (cleaned != *list && !writeFileAtomic(mimeappsListPath(), cleaned, error)) return false;
  }
  if (mime) runWhenPresent({"update-mime-database", data_ + "/mime"});
  if (desktop) runWhenPresent({"update-desktop-database", data_ + "/applications"});
  return true;
}

}  // namespace klq
