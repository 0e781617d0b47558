#pragma once
// A history list of searched or replacement texts: the most recent first. A text used
// again moves to the top; entries are compared with exact letter case, so texts that
// differ only in case stay separate. No length limit; not kept between runs.
#include <string>
#include <vector>

namespace klq::search {

class SearchHistory {
 public:
  void use(const std::string& text);
  const std::vector<std::string>& items() const { return items_; }

 private:
  std::vector<std::string> items_;
};

}  // namespace klq::search
