#pragma once
// The file converter's work on one script file: the header lines a save brings up to
// date ("AUTO_PoweredBy", "AUTO_ScriptDate"), the KLQ file form, and the write back over
// the file. The window and `klq convert` walk the files and report through RunSummary.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace klq {
class Registry;
}

namespace klq::converter {

// True when the maker's key exists (it is never created here) and "WritePoweredBy" is
// absent or true in it.
bool writePoweredBy(Registry& registry);

struct HeaderValues {
  // Asked once per file: true when the maker's key exists and "WritePoweredBy" is absent
  // or true there.
  std::function<bool()> writePoweredBy;
  std::string caption;  // the main window's caption, the "AUTO_PoweredBy" value (code page)
  std::string today;    // today's date in the short date format (code page)
};

// The values a run writes, as the editor's save writes them: `caption` (UTF-8) and today's
// short date in the code page of the settings, "WritePoweredBy" asked of `registry`.
HeaderValues headerValues(Registry& registry, std::string_view caption);

// Progress of one file's conversion: value out of maximum (text length + 4).
using FileProgress = std::function<void(std::size_t value, std::size_t maximum)>;

// Steps on a file's bytes: read as lines, header lines, KLQ file form.
std::string convertScript(std::string_view bytes, const HeaderValues& values,
                          const FileProgress& progress = {});

enum class FileStatus { Converted, Missing, Unreadable, Unwritable };

struct FileResult {
  std::string path;
  FileStatus status = FileStatus::Converted;
  std::string reason;  // the system's reason for a failure
};

// Writes bytes over a file; the default replaces it atomically (klq::writeFileAtomic).
using FileWriter =
    std::function<bool(const std::string& path, const std::string& bytes, std::string* error)>;

// Reads, converts and rewrites one file. A failure leaves the file as it was.
FileResult convertFile(const std::string& path, const HeaderValues& values,
                       const FileProgress& progress = {}, const FileWriter& writer = {});

// Text templates of the end-of-run message (language texts).
struct SummaryTexts {
  std::string done = "Done! %d files are converted.";  // "Message11"
  std::string skipped = "%d files were skipped:";       // "Skipped"
  std::string missing = "not found";
  std::string unreadable = "cannot be read";
  std::string unwritable = "cannot be written";
};

class RunSummary {
 public:
  void add(FileResult r) { results_.push_back(std::move(r)); }
  const std::vector<FileResult>& results() const { return results_; }
  int converted() const;
  int skipped() const;
  // "Done! N files are converted." with N the files written; when files were skipped,
  // a blank line, the skipped count and one line per skipped file with its reason.
  std::string message(const SummaryTexts& texts = {}) const;

 private:
  std::vector<FileResult> results_;
};

// The filter choices of the window: (label, masks).
struct FilterChoice {
  const char* label;
  const char* masks;  // ';'-separated
};
inline constexpr FilterChoice kFilters[] = {
    {"KLQ files (*.klq)", "*.klq"},
    {"Text files (*.txt)", "*.txt"},
    {"KLQ, Text files (*.klq, *.txt)", "*.txt;*.klq"},
};
// True when the name matches one of the ';'-separated masks ("*.klq"), ignoring case.
bool matchesMasks(std::string_view name, std::string_view masks);

}  // namespace klq::converter
