/*
 * Forks, points the child's standard streams at files and replaces it with klq, then waits and
 * reads the files back. Using files instead of pipes means that large output can't block the child
 * while the parent waits.
 */
#include "support/RunKlq.h"

#include "platform/Files.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace klq::test {

std::string klqPath() { return std::string(KLQ_PROGRAM_DIR) + "/klq"; }
bool klqBuilt() { return klq::pathExists(klqPath()); }

KlqResult runKlq(const std::vector<std::string>& args, const KlqRunOptions& options) {
  TempDir scratch;
  const std::string in = scratch.write("stdin", options.input);
  const std::string out = scratch.file("stdout");
  const std::string err = scratch.file("stderr");
  const std::string exe = klqPath();

  std::vector<std::string> argvText{exe};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argvText, which must not change until execv has used them.
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  KlqResult r;
  pid_t pid = ::fork();
  if (pid < 0) return r;
  if (pid == 0) {
    // Set after the fork, so the test process keeps its own environment.
    for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
    int fdIn = ::open(options.stdinPath.empty() ? in.c_str() : options.stdinPath.c_str(), O_RDONLY);
    // A given stdoutPath must already exist, and what goes there doesn't show up in r.out.
    int fdOut = options.stdoutPath.empty() ? ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                           : ::open(options.stdoutPath.c_str(), O_WRONLY);
    int fdErr = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // _exit skips the exit handlers and stdio buffers copied from the parent. 127 also reports a
    // failed execv.
    if (fdIn < 0 || fdOut < 0 || fdErr < 0) ::_exit(127);
    ::dup2(fdIn, 0);
    ::dup2(fdOut, 1);
    ::dup2(fdErr, 2);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  // Waits again when a signal interrupts the call.
  while (::waitpid(pid, &status, 0) < 0) {
  }
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = klq::readFile(out).value_or("");
  r.err = klq::readFile(err).value_or("");
  return r;
}

}  // namespace klq::test
