#include "cli/Command.h"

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
    return args.empty() ? 2 : 0;
  }
  auto it = registry().find(args[0]);
  if (it == registry().end()) return fail("unknown command '" + args[0] + "' (see klq --help)");
  args.erase(args.begin());
  try {
    int rc = it->second.handler(args);
    std::cout.flush();
    return rc;
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
