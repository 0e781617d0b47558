// Opening a target with the desktop's opener: what it reports later, and that it is
// reaped when it ends.
#include "platform/ui/Desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/wait.h>

#include "platform/Files.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace klq::test {
namespace {

// Waits until the opener has ended and been reaped: this program has no child left.
bool noChildLeft() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 10000) {
    QTest::qWait(50);
    siginfo_t info{};
    // WNOWAIT: only look; a zombie would show as an ended child.
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno == ECHILD) return true;
  }
  return false;
}

TEST(DesktopService, AnOpenerThatFindsNoProgramIsReportedAndReaped) {
  TempDir bin;
  const struct {
    int exitCode;
    bool reported;
  } cases[] = {{3, true}, {0, false}, {4, false}};
  for (const auto& c : cases) {
    const std::string opener =
        bin.write("xdg-open", "#!/bin/sh\necho \"$1\" > '" + bin.file("target") + "'\nexit " +
                                  std::to_string(c.exitCode) + "\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    ScopedEnv path("PATH", bin.path() + ":/usr/bin:/bin");
    bool failed = false;
    ASSERT_TRUE(ui::DesktopService::current().openUrl(QUrl::fromLocalFile("/tmp/some file.txt"),
                                                      [&failed] { failed = true; }));
    EXPECT_TRUE(noChildLeft()) << c.exitCode;
    EXPECT_EQ(failed, c.reported) << c.exitCode;
    EXPECT_EQ(*readFile(bin.file("target")), "/tmp/some file.txt\n");
  }
}

}  // namespace
}  // namespace klq::test
