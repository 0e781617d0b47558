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

void NameValueList::rebuildIndex() const {
  first_.clear();
  first_.reserve(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (nameOf(lines_[i], name)) first_.try_emplace(lowerAscii(name), i);
  }
  indexValid_ = true;
}

void NameValueList::indexAppended(size_t pos) const {
  if (!indexValid_) return;
  std::string_view name;
  if (nameOf(lines_[pos], name)) first_.try_emplace(lowerAscii(name), pos);
}

long NameValueList::indexOf(std::string_view key) const {
  if (!indexValid_) rebuildIndex();
  auto it = first_.find(lowerAscii(key));
  return it == first_.end() ? -1 : static_cast<long>(it->second);
}

std::string NameValueList::value(std::string_view key) const {
  long i = indexOf(key);
  if (i < 0) return {};
  const std::string& l = lines_[static_cast<size_t>(i)];
  return l.substr(l.find('=') + 1);
}

void NameValueList::set(std::string_view key, std::string_view value) {
  long i = indexOf(key);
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

void NameValueList::sort() {
  std::stable_sort(lines_.begin(), lines_.end(),
                   [](const std::string& a, const std::string& b) { return lessLine(a, b); });
  sorted_ = true;
  indexValid_ = false;
}

}  // namespace klq::syntax
