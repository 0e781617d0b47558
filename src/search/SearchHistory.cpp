/*
 * Removes equal entries before inserting at the front, so the list holds no duplicates.
 */
#include "search/SearchHistory.h"

#include <algorithm>

namespace klq::search {

void SearchHistory::use(const std::string& text) {
  items_.erase(std::remove(items_.begin(), items_.end(), text), items_.end());
  items_.insert(items_.begin(), text);
}

}  // namespace klq::search
