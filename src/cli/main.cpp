#include "cli/Command.h"

#include "editor/KlqFile.h"
#include "platform/Files.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <map>

namespace klq::cli {
namespace {
struct Entry {
  std::string usage;
  Handler handler;
};
std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> r;
  return r;
}
}  // namespace

Registration::Registration(std::string name, std::string usage, Handler handler) {
  registry()[std::move(name)] = Entry{std::move(usage), std::move(handler)};
}

std::string executableDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool takeFlag(Args& args, const std::string& flag) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it == flag) {
      args.erase(it);
      return true;
    }
  }
  return false;
}

bool takeOption(Args& args, const std::string& option, std::string& value) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it == option) {
      if (it + 1 == args.end()) return false;
      value = *(it + 1);
      args.erase(it, it + 2);
      return true;
    }
  }
  return true;
}

std::string programDir(Args& args) {
  std::string dir;
  if (!takeOption(args, "--program-dir", dir) || dir.empty()) return executableDir();
  if (dir[0] != '/') {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd)) dir = std::string(cwd) + "/" + dir;
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

int finishOutput(int rc) {
  std::cout.flush();
  // Output that did not reach its place (a full device, a closed pipe) is a failure,
  // whatever the command found.
  if (!std::cout) {
    std::cerr << "klq: cannot write standard output\n";
    return rc == 0 ? 2 : rc;
  }
  return rc;
}

std::optional<std::string> readScriptInput(const std::string& path, std::string& error) {
  std::string why;
  std::optional<std::string> data =
      path == "-" ? readStandardInput(&why) : readScriptFile(path, &why);
  const std::string name = path == "-" ? std::string("standard input") : "\"" + path + "\"";
  if (data && path == "-" && data->find('\0') != std::string::npos) {
    why = kHoldsZeroBytes;
    data.reset();
  }
  if (!data) error = "cannot read " + name + ": " + why;
  return data;
}

int fail(const std::string& message) {
  std::cerr << "klq: " << message << "\n";
  return 2;
}

}  // namespace klq::cli

int main(int argc, char** argv) {
  using namespace klq::cli;
  std::ios::sync_with_stdio(false);
  Args args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::ostream& out = args.empty() ? std::cerr : std::cout;
    out << "usage: klq COMMAND [ARGS]\n";
    for (const auto& [name, e] : registry()) out << "  klq " << name << " " << e.usage << "\n";
    if (args.empty()) return 2;
    return finishOutput(0);
  }
  auto it = registry().find(args[0]);
  if (it == registry().end()) return fail("unknown command '" + args[0] + "' (see klq --help)");
  args.erase(args.begin());
  try {
    return finishOutput(it->second.handler(args));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
