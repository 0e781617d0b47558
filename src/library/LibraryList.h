#pragma once
// The library list: the library files of one folder in listing order, each with the
// name the library panel shows for it. It is data only; the panel fills its list box
// from it, position i of the box being entry i.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klq::library {

struct LibraryEntry {
  std::string path;       // folder + "/" + file name
  std::string fileName;   // with its extension
  std::string shownName;  // the file's "Title" value, or the file name when it has none
};

// Whether a file name is a library file's: extension ".klql" in any letter case.
bool isLibraryFileName(std::string_view name);

// The listing order of file names: byte by byte after ASCII capitals are lower-cased,
// ties broken by the plain bytes, so the order is the same on every run.
bool listingLess(std::string_view a, std::string_view b);

// The names of the library files in `folder`, in listing order. Hidden entries (a name
// starting with ".") and anything that is not a file are skipped; a folder that does
// not exist or cannot be read gives no names.
std::vector<std::string> listLibraryFiles(const std::string& folder);

class LibraryList {
 public:
  // Called before each file is read, with its position and the number of files.
  using Progress = std::function<void(std::size_t index, std::size_t count)>;

  // Rebuilds the list from `folder`. Each file is read for its title; a file that
  // cannot be read is listed under its file name.
  void load(const std::string& folder, const Progress& progress = {});
  void clear() { entries_.clear(); }

  const std::vector<LibraryEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const LibraryEntry& at(std::size_t i) const { return entries_.at(i); }
  // Entry i's shown name, as the browser's save sets it (also to an empty title).
  void setShownName(std::size_t i, std::string name);

 private:
  std::vector<LibraryEntry> entries_;
};

// The shown name of a file: its title when not empty, else its file name.
std::string shownName(std::string_view title, std::string_view fileName);

// The library when no "PathToLibrary" is set: the user's writable library folder,
// dataDir + "/Library" (dataDir being the folder of the program's writable files). When
// dataDir is not the program folder and has no library folder yet, it is made and
// seeded with the files of the program folder's Library folder, once. "" when it cannot
// be made.
std::string userLibraryFolder(const std::string& programDir, const std::string& dataDir);

// Whether "PathToLibrary" names a folder (absent and empty name none).
bool isLibraryPathSet(const std::optional<std::string>& pathToLibrary);

// The folder the library is loaded from at start, or nullopt when none is loaded: with
// a settings key that opens, "PathToLibrary" when it is set and names an existing
// folder (nothing when it names none), `userLibrary` when it is not set; without one,
// `userLibrary` when it exists, else programDir + "/Library" when that exists, else
// programDir.
std::optional<std::string> startFolder(bool settingsKeyOpens,
                                       const std::optional<std::string>& pathToLibrary,
                                       const std::string& programDir, const std::string& userLibrary);
// The folder of a reload: "PathToLibrary" when it is set, else `userLibrary`.
std::string reloadFolder(const std::optional<std::string>& pathToLibrary, const std::string& userLibrary);

}  // namespace klq::library
