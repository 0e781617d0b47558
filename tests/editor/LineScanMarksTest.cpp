// The marks of a long line through edits: which survive, where they move, where a scan
// resumes and where it may stop.
#include "editor/LineScanMarks.h"

#include <gtest/gtest.h>

namespace klq {
namespace {

using State = TSynKLQSyn::ScanState;

// A line starting at 100 and scanned to its end, with a mark every 2,000 bytes (runs of
// one-byte characters: index = position - 100).
LineScanMarks scanned() {
  LineScanMarks m;
  m.begin(3, 100, rsUnknown);
  for (long pos = 100; pos < 10100; pos += 2000) m.runStarts(pos, State{int(pos - 100), rsUnknown, tkSpace}, 1);
  m.finished(rsUnknown);
  return m;
}

std::vector<long> positions(const LineScanMarks& m) {
  std::vector<long> out;
  for (const auto& mark : m.marks()) out.push_back(mark.pos);
  return out;
}

TEST(LineScanMarks, EditsMoveDropOrForgetTheMarks) {
  struct Case {
    const char* what;
    long position, length;
    bool insert, joinsLines;
    std::vector<long> marks;
    long lineStart;  // the line's start after the edit
    long resumeAt;   // where the next scan of the line begins
  } cases[] = {
      {"insert in the line", 4150, 5, true, false, {100, 2100, 4100, 6105, 8105}, 100, 4100},
      {"insert just after a mark", 4110, 1, true, false, {100, 2100, 4100, 6101, 8101}, 100, 2100},
      {"delete over a mark", 4000, 200, false, false, {100, 2100, 5900, 7900}, 100, 2100},
      {"insert before the line", 50, 7, true, false, {107, 2107, 4107, 6107, 8107}, 107, 107},
      {"after the line", 20000, 9, true, false, {100, 2100, 4100, 6100, 8100}, 100, 100},
      {"a deletion that joins lines", 4150, 5, false, true, {}, 100, 100},
      {"a deletion across the line's start", 90, 20, false, false, {}, 90, 90},
  };
  for (const Case& c : cases) {
    LineScanMarks m = scanned();
    m.textChanging(c.position, c.length, c.insert, 10100, c.joinsLines);
    EXPECT_EQ(positions(m), c.marks) << c.what;
    EXPECT_EQ(m.begin(3, c.lineStart, rsUnknown).pos, c.resumeAt) << c.what;
  }
}

TEST(LineScanMarks, AScanStopsOnlyPastTheChangeWhereItStandsAsBefore) {
  LineScanMarks m = scanned();
  m.textChanging(4150, 5, true, 10100, false);
  m.begin(3, 100, rsUnknown);
  EXPECT_FALSE(m.runStarts(6105, State{6005, rsRemark, tkSpace}, 1)) << "another state";
  LineScanMarks same = scanned();
  same.textChanging(4150, 5, true, 10100, false);
  same.begin(3, 100, rsUnknown);
  EXPECT_FALSE(same.runStarts(6105, State{6005, rsUnknown, tkSpace}, 2)) << "another style";
  LineScanMarks past = scanned();
  past.textChanging(4150, 5, true, 10100, false);
  EXPECT_EQ(past.begin(3, 100, rsUnknown).pos, 4100);
  EXPECT_FALSE(past.runStarts(4100, State{4000, rsUnknown, tkSpace}, 1));  // the mark it resumed from
  EXPECT_TRUE(past.runStarts(6105, State{6005, rsUnknown, tkSpace}, 1));
  past.resynced(6005);
  // The marks past the point keep their places, their character indexes moved to the
  // scan's.
  EXPECT_EQ(positions(past), (std::vector<long>{100, 2100, 4100, 6105, 8105}));
  EXPECT_EQ(past.marks()[3].state.run, 6005);
}

}  // namespace
}  // namespace klq
