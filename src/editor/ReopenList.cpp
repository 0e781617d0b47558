#include "editor/ReopenList.h"

#include "settings/SettingsStore.h"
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

void ReopenList::load(const SettingsStore& store) {
  entries_.clear();
  for (const std::string& v : store.reopenList()) {
    // Keep the no-duplicates rule even for a hand-edited store.
    if (std::none_of(entries_.begin(), entries_.end(),
                     [&](const std::string& e) { return equalsIgnoreCase(e, v); }))
      entries_.push_back(v);
  }
}

bool ReopenList::save(SettingsStore& store) const { return store.setReopenList(entries_); }

std::string workDirOf(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash + 1));
}

}  // namespace klq
