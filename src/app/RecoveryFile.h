#pragma once
// Recovery copies: the unsaved text of a document kept in the user's state folder
// ($XDG_STATE_HOME/klq-se/recovery), so that a program ended by a signal, a crash or a
// kill loses at most the typing since the copy was last refreshed.
//
// Each running program has at most one copy, "<id>.klq-recovery", and holds a lock on
// "<id>.lock" for its whole life; a copy whose lock nobody holds is left over from a
// program that ended without a clean close, and is offered at the next start.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klq::app {

struct RecoveryRecord {
  std::string path;          // the document's file, "" for an untitled script
  bool libraryItem = false;  // the script of a library item
  std::string text;          // the editor's text in the code page (lines joined by CR LF)
};

std::string recoveryBytes(const RecoveryRecord& record);
std::optional<RecoveryRecord> parseRecovery(std::string_view bytes);

std::string recoveryDir();

// This program's copy. Nothing is made on disk until the first write.
class RecoverySlot {
 public:
  RecoverySlot() = default;
  ~RecoverySlot();  // releases the lock; the copy stays unless removed
  RecoverySlot(const RecoverySlot&) = delete;
  RecoverySlot& operator=(const RecoverySlot&) = delete;

  // Writes (replaces) the copy; false with the reason when it cannot be written.
  bool write(const RecoveryRecord& record, std::string* error = nullptr);
  // Removes the copy and its lock file.
  void remove();
  bool exists() const;
  const std::string& file() const { return copy_; }

 private:
  int lockFd_ = -1;
  std::string copy_, lock_;
};

// A copy left over by a program that no longer runs, locked for this one while it lives
// (so that two programs starting at once do not both offer it).
class LeftoverCopy {
 public:
  explicit LeftoverCopy(std::string copy, int lockFd, std::string lock)
      : copy_(std::move(copy)), lock_(std::move(lock)), lockFd_(lockFd) {}
  LeftoverCopy(LeftoverCopy&& other) noexcept;
  LeftoverCopy& operator=(LeftoverCopy&&) = delete;
  ~LeftoverCopy();
  const std::string& file() const { return copy_; }
  std::optional<RecoveryRecord> read(std::string* error = nullptr) const;
  // Removes the copy and its lock file (restored or discarded).
  void remove();

 private:
  std::string copy_, lock_;
  int lockFd_ = -1;
};

// The copies that no running program holds, oldest first.
std::vector<LeftoverCopy> leftoverCopies();

}  // namespace klq::app
