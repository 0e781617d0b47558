/*
 * Loads KLQ.CFG and the files it names into the reference database, reporting progress, log lines
 * and lists to a sink on the way. loadSyntax runs numbered steps in a fixed order: the
 * configuration comes first because its values name the other files, sorting follows the steps
 * that read in file order, and the format menu is built near the end from the pages that have
 * lines. fillSyntaxList loads one panel list; during a load it shares caches of texts, counts and
 * missing paths, which are dropped when the load ends. Files pass through one block reader and are
 * either kept or merely counted.
 */
#include "syntax/SyntaxLoader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Files.h"
#include "platform/Text.h"
#include "settings/InterfaceTexts.h"

namespace klq::syntax {
namespace {

// A flag count beyond this cannot be shown or used and would only exhaust memory, so
// it is handled like a count that is not a number.
constexpr int kMaxFlags = 100000;

// This table and the next are indexed by the Kind value, so their order must follow Trigger,
// Receiver, Instruction.
const char* const kKindFlagsStatus[kKindCount] = {"Triggers flags... ", "Receivers flags... ",
                                                  "Instructions flags... "};
const char* const kKindFlagsLog[kKindCount] = {" >> Loading triggers flags...",
                                               " >> Loading receivers flags...",
                                               " >> Loading instructions flags..."};

}  // namespace

SyntaxLoader::SyntaxLoader(ReferenceDatabase& db, std::string programDir, LoadSink& sink,
                           LoaderTexts texts)
    : db_(db), programDir_(std::move(programDir)), sink_(sink), texts_(std::move(texts)) {}

std::string SyntaxLoader::syntaxPath(const std::string& name) const {
  return programDir_ + "/SYNTAX/" + toSlashes(name);
}

namespace {

constexpr std::size_t kBlock = std::size_t(1) << 20;

// Reads the regular file at `path` in blocks, handing each to `each` up to the first NUL
// byte (exclusive); `size` gets the size the file says it has. False with the
// reason in `error` when the file cannot be opened or read, or its text is larger than
// the document limit.
template <class Fn>
bool readUpToNul(const std::string& path, std::string* error, Fn&& each, std::uint64_t* size = nullptr) {
  // Pieces are handed on before the rest of the file has been read, so a caller must drop what it
  // gathered when this returns false, as readText and countLines do.
  std::string why;
  const int fd = openRegularFile(resolveCase(path), &why);
  if (fd < 0) {
    if (error) *error = why;
    return false;
  }
  struct stat st {};
  // The size is a hint for reserving room, with 0 for unknown; the loop below reads to the end
  // whatever it says.
  if (size) *size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  // A file of zero bytes costs one block, however large it says it is.
  std::string block(kBlock, '\0');
  std::uint64_t total = 0;
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0) {
      // A signal can interrupt the read before any byte arrives; that is no failure, so try again.
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    std::string_view piece(block.data(), static_cast<std::size_t>(n));
    const std::size_t nul = piece.find('\0');
    const bool last = nul != std::string_view::npos;
    if (last) piece = piece.substr(0, nul);
    total += piece.size();
    // Checked before the piece is handed on, so a caller is never given more than the limit. A
    // text of exactly the limit passes, and bytes from the NUL on do not count.
    if (total > kDocumentFileLimit) {
      why = "is larger than " + std::to_string(kDocumentFileLimit >> 20) + " MB";
      ok = false;
      break;
    }
    each(piece);
    if (last) break;
  }
  ::close(fd);
  // `error` stays untouched on success. loadSyntax relies on that, since it takes an empty
  // configError_ as the sign of a good load.
  if (!ok && error) *error = why;
  return ok;
}

}  // namespace

