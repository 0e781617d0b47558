#include "syntax/NameValueList.h"

#include <algorithm>

#include "platform/Text.h"

namespace klq::syntax {

NameValueList::NameValueList(std::vector<std::string> lines) { assign(std::move(lines)); }

void NameValueList::assign(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  sorted_ = false;
  indexValid_ = false;
}

void NameValueList::clear() { assign({}); }

bool NameValueList::nameOf(std::string_view line, std::string_view& name) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  name = line.substr(0, eq);
  return true;
}

bool NameValueList::lessLine(std::string_view a, std::string_view b) {
  return compareIgnoreCase(a, b) < 0;
}

namespace {

std::uint32_t foldedHash(std::string_view name) {
  return static_cast<std::uint32_t>(hashIgnoreCase(name));
}

}  // namespace

void NameValueList::growIndex() const {
  std::vector<Slot> old = std::move(slots_);
  size_t capacity = 16;
  while (capacity < 2 * (used_ + 1)) capacity *= 2;
  slots_.assign(capacity, Slot{});
  const size_t mask = capacity - 1;
  for (const Slot& s : old) {
    if (s.pos1 == 0) continue;
    size_t i = s.hash & mask;
    while (slots_[i].pos1 != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void NameValueList::indexLine(size_t pos) const {
  std::string_view name;
  if (!nameOf(lines_[pos], name)) return;
  if (2 * (used_ + 1) > slots_.size()) growIndex();
  const std::uint32_t h = foldedHash(name);
  const size_t mask = slots_.size() - 1;
  size_t i = h & mask;
  for (; slots_[i].pos1 != 0; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    std::string_view other;
    if (s.hash == h && nameOf(lines_[s.pos1 - 1], other) && equalsIgnoreCase(other, name)) return;
  }
  slots_[i] = Slot{h, static_cast<std::uint32_t>(pos + 1)};
  ++used_;
}

void NameValueList::rebuildIndex() const {
  slots_.clear();
  used_ = 0;
  // Sized for every line at once, so the build does not grow the table on the way.
  size_t capacity = 16;
  while (capacity < 2 * (lines_.size() + 1)) capacity *= 2;
  slots_.assign(capacity, Slot{});
  for (size_t i = 0; i < lines_.size(); ++i) indexLine(i);
  indexValid_ = true;
}

void NameValueList::indexAppended(size_t pos) const {
  if (indexValid_) indexLine(pos);
}

long NameValueList::indexOf(std::string_view key) const {
  if (!indexValid_) rebuildIndex();
  const std::uint32_t h = foldedHash(key);
  const size_t mask = slots_.size() - 1;
  for (size_t i = h & mask; slots_[i].pos1 != 0; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    std::string_view name;
    if (s.hash == h && nameOf(lines_[s.pos1 - 1], name) && equalsIgnoreCase(name, key))
      return static_cast<long>(s.pos1 - 1);
  }
  return -1;
}

std::string_view NameValueList::valueAt(long index) const {
  if (index < 0) return {};
  std::string_view l = lines_[static_cast<size_t>(index)];
  return l.substr(l.find('=') + 1);
}

std::string NameValueList::value(std::string_view key) const { return std::string(valueAt(indexOf(key))); }

void NameValueList::set(std::string_view key, std::string_view value) { setAt(indexOf(key), key, value); }

void NameValueList::setAt(long i, std::string_view key, std::string_view value) {
  if (value.empty()) {
    if (i >= 0) {
      lines_.erase(lines_.begin() + i);
      indexValid_ = false;
    }
    return;
  }
  std::string line;
  line.reserve(key.size() + 1 + value.size());
  if (i >= 0) {
    // Keep the name as the line spells it; only the value changes.
    std::string_view name;
    nameOf(lines_[static_cast<size_t>(i)], name);
    line.append(name);
  } else {
    line.append(key);
  }
  line += '=';
  line.append(value);
  if (!sorted_) {
    if (i >= 0) {
      lines_[static_cast<size_t>(i)] = std::move(line);  // name unchanged: index stays valid
    } else {
      lines_.push_back(std::move(line));
      indexAppended(lines_.size() - 1);
    }
    return;
  }
  if (i >= 0) lines_.erase(lines_.begin() + i);
  // After the lines that compare equal, as a stable sort would have put it.
  auto at = std::upper_bound(lines_.begin(), lines_.end(), line,
                             [](const std::string& a, const std::string& b) { return lessLine(a, b); });
  lines_.insert(at, std::move(line));
  indexValid_ = false;
}

namespace {

// The first sixteen bytes of a line, folded and padded with zero bytes, as two numbers
// that order like the bytes. Two lines whose keys differ order like their keys (a padded
// line is a prefix of the other); equal keys need the whole comparison.
struct SortKey {
  std::uint64_t hi, lo;
  std::uint32_t index;
};

std::uint64_t foldedBigEndian(std::string_view s, size_t from) {
  std::uint64_t v = 0;
  for (size_t k = 0; k < 8; ++k) {
    const size_t i = from + k;
    const unsigned char c = i < s.size() ? static_cast<unsigned char>(toLowerAscii(s[i])) : 0;
    v = (v << 8) | c;
  }
  return v;
}

}  // namespace

void NameValueList::sort() {
  // Sorting a large configuration is bound by reaching the lines' text: the keys settle
  // almost every comparison without it.
  std::vector<SortKey> keys(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i)
    keys[i] = {foldedBigEndian(lines_[i], 0), foldedBigEndian(lines_[i], 8), static_cast<std::uint32_t>(i)};
  // Equal lines keep their order through the position: the sort need not be stable.
  std::sort(keys.begin(), keys.end(), [this](const SortKey& a, const SortKey& b) {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    if (const int c = compareIgnoreCase(lines_[a.index], lines_[b.index]); c != 0) return c < 0;
    return a.index < b.index;
  });
  std::vector<std::string> sorted;
  sorted.reserve(lines_.size());
  for (const SortKey& k : keys) sorted.push_back(std::move(lines_[k.index]));
  lines_ = std::move(sorted);
  sorted_ = true;
  indexValid_ = false;
}

}  // namespace klq::syntax
