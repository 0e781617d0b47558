#pragma once
// Marks of where the tokenizer stood in one long line, kept through edits, so that the
// line is read again only around a change: from the last mark well before it to the
// first mark past it where the scan stands as it stood before.
#include <cstddef>
#include <vector>

#include "editor/KlqTokenizer.h"

namespace klq {

class LineScanMarks {
 public:
  // Characters between two marks.
  static constexpr int kEvery = 1024;
  // Bytes a token may read past its own end (a few characters), with room to spare: a
  // mark this close before a change may stand after a token that looked at the change.
  static constexpr long kLookAhead = 16;

  // Where the scan of a line stood at a token that starts a new style run.
  struct Mark {
    long pos;  // document position
    TSynKLQSyn::ScanState state;
    char style;  // of the token there
  };
  // Where a scan begins: a document position and the state there.
  struct Start {
    long pos;
    TSynKLQSyn::ScanState state;
  };

  // A scan of `line` (starting at document position `from`, in `range`) begins: after a
  // change to the marked line, at the last mark well before it; otherwise at the line's
  // start, and the line becomes the marked one.
  Start begin(long line, long from, TRangeState range);
  // A style run starts at `pos`, in `before`, with a token of `style`: true when the scan
  // stands there as it stood before the changes, past them (the rest of the line is as
  // it was). Otherwise a mark is taken when one is due.
  bool runStarts(long pos, const TSynKLQSyn::ScanState& before, char style);
  // The scan stopped where runStarts() said true, at character index `index`.
  void resynced(int index);
  // The scan reached the line's end, in `range`.
  void finished(TRangeState range);

  // `length` bytes are about to be inserted or deleted at `position`. `lineEnd`: where
  // the marked line's text ends now; `joinsLines`: a deletion that takes a line break.
  void textChanging(long position, long length, bool insert, long lineEnd, bool joinsLines);
  void forget();

  long line() const { return line_; }
  TRangeState startRange() const { return startRange_; }
  TRangeState endRange() const { return endRange_; }
  const std::vector<Mark>& marks() const { return marks_; }

 private:
  long line_ = -1;
  long start_ = -1;  // the marked line's start position
  TRangeState startRange_ = rsUnknown;
  TRangeState endRange_ = rsUnknown;
  std::vector<Mark> marks_;
  long changedFrom_ = -1;  // the part of the line changed since it was scanned
  long changedTo_ = -1;
  // The scan under way.
  size_t kept_ = 0;       // marks before its start, kept
  size_t candidate_ = 0;  // the next old mark it may meet
  bool resync_ = false;
  int nextMark_ = 0;
  std::vector<Mark> fresh_;
};

}  // namespace klq