std::optional<std::string> SyntaxLoader::readText(const std::string& path, std::string* error) {
  // Only regular files (a name that leads to a device or a pipe would read forever or
  // block the load), within the document limit.
  std::string text;
  std::uint64_t size = 0;
  bool first = true;
  if (!readUpToNul(path, error, [&](std::string_view piece) {
        // Room for the whole file once its first block held no NUL byte, so that the text
        // is never copied while it grows (room not filled is never touched).
        if (first && piece.size() == kBlock && size > piece.size())
          text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, kDocumentFileLimit)));
        first = false;
        text.append(piece);
      }, &size))
    return std::nullopt;
  return text;
}

// Counts lines without keeping the text. A CR, a LF or a CR LF pair ends one line, and text after
// the last break is a line too: "a\r\nb" counts 1 at the CR, skips the LF and adds 1 for the open
// "b", giving 2. Both flags live outside the callback because a line or a CR LF pair may span two
// blocks. A result of -1 means the file could not be read, unlike 0 for an empty one.
long long SyntaxLoader::countLines(const std::string& path, std::string* error) {
  long long count = 0;
  bool afterCr = false, open = false;
  if (!readUpToNul(path, error, [&](std::string_view piece) {
        const char* p = piece.data();
        const char* const end = p + piece.size();
        while (p < end) {
          const char* q = findLineBreak(p, end);
          if (q > p) {
            open = true;
            afterCr = false;
          }
          // No break in the rest of this block: `open` stays set, for the next block to close or
          // the return to count.
          if (q == end) break;
          // A LF right after a CR (perhaps at the end of the block before) ends no line.
          if (!(*q == '\n' && afterCr && q == p)) ++count;
          afterCr = *q == '\r';
          open = false;
          p = q + 1;
        }
      }))
    return -1;
  return count + (open ? 1 : 0);
}

// `rest` has to begin with the closing bracket, as in ")>> ...": the third warning reads " WARNING
// (3)>> ...". The count goes up first, so numbering starts at 1 after a reset.
void SyntaxLoader::warn(const std::string& rest) {
  ++db_.warningCount;
  sink_.logLine(" WARNING (" + std::to_string(db_.warningCount) + rest);
}

// Errors are numbered apart from warnings and take the same form of `rest`.
void SyntaxLoader::error(const std::string& rest) {
  ++db_.errorCount;
  sink_.logLine(" ERROR (" + std::to_string(db_.errorCount) + rest);
}

