#pragma once
// The lines of one or more list files, found in the files' texts.
//
// A list file can hold a hundred million lines. The text of each file is kept whole and
// shared, and a line is found through a sparse index of line starts (one mark every 32
// lines or 1 KB of text, whichever comes first): the index costs at most a quarter of
// the text, and finding a line reads at most 1 KB besides the line itself. No line is
// copied. Copies of a list share the texts (they are never changed once added), so one
// file shown by many lists is held once.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace klq::syntax {

// One file's text and the index of its lines, split as splitLines does. At most 4 GB.
class IndexedText {
 public:
  explicit IndexedText(std::string text);
  std::size_t lineCount() const { return count_; }
  std::string_view line(std::size_t i) const;
  // The line that starts at `offset` (a line's start); `next` gets the next line's start.
  std::string_view lineAt(std::size_t offset, std::size_t& next) const;
  std::size_t textSize() const { return text_.size(); }

 private:
  struct Mark {
    std::uint32_t line, offset;
  };
  std::string text_;
  std::size_t count_ = 0;
  std::vector<Mark> marks_;
};

class LineList {
 public:
  using value_type = std::string_view;

  // Walks the lines in order, each found from the end of the one before.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string_view*;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const { return line_; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& o) const { return part_ == o.part_ && index_ == o.index_; }

   private:
    friend class LineList;
    const_iterator(const LineList* list, std::size_t part);
    void load();
    const LineList* list_ = nullptr;
    std::size_t part_ = 0, index_ = 0, offset_ = 0, next_ = 0;
    std::string_view line_;
  };
  using iterator = const_iterator;

  LineList() = default;
  // For fixed lists (tests, callers that build a list by hand).
  LineList(std::initializer_list<std::string_view> lines);

  // Appends the lines of `text`, split as splitLines does.
  void appendText(std::string text);
  // Appends the lines of a text that other lists may hold too.
  void appendShared(std::shared_ptr<const IndexedText> text);
  // Appends one line (for lists built by hand).
  void push_back(std::string_view line);
  void clear() {
    parts_.clear();
    size_ = 0;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const;
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, parts_.size()); }
  std::vector<std::string> toStrings() const { return {begin(), end()}; }

  friend bool operator==(const LineList& a, const LineList& b);
  friend bool operator==(const LineList& a, const std::vector<std::string>& b);

 private:
  struct Part {
    std::shared_ptr<const IndexedText> text;
    std::size_t first;  // the list's number of the text's first line
  };
  std::vector<Part> parts_;
  std::size_t size_ = 0;
};

}  // namespace klq::syntax
