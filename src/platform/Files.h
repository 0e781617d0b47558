#pragma once
// File access shared by every feature: whole-file reads, atomic replacement, and
// path lookup that tolerates data authored on a case-insensitive file system.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klq {

// True when the file system reports anything at the path (file or folder).
bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);

// Size limits by kind of file: small configuration files (the settings file, language
// files, InsList.INI, Bookmarks.ini) and documents (scripts, database files, archives).
// The configuration limit leaves room for a settings value of some tens of MB.
inline constexpr std::uint64_t kConfigFileLimit = std::uint64_t(64) << 20;
inline constexpr std::uint64_t kDocumentFileLimit = std::uint64_t(2) << 30;
// Standard input read as a document.
inline constexpr std::uint64_t kStandardInputLimit = kDocumentFileLimit;

// Opens a file for reading only when it is a regular file: the open does not block (a
// FIFO would hang it) and the kind is checked on the opened descriptor. -1 with the
// reason in `error` otherwise ("is a folder", "is not a regular file", the system's).
int openRegularFile(const std::string& path, std::string* error = nullptr);

// Reads a whole regular file of at most `limit` bytes; nullopt with the reason in
// `error` when it cannot be opened or read, is not a regular file or is larger. The
// string gets room for `spare` more bytes (so that growing it in place needs no copy).
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr,
                                    std::uint64_t limit = kDocumentFileLimit, std::size_t spare = 0);

// Reads standard input to its end, at most `limit` bytes.
std::optional<std::string> readStandardInput(std::string* error = nullptr,
                                             std::uint64_t limit = kStandardInputLimit);

// The rule for every file the program writes:
//  - a symbolic link is written through: its final target is replaced, the link stays;
//  - a folder, FIFO, device or socket is never replaced (refused);
//  - a file the user may not write is refused and left as it is: one without any write
//    permission bit (refused even for root, who the bits would not stop), or one that
//    the system says this user may not write (owned by someone else);
//  - the new content goes to a temporary file in the same folder, flushed to disk and
//    renamed over the target, keeping its owner, group and mode: a crash or a full disk
//    never leaves a half-written file;
//  - a link that leads to itself or round in a loop is refused, and stays;
//  - the temporary file is named ".NAME.XXXXXX.klq-tmp" and locked while it is written;
//    each write removes those in its folder that no process holds any more (left by a
//    write that was killed);
//  - where the rename could not keep the file as it is (several hard links, an owner or
//    group that cannot be set, a folder without write permission), the file is written
//    in place under an exclusive lock on it (concurrent writers take turns, so the file
//    ends as one writer's whole output). The old content is first kept in a copy in
//    interruptedWritesDir() until the new one is written and synced: a write killed half
//    way is undone by recoverInterruptedWrites(), so the file is always whole, old or
//    new. A failed in-place write puts the old content back at once.
// On failure `error` says why (the system's text for system errors, so a full disk
// reads as strerror(ENOSPC)) and the target is unchanged.
bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// The same with content made while it is written, so that a large output need not be
// held whole: `produce` hands the bytes to the sink in pieces and returns true, or
// returns false (a sink that returned false, or its own reason in `why`) to abandon the
// write, which then leaves the target unchanged.
using ByteSink = std::function<bool(std::string_view piece)>;
using ByteProducer = std::function<bool(const ByteSink& sink, std::string* why)>;
bool writeFileAtomic(const std::string& path, const ByteProducer& produce, std::string* error = nullptr);

// Why the rule above refuses to write `path` ("" when it may be written). A missing
// file may be written when its folder exists.
std::string writeRefusal(const std::string& path);

// Where in-place writes keep the old content while they run:
// $XDG_STATE_HOME/klq-se/interrupted-writes (default ~/.local/state/klq-se/...).
std::string interruptedWritesDir();
// Puts back the old content of every in-place write whose process ended before it was
// done (a file that meanwhile holds the whole new content, or was replaced or removed,
// is left as it is) and removes the kept copies. Every write and every start calls it;
// returns how many files were put back.
int recoverInterruptedWrites();
// Test hook: called with a growing number at each step of an in-place write (a test
// kills the process there).
void setInPlaceWriteProbe(void (*probe)(int step));

// The final target of a chain of symbolic links (the path itself when it is no link);
// the target need not exist.
std::string linkTarget(const std::string& path);

// An exclusive advisory lock on "<file>.lock", held for the object's life, so that two
// running copies that re-read and rewrite the same file take turns.
class FileLock {
 public:
  explicit FileLock(const std::string& file);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// ---- the program's writable files ----
// The program keeps Scripts/, Bookmarks.ini and InsList.INI in its own folder. An
// installed program's folder is not writable: they then live in the user's data folder,
// $XDG_DATA_HOME/klq-se (default ~/.local/share/klq-se), seeded from the program
// folder's copies the first time.

// Whether new files can be made in the folder (a folder without any write permission
// bit counts as not writable, whoever the user is).
bool folderWritable(const std::string& dir);
// $XDG_DATA_HOME/klq-se, or ~/.local/share/klq-se when the variable is unset or relative.
std::string userDataDir();
// $XDG_STATE_HOME/klq-se, or ~/.local/state/klq-se likewise.
std::string userStateDir();
// Makes a folder and those above it (mode 0700 for the new ones when `privateMode`).
bool makeFolderTree(const std::string& dir, bool privateMode = false);
// The folder for the writable files: `programDir` when it is writable, else
// userDataDir(), made when missing and seeded with the program folder's Bookmarks.ini,
// InsList.INI and the files of its Scripts folder where the data folder has none.
std::string writableDataDir(const std::string& programDir);

// Problems with files that the program met on its own (a settings file that is damaged
// or cannot be read, a configuration file refused by the read rule), to be shown to the
// user. Each text is written once to standard error when noted and kept until taken.
void noteFileProblem(const std::string& text);
// The problems noted since the last call, each once, in the order noted.
std::vector<std::string> takeFileProblems();

// Turns every backslash into a slash (paths read from data files written on Windows).
std::string toSlashes(std::string path);

// Joins folder and name with one '/'.
std::string joinPath(const std::string& dir, const std::string& name);

// Returns `path` when it exists; otherwise walks it component by component and takes,
// for each component that does not exist with its exact letter case, the first folder
// entry that matches it ignoring ASCII case. Returns the input unchanged when no
// such entry exists.
std::string resolveCase(const std::string& path);

// The folder part of a path without a trailing slash ("" when it has none).
std::string dirName(const std::string& path);
// The part after the last slash.
std::string baseName(const std::string& path);

}  // namespace klq