// Fills one list from the file named by the value of prefix + "_HintList" and returns how many
// lines this call found, 0 when the name is empty or the file cannot be read. With `clear` false
// the new lines follow those already there. `verbose` governs the warning and error counts as well
// as the log, because warn() and error() raise them.
int SyntaxLoader::fillSyntaxList(const std::string& prefix, ListId list, bool clear, bool verbose) {
  LineList& lines = db_.lists[static_cast<size_t>(list)];
  if (clear) lines.clear();
  sink_.status(prefix + "... ");
  sink_.processEvents();

  std::string key;
  // Gives both keys a digits-only value, "0" when theirs is absent or malformed. setAt may reuse
  // `at` because nothing changes the list between the two calls.
  for (const char* suffix : {"_1stItemForCommonOptions", "_1stItemForFlags"}) {
    key.assign(prefix).append(suffix);
    const long at = db_.syntaxValues.indexOf(key);
    if (!isDigitsOnly(db_.syntaxValues.valueAt(at))) db_.syntaxValues.setAt(at, key, "0");
  }

  std::string h = db_.value(prefix + "_HintList");
  if (verbose) {
    if (h.empty())
      warn(")>> Parameter <" + prefix + "_HintList> is empty.");
    else
      sink_.logLine(" >> Parameter <" + prefix + "_HintList> = \"" + h + "\".");
  }

  long long result = 0;
  bool found = false;
  const std::string path = h.empty() ? std::string() : syntaxPath(h);
  // An absent name would point at the SYNTAX folder itself, which is no list file.
  if (!h.empty() && !(loading_ && missing_.count(path))) {
    if (loading_ && !parts_.listLines) {
      // Only the count is wanted: the file is read through once per load.
      auto it = counted_.find(path);
      // A failed count is cached too, as -1, and `found` then turns it into the missing-file case.
      if (it == counted_.end()) it = counted_.emplace(path, countLines(path)).first;
      result = it->second;
      found = result >= 0;
    } else {
      std::shared_ptr<const IndexedText> text;
      if (auto it = read_.find(path); it != read_.end()) {
        text = it->second;
      } else if (std::optional<std::string> bytes = readText(path)) {
        text = std::make_shared<const IndexedText>(std::move(*bytes));
        // Kept until the load ends, so that lists naming the same file share one text. Outside a
        // load nothing is cached and each call reads the file afresh.
        if (loading_) read_.emplace(path, text);
      }
      if ((found = text != nullptr)) {
        // Counted before the next line, which moves the pointer away.
        result = static_cast<long long>(text->lineCount());
        lines.appendShared(std::move(text));
      }
    }
  }
  if (found) {
    if (verbose)
      sink_.logLine(" OK >> " + std::to_string(result) + " lines loaded in <" + listName(list) + ">.");
  } else if (!h.empty()) {
    // A failed count left -1 here, which would wrap around in the unsigned sum for `shown`.
    // Remembering the path spares further disk reads in this load, while each later verbose call
    // that names it still logs its own error.
    result = 0;
    if (loading_) missing_.insert(path);
    if (verbose) error(")>> File \"" + path + "\" not found.");
  }
  // Lines that are only counted are not in the list.
  const bool counted = loading_ && !parts_.listLines;
  // The caption shows the whole list and the return value just this call: 3 lines added to 5 kept
  // ones show 8 and return 3.
  const std::size_t shown = lines.size() + (counted ? static_cast<std::size_t>(result) : 0);
  sink_.listLoaded(list, lines);
  sink_.listCount(list, texts_.countLabel + " " + std::to_string(shown));
  return static_cast<int>(result);
}

