// klq version FILE: the file version text of a Windows program file (its version
// resource's FileVersion string for the first translation), or "?" when it has none.
// A file that cannot be read prints "?" as well, says why on standard error and exits 2.
#include "cli/Command.h"
#include "platform/Files.h"
#include "platform/PeVersion.h"

#include <iostream>

namespace {

int runVersion(const klq::cli::Args& args) {
  if (args.size() != 1 || args[0].empty()) return klq::cli::fail("usage: klq version FILE");
  const std::string& path = args[0];
  std::string error;
  std::optional<std::string> bytes = klq::readFile(path, &error);
  if (!bytes) {
    std::cout << "?\n";
    std::cout.flush();
    return klq::cli::fail("cannot read \"" + path + "\": " + error);
  }
  std::cout << klq::fileVersionFromBytes(*bytes) << "\n";
  return 0;
}

klq::cli::Registration reg{"version", "FILE", &runVersion};

}  // namespace
