#pragma once
// The library-item branch of the script file commands: opening a *.KLQL file and the
// two save commands while a library item is in the editor. The library feature
// implements it; the script files find it among the features.
#include <QString>

namespace klq::ui {

class LibraryItemDocuments {
 public:
  virtual ~LibraryItemDocuments() = default;
  // Loads the library item at `path` into the editor; false leaves it to be opened as
  // a script.
  virtual bool openLibraryItem(const QString& path) = 0;
  // Saves the library item in the editor ("Save..." when `quick` is false); true when
  // it handled the save.
  virtual bool saveLibraryItem(bool quick) = 0;
  // Whether a library item in the editor has changes outside the script (its title or
  // description); they make the document changed as script edits do.
  virtual bool libraryItemChanged() const = 0;
};

}  // namespace klq::ui