// Returns true when KLQ.CFG could be read, even if warnings or missing list files were logged on
// the way. `fast` skips links, flags, item lists and formats; `sort` orders the values and links
// once everything is loaded.
bool SyntaxLoader::loadSyntax(bool sort, bool fast) {
  loading_ = true;
  missing_.clear();
  read_.clear();
  counted_.clear();
  // Cleaning up in a destructor ends the loading state on every way out, an exception included, so
  // a later fillSyntaxList call does not meet stale caches.
  struct EndOfLoad {
    SyntaxLoader& loader;
    ~EndOfLoad() {
      loader.loading_ = false;
      loader.missing_.clear();
      loader.read_.clear();
      loader.counted_.clear();
    }
  } endOfLoad{*this};
  ReferenceDatabase& db = db_;
  configError_.clear();
  // A file that is kept goes to `keep` (which returns its line count); one that is not is
  // only counted. 0 when it cannot be read.
  auto readPart = [this](const std::string& path, bool wanted, const auto& keep) -> long long {
    // An unkept file is read just for its count, and only if countUnkept asks for it; max() turns
    // the -1 of a failed count into 0.
    if (!wanted) return parts_.countUnkept ? std::max(countLines(path), 0LL) : 0;
    std::optional<std::string> text = readText(path);
    return text ? keep(std::move(*text)) : 0;
  };
  // 1. Reset.
  db.warningCount = 0;
  db.errorCount = 0;
  // Ends sorted mode but keeps the old values, so that step 14 appends the defaults it sets even
  // if KLQ.CFG cannot be read.
  db.syntaxValues.setFileOrderMode();
  db.descriptionLines.clear();
  db.linkLines.clear();
  for (auto& f : db.flagLines) f.clear();
  sink_.picturesCleared();

  sink_.section(" Loading:");
  sink_.status("KLQ.CFG file... ");

  int items[kKindCount] = {0, 0, 0};
  int formatsLoaded = 0;
  long formatLines = 0;
  const std::string cfgPath = programDir_ + "/SYNTAX/KLQ.CFG";
  std::optional<std::string> cfg = readText(cfgPath, &configError_);

  if (!cfg) {
    // The return value is configError_.empty(), so a failure has to leave some text here.
    if (configError_.empty()) configError_ = "cannot be read";
    // The previous SyntaxValues and lists stay; only steps 14 and 15 run.
    ++db.errorCount;
    sink_.logLine(" GLOBAL ERROR >> File \"" + cfgPath + "\" not found.");
    sink_.errorBox(klq::formatTemplate(texts_.fileNotFound, {cfgPath}) + "\n" + texts_.restart);
  } else {
    // 4. The configuration.
    sink_.logLine(" >> KLQ syntax loading...");
    db.syntaxValues.assign(splitLines(*cfg));
    // The raw text is no longer needed once split; it is released before the other files are read.
    cfg.reset();
    // Taken before step 6 puts "Unknown" in place of missing values, so an absent key stays ""
    // here and the HTML index leaves it out.
    db.aboutVersion = db.value("Version");
    db.aboutDate = db.value("DateOfRelease");
    db.aboutLanguage = db.value("Language");
    sink_.databaseInfo(db.aboutVersion, db.aboutDate, db.aboutLanguage);
    sink_.logLine(" OK >> " + std::to_string(db.syntaxValues.size()) + " lines loaded in <KLQ>.");

    // 5. Modes.
    sink_.logLine(fast ? " >> Settings: Fast mode." : " >> Settings: Full mode.");
    sink_.logLine(sort ? " >> Settings: Sort mode on." : " >> Settings: Sort mode off.");

    // 6. Information keys.
    sink_.status("Information... ");
    struct Info {
      const char* key;
      const char* log;
      const char* suffix;
    };
    static const Info infos[] = {{"Version", " >> KLQ Version: ", ""},
                                 {"Language", " >> KLQ Language: ", ""},
                                 {"DateOfRelease", " >> Date of KLQ.CFG release: ", ""},
                                 {"Comment", " >> KLQ comment: \"", "\""}};
    for (const Info& info : infos) {
      std::string v = db.value(info.key);
      if (!v.empty()) {
        sink_.logLine(info.log + v + info.suffix);
        continue;
      }
      std::string rest = std::string(")>> \"") + info.key + "\" parameter not found!";
      if (std::strcmp(info.key, "Language") == 0) {
        // This one line has always been written without the leading blank.
        ++db.warningCount;
        sink_.logLine("WARNING (" + std::to_string(db.warningCount) + rest);
      } else {
        warn(rest);
      }
      db.setValue(info.key, "Unknown");
    }

    // 7. Begin word.
    sink_.status("\"BegWord\" parameter... ");
    // BegWord holds a key, not the word itself: with "BegWord=Instruction0" the begin word is the
    // value of Instruction0. There are two fallbacks, one for a missing key name and one for an
    // empty value behind it.
    std::string k = db.value("BegWord");
    if (k.empty()) {
      warn(")>> \"BegWord\" parameter is empty. Was use defoult value=\"Instruction0\".");
      db.setValue("BegWord", "Instruction0");
      k = "Instruction0";
    }
    db.beginWord = db.value(k);
    if (db.beginWord.empty()) {
      warn(")>> \"" + k +
           "\" parameter is empty. Was use defoult value for beginning of KLQ-script = \"XJQE\".");
      db.beginWord = kDefaultBeginWord;
    }

    // 8. Descriptions.
    sink_.status("KLQ descriptions... ");
    std::string d = db.value("Descriptions");
    long long descriptions = 0;
    sink_.logLine(" >> Parameter <Descriptions> = \"" + d + "\".");
    if (!d.empty()) {
      descriptions = readPart(syntaxPath(d), parts_.descriptions, [&](std::string text) {
        db.descriptionLines.appendText(std::move(text));
        return static_cast<long long>(db.descriptionLines.size());
      });
      sink_.logLine(" OK >> " + std::to_string(descriptions) + " lines loaded in <KLQDescriptions>.");
    }
    if (descriptions == 0)
      warn(")>> \"Descriptions\" parameter is empty. File \"" + syntaxPath(d) +
           "\" is empty or not found.");

    // 9. Fast insert list.
    sink_.status("\"InsertList\" parameters... ");
    sink_.insertListChanged();

    // Fast mode leaves the panel lists and formatPageVisible as they were, while links and flags
    // stay empty from the reset. Step 14 then builds the menu from those earlier pages, and the
    // summary shows 0 items and formats.
    if (fast) {
      sink_.beep();
    } else {
      // 11.1 Links.
      sink_.logLine(" ==========");
      sink_.status("KLQ links... ");
      std::string l = db.value("Links");
      sink_.logLine(" >> Parameter <Links> = \"" + l + "\".");
      long long links = 0;
      if (!l.empty()) {
        links = readPart(syntaxPath(l), parts_.links, [&](std::string text) {
          db.linkLines.assign(splitLines(text));
          return static_cast<long long>(db.linkLines.size());
        });
        sink_.logLine(" OK >> " + std::to_string(links) + " lines loaded in <KLQLinks>.");
      }
      if (links == 0)
        warn(")>> \"Images\" parameter is empty. File \"" + syntaxPath(l) +
             "\" is empty or not found.");

      // 11.2 Flags.
      for (int kind = 0; kind < kKindCount; ++kind) {
        const std::string word = kindWord(static_cast<Kind>(kind));
        sink_.status(kKindFlagsStatus[kind]);
        sink_.logLine(kKindFlagsLog[kind]);
        const std::string key = word + "_NumFlags";
        std::string v = db.value(key);
        int n = 0;
        // Text that is no number, a leading "+" and a count above kMaxFlags share one fallback:
        // "+5" logs a warning and gives 1000 flags, while "0" gives none and no warning.
        if (!parseInt32(v, n) || (!v.empty() && v[0] == '+') || n > kMaxFlags) {
          warn(")>> Parameter \"" + key + "\": \"" + v + "\" found, but digit expected (line #" +
               std::to_string(db.syntaxValues.indexOf(key)) + "). Was use defoult value=\"1000\".");
          n = 1000;
        }
        auto& flags = db.flagLines[static_cast<size_t>(kind)];
        // Cast to size_t, a negative count would ask for a huge block; the loop below simply does
        // nothing for it.
        if (n > 0) flags.reserve(static_cast<size_t>(n));
        for (int j = 1; j <= n; ++j) flags.push_back("  Flag " + std::to_string(j));
        sink_.logLine(" OK >> " + std::to_string(n) + " lines loaded.");
      }

      // 11.3 Item lists and their options.
      for (int kind = 0; kind < kKindCount; ++kind) {
        const Kind kd = static_cast<Kind>(kind);
        const std::string word = kindWord(kd);
        // Items come before options because their count tells how many option lists to try: 3
        // triggers lead to Trigger0_Option, Trigger1_Option and Trigger2_Option.
        items[kind] = fillSyntaxList(word, itemList(kd), true, true);
        sink_.listTitle(itemList(kd), db.value(word + "_Caption"));

        const std::string optKey = word + "_IsOptions";
        std::string ov = db.value(optKey);
        std::string up = upperAscii(ov);
        bool on = false;
        if (up == "YES") {
          on = true;
        } else if (!ov.empty() && up != "NO") {
          warn(")>> Parameter \"" + optKey + "\": \"" + ov +
               "\" found, but \"YES\" or \"NO\" expected (line #" +
               std::to_string(db.syntaxValues.indexOf(optKey)) + "). Was use defoult value=\"NO\".");
          db.setValue(optKey, "NO");
        }
        sink_.kindOptions(kd, on);
        if (on) {
          const int count = items[kind];
          // Each pass clears the same options list, so the common options, loaded last, are what
          // remains in it. The earlier passes still set default start numbers, log missing files
          // and report each list to the sink.
          for (int n = 0; n < count; ++n)
            fillSyntaxList(word + std::to_string(n) + "_Option", optionsList(kd), true, true);
          fillSyntaxList(word + "_CommonOption", optionsList(kd), true, true);
          std::string caption = db.value(word + "_CommonOption_Caption");
          if (caption.empty()) caption = db.value(word + "_Option_Caption");
          sink_.listTitle(optionsList(kd), caption);
        }
      }

      // 11.4 Formats.
      for (int f = 1; f <= kFormatCount; ++f) {
        const std::string prefix = "Format" + std::to_string(f);
        int n = fillSyntaxList(prefix, formatList(f), true, true);
        // Follows the returned count, not the list's size, so a format counts as visible even when
        // its lines were counted without being kept.
        db.formatPageVisible[static_cast<size_t>(f - 1)] = n > 0;
        if (n > 0) {
          ++formatsLoaded;
          formatLines += n;
          sink_.listTitle(formatList(f), db.value(prefix + "_Caption"));
        } else {
          sink_.formatLoaded(f, false, "");
        }
      }
    }

    // 13. Sorting.
    if (sort) {
      sink_.logLine(" >> KLQ syntax sorting...");
      sink_.section(" Operation:");
      sink_.status("KLQ syntax sorting... ");
      sink_.processEvents();
      // A lookup takes the first line of a name, so sorting can change its answer: with "A=2"
      // before "A=1" in the file, the steps above read 2 and a lookup after the sort reads 1.
      // Defaults set from here on go to their sorted place.
      db.syntaxValues.sort();
      db.linkLines.sort();
      sink_.logLine(" OK >> Sorting done.");
    }
  }

  // 14. Format pages and the format menu.
  db.formatMenu.clear();
  sink_.formatsCleared();
  for (int p = 0; p < kFormatCount; ++p) {
    // Goes by the stored flags, not this load's counts, so a fast or failed load still lists the
    // formats known from before.
    if (!db.formatPageVisible[static_cast<size_t>(p)]) continue;
    const int f = p + 1;
    const std::string nameKey = "Format" + std::to_string(f) + "_Name";
    std::string name = db.value(nameKey);
    std::string caption = db.value("Format" + std::to_string(f) + "_Caption");
    if (name.empty()) {
      warn(")>> Parameter \"" + nameKey + "\" not found. Was use defoult value=\"" + nameKey + "\".");
      // The key's own name is stored as its value, while the menu shows the bare number: a
      // nameless format 7 appears as "[7]".
      db.setValue(nameKey, nameKey);
      name = std::to_string(f);
    }
    sink_.formatLoaded(f, true, "[" + name + "]");
    // Pages count from 0 and formats from 1: format 7 with the name "A" and the caption "Sums"
    // gives "[A] -  {Sums}" on page 6.
    FormatMenuItem item{"[" + name + "] - " + " {" + caption + "}", p};
    db.formatMenu.push_back(item);
    sink_.formatListed(item);
  }

  // 15. Summary.
  sink_.logLine(" >> DONE");
  sink_.logLine(" ==========");
  sink_.logLine(" Triggers: " + std::to_string(items[0]) + ";");
  sink_.logLine(" Receivers: " + std::to_string(items[1]) + ";");
  sink_.logLine(" Instructions: " + std::to_string(items[2]) + ";");
  sink_.logLine(" Formats: " + std::to_string(formatsLoaded) + " (Total: " +
                std::to_string(formatLines) + ").");
  sink_.logLine(" Errors: " + std::to_string(db.errorCount) +
                ", Warnings: " + std::to_string(db.warningCount));
  return configError_.empty();
}

}  // namespace klq::syntax
