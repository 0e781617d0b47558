#pragma once
// Runs the built `klq` command line as a separate process (no shell in between) and
// collects what it wrote and its exit code.
#include <string>
#include <utility>
#include <vector>

namespace klq::test {

struct KlqResult {
  int code = -1;  // exit code; -1 when it did not exit normally
  std::string out;
  std::string err;
};

struct KlqRunOptions {
  std::string input;                                 // bytes fed to standard input
  std::vector<std::pair<std::string, std::string>> env;  // extra environment variables
  std::string stdoutPath{};  // standard output goes there instead ("/dev/full": a full device)
  std::string stdinPath{};   // standard input comes from there instead of `input`
};

// The path of the built klq.
std::string klqPath();
bool klqBuilt();

KlqResult runKlq(const std::vector<std::string>& args, const KlqRunOptions& options = {});

}  // namespace klq::test
