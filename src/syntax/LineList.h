#pragma once
// The lines of one or more list files, kept as views into the files' texts.
//
// A list file can hold a million lines, and a list is only read after the load, so the
// text of each file is kept whole and shared and the lines point into it: no line is
// copied. Copies of a list share the texts (they are never changed once added).
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace klq::syntax {

class LineList {
 public:
  using value_type = std::string_view;
  using const_iterator = std::vector<std::string_view>::const_iterator;
  using iterator = const_iterator;

  LineList() = default;
  // For fixed lists (tests, callers that build a list by hand).
  LineList(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view l : lines) {
      text.append(l);
      text += '\n';
    }
    appendText(std::move(text));
  }

  // Appends the lines of `text`, split as splitLines does.
  void appendText(std::string text) {
    if (text.empty()) return;
    auto shared = std::make_shared<const std::string>(std::move(text));
    const std::string_view all(*shared);
    // Room for lines of 16 bytes on average, so that a large list rarely grows the vector;
    // room that is never used costs no memory that is touched.
    lines_.reserve(lines_.size() + all.size() / 16 + 1);
    forEachLine(all, [this](std::string_view line) { lines_.push_back(line); });
    texts_.push_back(std::move(shared));
  }
  void clear() {
    lines_.clear();
    texts_.clear();
  }

  size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  std::string_view operator[](size_t i) const { return lines_[i]; }
  const_iterator begin() const { return lines_.begin(); }
  const_iterator end() const { return lines_.end(); }
  std::vector<std::string> toStrings() const { return {lines_.begin(), lines_.end()}; }

  friend bool operator==(const LineList& a, const LineList& b) { return a.lines_ == b.lines_; }
  friend bool operator==(const LineList& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i)
      if (a.lines_[i] != b[i]) return false;
    return true;
  }

 private:
  std::vector<std::string_view> lines_;
  std::vector<std::shared_ptr<const std::string>> texts_;
};

}  // namespace klq::syntax
