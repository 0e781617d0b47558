#pragma once
// A list of "Name=Value" lines as the reference database keeps them.
//
// A line's name is the text before its first '='; a line without '=' has no name and is
// never found. A lookup takes the first line, in the list's current order, whose name
// equals the key ignoring ASCII letter case (no trimming). An empty value reads like an
// absent key. Setting a key replaces the first matching line's value or appends a line;
// setting "" removes the first matching line. In sorted mode a set line goes to its
// sorted place instead.
//
// Lookups go through an index of first positions per folded name, so they cost a hash
// probe instead of a scan; the index gives exactly what a front-to-back scan would. It
// is built once when first needed after a change in the middle, and appends keep it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace klq::syntax {

class NameValueList {
 public:
  NameValueList() = default;
  explicit NameValueList(std::vector<std::string> lines);

  // Replaces the content; the list is in file-order mode afterwards.
  void assign(std::vector<std::string> lines);
  void clear();

  const std::vector<std::string>& lines() const { return lines_; }
  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  const std::string& line(size_t i) const { return lines_[i]; }

  // Value of the first line named `key` (ignoring case); "" when absent.
  std::string value(std::string_view key) const;
  // True when the key has a non-empty value.
  bool has(std::string_view key) const { return !value(key).empty(); }
  // Position of the first line named `key`, or -1.
  long indexOf(std::string_view key) const;

  // Replaces or adds; "" removes the first matching line (nothing when none).
  void set(std::string_view key, std::string_view value);
  // set() for a key whose position indexOf() gave, with no change to the list since:
  // checking a value and then setting it costs one lookup instead of two.
  void setAt(long index, std::string_view key, std::string_view value);
  // The value of line `index` from indexOf() ("" for -1).
  std::string_view valueAt(long index) const;

  // Sorts the lines stably by their case-folded bytes and switches to sorted mode.
  void sort();
  bool sorted() const { return sorted_; }
  // Back to file-order mode: the order stays, later sets append again.
  void setFileOrderMode() { sorted_ = false; }

  // The order used by sort(): whole lines compared byte by byte after folding ASCII
  // capitals; true when a sorts before b.
  static bool lessLine(std::string_view a, std::string_view b);
  // The name part of a line (before the first '='); false when the line has no '='.
  static bool nameOf(std::string_view line, std::string_view& name);

 private:
  void rebuildIndex() const;
  void indexAppended(size_t pos) const;
  // Puts line `pos` in the index unless its name is already there (an earlier line).
  void indexLine(size_t pos) const;
  void growIndex() const;

  std::vector<std::string> lines_;
  bool sorted_ = false;
  // Open addressing over folded names: each slot holds the name's hash and the first
  // position + 1 holding it (0: empty slot). No name is copied, so a large
  // configuration costs one small table instead of a string per line.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t pos1 = 0;
  };
  mutable std::vector<Slot> slots_;
  mutable size_t used_ = 0;
  mutable bool indexValid_ = false;
};

}  // namespace klq::syntax
