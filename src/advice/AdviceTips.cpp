/*
 * Keeps position_ a valid index whenever tips_ has entries and 0 when it has none, so current()
 * needs only the empty test before indexing.
 */
#include "advice/AdviceTips.h"

#include <chrono>
#include <random>

namespace klq {

void AdviceTips::reset(std::vector<std::string> tips, std::size_t start) {
  tips_ = std::move(tips);
  // With 3 tips a start of 7 becomes 2. An empty list is split off because size() - 1 would wrap
  // to a huge number.
  position_ = tips_.empty() ? 0 : std::min(start, tips_.size() - 1);
}

void AdviceTips::resetAtRandom(std::vector<std::string> tips) {
  std::size_t start = 0;
  if (!tips.empty()) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    start = std::uniform_int_distribution<std::size_t>(0, tips.size() - 1)(random);
  }
  reset(std::move(tips), start);
}

const std::string& AdviceTips::current() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  return empty() ? none : tips_[position_];
}

void AdviceTips::next() {
  if (canNext()) ++position_;
}

void AdviceTips::previous() {
  if (canPrevious()) --position_;
}

}  // namespace klq
