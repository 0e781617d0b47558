/*
 * Rewrites '\n' line ends as CR LF and hands the result to the temporary folder, syntaxFile going
 * through file.
 */
#include "support/FixtureProgram.h"

namespace klq::test {

std::string FixtureProgram::crlf(const std::string& lines) {
  std::string out;
  out.reserve(lines.size() + lines.size() / 8);
  for (char c : lines) {
    // "a\r\n" becomes "a\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string FixtureProgram::syntaxFile(const std::string& name, const std::string& lines) const {
  return file("SYNTAX/" + name, lines);
}

std::string FixtureProgram::file(const std::string& rel, const std::string& lines) const {
  return tmp_.write(rel, crlf(lines));
}

}  // namespace klq::test
