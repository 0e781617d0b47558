/*
 * Splits texts into lines without copying them and finds a line by number or by walking. A
 * LineList is a row of shared IndexedText parts; it picks the part by the number of its first
 * line, and the part finds the line through its marks. The views handed out point into the shared
 * text, so they last only while something still holds that text.
 */
#include "syntax/LineList.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Text.h"

namespace klq::syntax {
namespace {

constexpr std::size_t kMarkLines = 32;
constexpr std::size_t kMarkBytes = 1024;

// Past the line break at `q` (CR LF, LF or CR); `q` is the end of the text or a break.
const char* pastBreak(const char* q, const char* end) {
  if (q == end) return q;
  if (*q == '\r' && q + 1 < end && q[1] == '\n') return q + 2;
  return q + 1;
}

}  // namespace

IndexedText::IndexedText(std::string text) : text_(std::move(text)) {
  // Marks store line numbers and offsets in 32 bits. Each line takes at least one byte, so this
  // limit covers both.
  if (text_.size() >= 0xFFFFFFFFu) throw std::length_error("a list file of 4 GB or more");
  const char* const base = text_.data();
  const char* const end = base + text_.size();
  std::size_t lastLine = 0, lastOffset = 0;
  // Room for the most marks a text can need (a line break per byte); only the room used
  // is ever touched, and the rest is given back below.
  marks_.reserve(text_.size() / kMarkLines + 1);
  for (const char* p = base; p < end;) {
    const std::size_t offset = static_cast<std::size_t>(p - base);
    // The first line always gets a mark, which lets line() step back from its search result. Marks
    // fall only on line starts, so a long line is never divided.
    if (count_ == 0 || count_ - lastLine >= kMarkLines || offset - lastOffset >= kMarkBytes) {
      marks_.push_back({static_cast<std::uint32_t>(count_), static_cast<std::uint32_t>(offset)});
      lastLine = count_;
      lastOffset = offset;
    }
    ++count_;
    // A break at the very end starts no further line: "a\nb\n" has two lines.
    p = pastBreak(findLineBreak(p, end), end);
  }
  marks_.shrink_to_fit();
}

std::string_view IndexedText::lineAt(std::size_t offset, std::size_t& next) const {
  const char* const base = text_.data();
  const char* const end = base + text_.size();
  const char* const p = base + offset;
  const char* const q = findLineBreak(p, end);
  next = static_cast<std::size_t>(pastBreak(q, end) - base);
  return {p, static_cast<std::size_t>(q - p)};
}

std::string_view IndexedText::line(std::size_t i) const {
  // The last mark at or before line i, then forward over the lines between.
  auto mark = std::upper_bound(marks_.begin(), marks_.end(), i,
                               [](std::size_t n, const Mark& m) { return n < m.line; });
  --mark;
  std::size_t offset = mark->offset, next = 0;
  for (std::size_t k = mark->line; k < i; ++k) {
    lineAt(offset, next);
    offset = next;
  }
  return lineAt(offset, next);
}

LineList::LineList(std::initializer_list<std::string_view> lines) {
  std::string text;
  // The last line gets its break too, otherwise a closing empty line would be lost.
  for (std::string_view l : lines) {
    text.append(l);
    text += '\n';
  }
  appendText(std::move(text));
}

void LineList::appendText(std::string text) {
  if (text.empty()) return;
  appendShared(std::make_shared<const IndexedText>(std::move(text)));
}

void LineList::appendShared(std::shared_ptr<const IndexedText> text) {
  // Empty texts are left out, so each part has a first line for the iterator to load and its own
  // `first` for the search.
  if (!text || text->lineCount() == 0) return;
  // Read before the move, which leaves `text` null.
  const std::size_t count = text->lineCount();
  parts_.push_back({std::move(text), size_});
  size_ += count;
}

void LineList::push_back(std::string_view line) {
  std::string text(line);
  text += '\n';
  appendText(std::move(text));
}

std::string_view LineList::operator[](std::size_t i) const {
  auto part = std::upper_bound(parts_.begin(), parts_.end(), i,
                               [](std::size_t n, const Part& p) { return n < p.first; });
  --part;
  return part->text->line(i - part->first);
}

LineList::const_iterator::const_iterator(const LineList* list, std::size_t part)
    : list_(list), part_(part) {
  load();
}

void LineList::const_iterator::load() {
  // Past the last part nothing is loaded; the end is told by part and index alone.
  if (part_ < list_->parts_.size()) line_ = list_->parts_[part_].text->lineAt(offset_, next_);
}

LineList::const_iterator& LineList::const_iterator::operator++() {
  if (++index_ < list_->parts_[part_].text->lineCount()) {
    offset_ = next_;
  } else {
    ++part_;
    index_ = 0;
    offset_ = 0;
  }
  load();
  return *this;
}

bool operator==(const LineList& a, const LineList& b) {
  // Sizes come first because std::equal does not check the end of `b`. How the lines are spread
  // over parts plays no role.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const LineList& a, const std::vector<std::string>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace klq::syntax
