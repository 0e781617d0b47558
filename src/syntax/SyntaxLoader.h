#pragma once
// LoadSyntax and FillSyntaxList: read the reference database under ProgramDir/SYNTAX,
// fill a ReferenceDatabase, and report to the windows through a LoadSink.
#include <string>
#include <vector>

#include "syntax/ReferenceDatabase.h"

namespace klq::syntax {

// What the loader shows. Every call has an empty default, so a window implements only
// what it displays. The loader never reads settings or language files itself.
class LoadSink {
 public:
  virtual ~LoadSink() = default;
  // One line appended to the comment panel's log.
  virtual void logLine(const std::string& line) {}
  // Start-up window section and status lines; called at every status change, whether
  // start-up is running or not (the window decides whether to show them). A window
  // lets pending events run after each.
  virtual void section(const std::string& text) {}
  virtual void status(const std::string& text) {}
  // Let pending window events run.
  virtual void processEvents() {}
  // Step 1 of a load: reset the picture area (image buttons, image box, format-links
  // menu, picture entries).
  virtual void resetPictureArea() {}
  // About window rows 2, 3, 4 (version, date of release, language).
  virtual void aboutRows(const std::string& version, const std::string& date,
                         const std::string& language) {}
  // A list's lines changed (the full new content) and its heading count text.
  virtual void listChanged(ListId list, const std::vector<std::string>& lines) {}
  virtual void headingText(ListId list, const std::string& text) {}
  // A list's centred caption label.
  virtual void captionText(ListId list, const std::string& text) {}
  // Options half (and splitter) of a kind's page shown or hidden.
  virtual void optionsVisible(Kind kind, bool visible) {}
  // Format page f (1..40) shown with its tab text, or hidden (tab text "").
  virtual void formatPage(int f, bool visible, const std::string& tabText) {}
  virtual void clearFormatMenu() {}
  virtual void addFormatMenuItem(const FormatMenuItem& item) {}
  // An error message box (title: the main window caption; error icon).
  virtual void errorBox(const std::string& text) {}
  // The system's default beep (fast load).
  virtual void beep() {}
  // The values of the fast insert list were (re)read: its owner rebuilds it.
  virtual void insertListChanged() {}
};

// Texts that come from the interface language; members default to the English texts.
struct LoaderTexts {
  std::string fileNotFound = "File \"%s\" not found!";        // message template 2
  std::string restart = "Please, restart KLQ Script Editor.";  // message template 3
  std::string countLabel = "Count:";                            // text slot "Text1"
};

class SyntaxLoader {
 public:
  // `programDir` without a trailing '/'.
  SyntaxLoader(ReferenceDatabase& db, std::string programDir, LoadSink& sink,
               LoaderTexts texts = {});

  // LoadSyntax(sort, fast). Afterwards db.warningCount / db.errorCount tell the result.
  // False when the configuration file could not be read (configError() says why).
  bool loadSyntax(bool sort, bool fast);
  // Why the last load could not read the configuration file ("" when it could).
  const std::string& configError() const { return configError_; }

  // FillSyntaxList(prefix, list, heading, clear, verbose): returns the number of lines
  // read from the list file (0 when none was read).
  int fillSyntaxList(const std::string& prefix, ListId list, bool clear, bool verbose);

  // ProgramDir + "/SYNTAX/" + name with '\' turned into '/'.
  std::string syntaxPath(const std::string& name) const;
  const std::string& programDir() const { return programDir_; }
  void setTexts(LoaderTexts texts) { texts_ = std::move(texts); }

  // Reads a database text file (letter case of the path tolerated): false, with the
  // reason in `error`, when it is not a regular file that can be read. Lines end at CR LF,
  // LF or CR; a NUL byte ends the text.
  static bool readLines(const std::string& path, std::vector<std::string>& lines,
                        std::string* error = nullptr);

 private:
  void warn(const std::string& rest);
  std::string configError_;
  void error(const std::string& rest);

  ReferenceDatabase& db_;
  std::string programDir_;
  LoadSink& sink_;
  LoaderTexts texts_;
};

}  // namespace klq::syntax
