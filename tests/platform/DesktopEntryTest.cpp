/*
 * Checks how desktopExecCommand turns an Exec line into an argument list: quotes hold a path with
 * blanks together, the file takes the place of its field code, and an empty line gives no words,
 * not even the file.
 */
#include <gtest/gtest.h>

#include "platform/DesktopEntry.h"

namespace klq {
namespace {

using Words = std::vector<std::string>;

TEST(DesktopEntry, ExecLineGivesTheProgramAndTheFileAsArguments) {
  const std::string f = "/a b/KLQ.CFG";
  struct Case {
    const char* exec;
    Words expected;
  } cases[] = {
      {"gedit %U", {"gedit", f}},
      {"mousepad", {"mousepad", f}},  // no field code: the file goes last
      {"\"/opt/my editor/ed\" --new %f", {"/opt/my editor/ed", "--new", f}},
      {"kate -b %F %i %c", {"kate", "-b", f}},  // other codes go
      {"ed --x=100%%", {"ed", "--x=100%", f}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(desktopExecCommand(c.exec, f), c.expected) << c.exec;
}

}  // namespace
}  // namespace klq
