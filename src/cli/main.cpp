/*
 * Holds the table of commands, runs the one named by the first argument and offers helpers that
 * the command handlers share. Registration objects at namespace scope fill the table before main
 * starts; main looks the name up, strips it and hands the rest to the handler. Handlers take their
 * options out of the argument list first, so that what remains can be counted as positional
 * arguments. The handler's status then passes through finishOutput, which turns lost output into
 * an error.
 */
#include "cli/Command.h"

#include "editor/KlqFile.h"
#include "platform/Files.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <iostream>
#include <map>

namespace klq::cli {
namespace {
struct Entry {
  std::string usage;
  Handler handler;
};
// The map lives inside the function because Registration objects in other source files are built
// during static initialisation, in no fixed order between files; whichever comes first creates the
// map.
std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> r;
  return r;
}
}  // namespace

Registration::Registration(std::string name, std::string usage, Handler handler) {
  // A second registration under the same name replaces the first.
  registry()[std::move(name)] = Entry{std::move(usage), std::move(handler)};
}

std::string executableDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  // readlink writes no terminating zero, so the returned length delimits the path.
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  // "/opt/klq/klq" gives "/opt/klq"; for a program directly under the root, cutting at position 0
  // would leave an empty name.
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Takes out the first match only: a flag given twice leaves one behind, which the command then
// counts as a positional argument.
bool takeFlag(Args& args, const std::string& flag) {
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (*it == flag) {
      args.erase(it);
      return true;
    }
  }
  return false;
}

// False means that the option stands last, without a value. An absent option returns true and
// leaves value untouched, so callers preset their default. The following argument is taken as the
// value even if it looks like an option.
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
  // A "--program-dir" without a value stays in args, so a command that checks its remaining
  // arguments still refuses it.
  if (!takeOption(args, "--program-dir", dir) || dir.empty()) return executableDir();
  // "db/" given in /home/u becomes "/home/u/db"; the root "/" keeps its slash.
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
    // Only success is overridden: 0 becomes 2, while a 1 from the handler stays 1.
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

// False with error left untouched means that piece itself asked to stop. Blocks end at arbitrary
// bytes, so a line, a CR LF pair or a multi-byte character may be split between two calls;
// standard input arrives as one piece.
bool streamScriptInput(const std::string& path, const std::function<bool(std::string_view)>& piece,
                       std::string& error) {
  if (path == "-") {
    std::optional<std::string> data = readScriptInput(path, error);
    return data && piece(*data);
  }
  const std::string name = "\"" + path + "\"";
  std::string why;
  int fd = openRegularFile(path, &why);
  if (fd < 0) {
    error = "cannot read " + name + ": " + why;
    return false;
  }
  // Blocks of 1 MB: memory stays flat, and no large buffer has to be faulted in.
  std::string block(std::size_t(1) << 20, '\0');
  auto readPass = [&](const std::function<bool(std::string_view)>& each) {
    std::uint64_t total = 0;
    for (;;) {
      ssize_t n = ::read(fd, block.data(), block.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        why = std::strerror(errno);
        return false;
      }
      if (n == 0) return true;
      total += static_cast<std::uint64_t>(n);
      // Counts the bytes really read in this pass, so a file that grows meanwhile is caught too.
      if (total > kDocumentFileLimit) {
        why = "is larger than " + std::to_string(kDocumentFileLimit >> 20) + " MB";
        return false;
      }
      if (!each(std::string_view(block.data(), static_cast<std::size_t>(n)))) return false;
    }
  };
  // A first pass refuses a file holding a zero byte before anything is written.
  bool ok = readPass([&](std::string_view b) {
    if (b.find('\0') == std::string_view::npos) return true;
    why = kHoldsZeroBytes;
    return false;
  });
  // Both passes share one descriptor; without the rewind the second would find the end of the file
  // at once.
  if (ok && ::lseek(fd, 0, SEEK_SET) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  bool stopped = false;
  if (ok) ok = readPass([&](std::string_view b) {
    // Checked again because the file may have changed since the first pass.
    if (b.find('\0') != std::string_view::npos) {
      why = kHoldsZeroBytes;
      return false;
    }
    if (!piece(b)) {
      stopped = true;
      return false;
    }
    return true;
  });
  ::close(fd);
  if (!ok && !stopped) error = "cannot read " + name + ": " + why;
  return ok;
}

std::string databaseLoadFailure(const std::string& dir, const std::string& reason) {
  return "cannot load the reference database: \"" + dir + "/SYNTAX/KLQ.CFG\" " + reason;
}

int fail(const std::string& message) {
  std::cerr << "klq: " << message << "\n";
  return 2;
}

}  // namespace klq::cli

int main(int argc, char** argv) {
  using namespace klq::cli;
  // Has to precede any use of the streams. Standard output may then keep its own buffer, which
  // finishOutput flushes.
  std::ios::sync_with_stdio(false);
  Args args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::ostream& out = args.empty() ? std::cerr : std::cout;
    out << "usage: klq COMMAND [ARGS]\n";
    for (const auto& [name, e] : registry()) out << "  klq " << name << " " << e.usage << "\n";
    if (args.empty()) return 2;
    out << "  klq --help | --version\n\n"
           "--program-dir DIR reads the reference database under DIR instead of klq's own folder.\n"
           "Exit status: 0 success, 1 a negative answer (nothing found, a check that failed),\n"
           "2 an error (usage, a file that cannot be read or written). See klq(1).\n";
    return finishOutput(0);
  }
  if (args[0] == "--version" || args[0] == "-V") {
    std::cout << "klq " << KLQ_VERSION << "\n";
    return finishOutput(0);
  }
  // A write that a kill cut short is put back before any command reads the file.
  klq::recoverInterruptedWrites();
  auto it = registry().find(args[0]);
  if (it == registry().end()) return fail("unknown command '" + args[0] + "' (see klq --help)");
  // The iterator points into the registry, not into args, so it survives this erase.
  args.erase(args.begin());
  try {
    return finishOutput(it->second.handler(args));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
