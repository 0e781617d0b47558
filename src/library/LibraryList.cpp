/*
 * Finds the library folder to use, lists its files in a stable order and builds the entries shown
 * for them. The folder functions only pick a path; loading then lists that folder and reads each
 * file for its title. File system errors are taken as error codes and lead to a shorter list or a
 * fallback.
 */
#include "library/LibraryList.h"

#include "library/LibraryFile.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace klq::library {

namespace fs = std::filesystem;

// The name must be longer than the extension, which keeps substr() in range and rejects a bare
// ".klql".
bool isLibraryFileName(std::string_view name) {
  constexpr std::string_view ext = ".klql";
  return name.size() > ext.size() && klq::equalsIgnoreCase(name.substr(name.size() - ext.size()), ext);
}

// Example: "A.klql" and "a.klql" tie when folded, and the plain bytes then put the capital first
// (65 before 97).
bool listingLess(std::string_view a, std::string_view b) {
  const int folded = klq::compareIgnoreCase(a, b);
  if (folded != 0) return folded < 0;
  return a < b;
}

std::vector<std::string> listLibraryFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return names;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // An error while stepping ends the loop, and the names gathered so far are still sorted and
  // returned.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.' || !isLibraryFileName(name)) continue;
    // Kept apart from `ec`, which the loop condition tests: one unreadable entry must not end the
    // listing.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;  // folders, devices, broken links
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return listingLess(a, b); });
  return names;
}

std::string shownName(std::string_view title, std::string_view fileName) {
  return std::string(title.empty() ? fileName : title);
}

// `progress` counts from 0, so with 3 files it gets 0, 1 and 2, never 3. Old entries go first, so
// a missing folder leaves the list empty.
void LibraryList::load(const std::string& folder, const Progress& progress) {
  entries_.clear();
  const std::vector<std::string> names = listLibraryFiles(folder);
  entries_.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (progress) progress(i, names.size());
    LibraryEntry e;
    e.path = klq::joinPath(folder, names[i]);
    e.fileName = names[i];
    const auto file = readLibraryFile(e.path);
    e.shownName = shownName(file ? file->title : std::string(), e.fileName);
    entries_.push_back(std::move(e));
  }
}

// An index past the end is ignored, whereas at() throws. The entry keeps its position.
void LibraryList::setShownName(std::size_t i, std::string name) {
  if (i < entries_.size()) entries_[i].shownName = std::move(name);
}

// An existing folder returns at once, so seeding happens only in the call that makes it, and items
// deleted later do not come back.
std::string userLibraryFolder(const std::string& programDir, const std::string& dataDir) {
  const std::string library = klq::joinPath(dataDir, "Library");
  if (klq::isDirectory(library)) return library;
  std::error_code ec;
  // create_directories() also returns false when the folder already exists, hence the second look
  // before giving up.
  if (!fs::create_directories(library, ec) && !klq::isDirectory(library)) return {};
  if (dataDir == programDir) return library;
  // The first time: the program's own items, so that a new user's library is not empty.
  const std::string own = klq::resolveCase(klq::joinPath(programDir, "Library"));
  fs::directory_iterator it(own, fs::directory_options::skip_permission_denied, ec);
  // Without a program library `ec` is set, the loop does not run and the new folder stays empty. A
  // file that fails to copy is passed over.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (name.empty() || name[0] == '.' || !it->is_regular_file(typeError)) continue;
    const std::string to = klq::joinPath(library, name);
    if (klq::pathExists(to)) continue;
    if (const auto bytes = klq::readFile(it->path().string())) klq::writeFileAtomic(to, *bytes);
  }
  return library;
}

bool isLibraryPathSet(const std::optional<std::string>& pathToLibrary) {
  return pathToLibrary && !pathToLibrary->empty();
}

// A set path that is missing gives nullopt, not the user library. The result can be "" when
// `userLibrary` is, which then lists no files.
std::optional<std::string> startFolder(bool settingsKeyOpens,
                                       const std::optional<std::string>& pathToLibrary,
                                       const std::string& programDir, const std::string& userLibrary) {
  if (settingsKeyOpens) {
    if (!isLibraryPathSet(pathToLibrary)) return userLibrary;
    if (klq::isDirectory(*pathToLibrary)) return *pathToLibrary;
    return std::nullopt;
  }
  if (!userLibrary.empty() && klq::isDirectory(userLibrary)) return userLibrary;
  const std::string library = klq::joinPath(programDir, "Library");
  return klq::isDirectory(library) ? library : programDir;
}

// The path is not tested here: if the set folder is gone, load() ends with an empty list.
std::string reloadFolder(const std::optional<std::string>& pathToLibrary, const std::string& userLibrary) {
  return isLibraryPathSet(pathToLibrary) ? *pathToLibrary : userLibrary;
}

}  // namespace klq::library
