#pragma once
// The tips of the advice window and the one on display: stepping forward and back
// through the list, each step allowed only inside it.
#include <cstddef>
#include <string>
#include <vector>

namespace klq {

class AdviceTips {
 public:
  // A new list, showing the tip at `start` (the last one when `start` is past the end).
  void reset(std::vector<std::string> tips, std::size_t start);
  // A random start, drawn from the clock.
  void resetAtRandom(std::vector<std::string> tips);

  bool empty() const { return tips_.empty(); }
  std::size_t size() const { return tips_.size(); }
  std::size_t position() const { return position_; }
  // "" when the list is empty.
  const std::string& current() const;

  bool canNext() const { return !empty() && position_ + 1 < tips_.size(); }
  bool canPrevious() const { return !empty() && position_ > 0; }
  // Each does nothing at its end of the list.
  void next();
  void previous();

 private:
  std::vector<std::string> tips_;
  std::size_t position_ = 0;
};

}  // namespace klq
