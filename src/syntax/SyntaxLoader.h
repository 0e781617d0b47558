#pragma once
// LoadSyntax and FillSyntaxList: read the reference database under ProgramDir/SYNTAX,
// fill a ReferenceDatabase, and report to the windows through a LoadSink.
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "syntax/ReferenceDatabase.h"

namespace klq::syntax {

// What the loader found, reported as it goes. Every call has an empty default, so a
// listener implements only what it uses. The loader never reads settings or language
// files itself.
class LoadSink {
 public:
  virtual ~LoadSink() = default;
  // One line of the load's log.
  virtual void logLine(const std::string& line) {}
  // The load's current section and step; reported at every change, whether start-up is
  // running or not (the listener decides whether they matter). A window lets pending
  // events run after each.
  virtual void section(const std::string& text) {}
  virtual void status(const std::string& text) {}
  // Let pending window events run.
  virtual void processEvents() {}
  // Step 1 of a load: the pictures, format links and picture entries taken from the
  // previous database no longer apply.
  virtual void picturesCleared() {}
  // The configuration's "Version", "DateOfRelease" and "Language" values.
  virtual void databaseInfo(const std::string& version, const std::string& date,
                            const std::string& language) {}
  // A list's full new content, then its count text ("Count: n").
  virtual void listLoaded(ListId list, const LineList& lines) {}
  virtual void listCount(ListId list, const std::string& text) {}
  // A list's title (its "_Caption" value).
  virtual void listTitle(ListId list, const std::string& text) {}
  // Whether a kind has options lists ("_IsOptions" is "YES").
  virtual void kindOptions(Kind kind, bool present) {}
  // Format f (1..40) has lines, with its title "[name]", or has none (title "").
  virtual void formatLoaded(int f, bool present, const std::string& title) {}
  // The list of loaded formats starts again; formatListed follows for each format with
  // lines, in page order.
  virtual void formatsCleared() {}
  virtual void formatListed(const FormatMenuItem& item) {}
  // An error that needs the user's attention before the load goes on.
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
  // The same file's text (up to a NUL byte), unsplit; nullopt when it cannot be read.
  static std::optional<std::string> readText(const std::string& path, std::string* error = nullptr);

 private:
  void warn(const std::string& rest);
  std::string configError_;
  void error(const std::string& rest);

  ReferenceDatabase& db_;
  std::string programDir_;
  LoadSink& sink_;
  LoaderTexts texts_;
  // During one load: list files found missing, so that the many option lists that may
  // name one missing file do not each search its folder again. Cleared by every load;
  // a later load or a single list fill looks again.
  bool loading_ = false;
  std::unordered_set<std::string> missing_;
};

}  // namespace klq::syntax
