#include "editor/ReopenList.h"

#include "platform/Registry.h"
#include "platform/Text.h"

#include <algorithm>

namespace klq {

void ReopenList::add(std::string_view path) {
  remove(path);
  entries_.insert(entries_.begin(), std::string(path));
}

void ReopenList::remove(std::string_view path) {
  std::erase_if(entries_, [&](const std::string& e) { return equalsIgnoreCase(e, path); });
}

void ReopenList::load(const Registry& registry, std::string_view settingsKey) {
  entries_.clear();
  for (int i = 0; i < kStoredEntries; ++i) {
    auto v = registry.readString(settingsKey, "ReOpen" + std::to_string(i));
    if (!v) break;
    // Keep the no-duplicates rule even for a hand-edited store.
    if (std::none_of(entries_.begin(), entries_.end(),
                     [&](const std::string& e) { return equalsIgnoreCase(e, *v); }))
      entries_.push_back(*v);
  }
}

void ReopenList::save(Registry& registry, std::string_view settingsKey) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    registry.writeString(settingsKey, "ReOpen" + std::to_string(i), entries_[i]);
  // Values left from a longer list would bring removed entries back at the next start.
  for (size_t i = entries_.size(); i < size_t(kStoredEntries); ++i) {
    const std::string name = "ReOpen" + std::to_string(i);
    if (registry.valueExists(settingsKey, name)) registry.deleteValue(settingsKey, name);
  }
}

std::string workDirOf(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash + 1));
}

}  // namespace klq
