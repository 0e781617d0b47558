#pragma once
// LoadSyntax and FillSyntaxList: read the reference database under ProgramDir/SYNTAX,
// fill a ReferenceDatabase, and report to the windows through a LoadSink.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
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

// Which parts of the database a load keeps. A part that is not kept is still read and
// counted, so that the log, the counts and every value the load stores stay the same;
// only its lines are not held. A command that answers from the configuration alone
// needs no descriptions, links or list lines.
struct LoadParts {
  bool descriptions = true;  // DescriptionLines
  bool links = true;         // LinkLines
  bool listLines = true;     // the lists' lines (their counts are always known)
  // False: descriptions and links that are not kept are not even read; the log then
  // counts 0 lines for them (for a caller that shows no log).
  bool countUnkept = true;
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
  void setParts(LoadParts parts) { parts_ = parts; }

  // Reads a database text file (letter case of the path tolerated) up to its first NUL
  // byte, which ends the text: nothing after it is read. nullopt, with the reason in
  // `error`, when it is not a regular file that can be read, or its text is larger
  // than the document limit.
  static std::optional<std::string> readText(const std::string& path, std::string* error = nullptr);
  // The number of lines of that text (lines end at CR LF, LF or CR), read in blocks
  // without keeping it; -1 when the file cannot be read.
  static long long countLines(const std::string& path, std::string* error = nullptr);

 private:
  void warn(const std::string& rest);
  std::string configError_;
  void error(const std::string& rest);

  ReferenceDatabase& db_;
  std::string programDir_;
  LoadSink& sink_;
  LoaderTexts texts_;
  LoadParts parts_;
  // During one load: the list files read, or found missing, so that the many option
  // lists that may name one file read it once. Cleared by every load; a later load or a
  // single list fill reads again.
  bool loading_ = false;
  std::unordered_set<std::string> missing_;
  std::unordered_map<std::string, std::shared_ptr<const IndexedText>> read_;
  std::unordered_map<std::string, long long> counted_;
};

}  // namespace klq::syntax
