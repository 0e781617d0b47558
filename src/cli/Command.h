#pragma once
// Subcommands of `klq`. Each feature registers its own from a file of its own:
//   static klq::cli::Registration reg{"lookup", "KEY [--program-dir DIR]", &runLookup};
// A command gets the arguments after its name and returns the exit code. Output goes to
// std::cout unchanged (every line ended by LF); errors go to std::cerr with exit code 2.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace klq::cli {

using Args = std::vector<std::string>;
using Handler = std::function<int(const Args&)>;

struct Registration {
  Registration(std::string name, std::string usage, Handler handler);
};

// The folder of the running `klq` executable.
std::string executableDir();

// Removes "--flag" from args; true when it was there.
bool takeFlag(Args& args, const std::string& flag);
// Removes "--option VALUE" from args and returns VALUE (or `fallback` when absent).
// Returns false when the option is given without a value.
bool takeOption(Args& args, const std::string& option, std::string& value);

// The program folder for commands that take --program-dir DIR: DIR made absolute
// without a trailing '/', or klq's own folder.
std::string programDir(Args& args);

// Flushes standard output: `rc`, or 2 with a message when the output could not be
// written. main() calls it after every command.
int finishOutput(int rc);

// A script named on the command line ("-" is standard input, read up to its limit):
// nullopt with "cannot read NAME: reason" in `error` when it cannot be read, is no
// regular file, or holds a zero byte (no script does).
std::optional<std::string> readScriptInput(const std::string& path, std::string& error);

// The same script in pieces, for commands that stream it: piece() gets successive blocks
// of its bytes (standard input: all of it at once) and returns false to stop. A file is
// read twice, the first time only to refuse a zero byte before any output is made.
// False with `error` set when the script is refused or cannot be read; false with
// `error` empty when piece() stopped.
bool streamScriptInput(const std::string& path, const std::function<bool(std::string_view)>& piece,
                       std::string& error);

// The message of a reference database that cannot be loaded from `dir`, with the
// loader's reason.
std::string databaseLoadFailure(const std::string& dir, const std::string& reason);

// Prints "klq: message" on standard error and returns 2.
int fail(const std::string& message);

}  // namespace klq::cli
