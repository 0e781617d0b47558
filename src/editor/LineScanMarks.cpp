#include "editor/LineScanMarks.h"

#include <algorithm>

namespace klq {

LineScanMarks::Start LineScanMarks::begin(long line, long from, TRangeState range) {
  Start start{from, {0, range, tkNull}};
  kept_ = 0;
  resync_ = false;
  fresh_.clear();
  if (line == line_ && from == start_ && range == startRange_ && changedFrom_ >= 0) {
    while (kept_ < marks_.size() && marks_[kept_].pos + kLookAhead <= changedFrom_) ++kept_;
    if (kept_ > 0) {
      --kept_;  // the scan resumes at this mark and takes it again
      start = {marks_[kept_].pos, marks_[kept_].state};
    }
    resync_ = true;
  } else {
    forget();
    line_ = line;
    start_ = from;
    startRange_ = range;
  }
  candidate_ = kept_;
  nextMark_ = start.state.run;
  return start;
}

bool LineScanMarks::runStarts(long pos, const TSynKLQSyn::ScanState& before, char style) {
  if (resync_) {
    while (candidate_ < marks_.size() && marks_[candidate_].pos < pos) ++candidate_;
    if (candidate_ < marks_.size() && marks_[candidate_].pos == pos && pos >= changedTo_ &&
        marks_[candidate_].style == style && marks_[candidate_].state.sameAs(before))
      return true;
  }
  if (before.run >= nextMark_) {
    fresh_.push_back({pos, before, style});
    nextMark_ = before.run + kEvery;
  }
  return false;
}

void LineScanMarks::resynced(int index) {
  // The marks past the point keep their states; their character indexes move with the
  // characters the changes added or removed.
  std::vector<Mark> after(marks_.begin() + long(candidate_), marks_.end());
  const int shift = index - after.front().state.run;
  for (Mark& m : after) m.state.run += shift;
  marks_.resize(kept_);
  marks_.insert(marks_.end(), fresh_.begin(), fresh_.end());
  marks_.insert(marks_.end(), after.begin(), after.end());
  changedFrom_ = changedTo_ = -1;
}

void LineScanMarks::finished(TRangeState range) {
  marks_.resize(kept_);
  marks_.insert(marks_.end(), fresh_.begin(), fresh_.end());
  endRange_ = range;
  changedFrom_ = changedTo_ = -1;
}

void LineScanMarks::forget() {
  line_ = start_ = -1;
  marks_.clear();
  changedFrom_ = changedTo_ = -1;
}

void LineScanMarks::textChanging(long position, long length, bool insert, long lineEnd, bool joinsLines) {
  if (line_ < 0 || length <= 0 || position > lineEnd) return;  // nothing marked, or after the line
  const long end = insert ? position : position + length;
  const long delta = insert ? length : -length;
  if (joinsLines || (position < start_ && end > start_)) return forget();
  if (end < start_) {
    // Before the line: the line moves as a whole.
    start_ += delta;
    for (Mark& m : marks_) m.pos += delta;
    if (changedFrom_ >= 0) {
      changedFrom_ += delta;
      changedTo_ += delta;
    }
    return;
  }
  // In the line: marks in deleted text go, those after the change move with their text.
  std::vector<Mark> kept;
  kept.reserve(marks_.size());
  for (const Mark& m : marks_) {
    if (m.pos < position) {
      kept.push_back(m);
    } else if (m.pos >= end) {
      kept.push_back(m);
      kept.back().pos += delta;
    }
  }
  marks_ = std::move(kept);
  const long changedEnd = insert ? position + length : position;
  if (changedFrom_ < 0) {
    changedFrom_ = position;
    changedTo_ = changedEnd;
    return;
  }
  if (changedTo_ >= end) changedTo_ += delta;
  else if (changedTo_ > position) changedTo_ = position;
  changedFrom_ = std::min(changedFrom_, position);
  changedTo_ = std::max(changedTo_, changedEnd);
}

}  // namespace klq
