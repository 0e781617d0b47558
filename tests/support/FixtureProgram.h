#pragma once
// A temporary program folder with a reference database written from a few lines of
// text. Lines are given with '\n' and written with CR LF, as the database files are.
#include <string>

#include "support/TempDir.h"

namespace klq::test {

class FixtureProgram {
 public:
  // The program folder without a trailing '/'.
  const std::string& dir() const { return tmp_.path(); }
  // Writes SYNTAX/KLQ.CFG.
  std::string config(const std::string& lines) const { return syntaxFile("KLQ.CFG", lines); }
  // Writes SYNTAX/<name>.
  std::string syntaxFile(const std::string& name, const std::string& lines) const;
  // Writes <rel> under the program folder (CR LF line ends).
  std::string file(const std::string& rel, const std::string& lines) const;
  // Writes <rel> with exactly these bytes.
  std::string raw(const std::string& rel, const std::string& bytes) const { return tmp_.write(rel, bytes); }

  // '\n' -> CR LF.
  static std::string crlf(const std::string& lines);

 private:
  TempDir tmp_;
};

}  // namespace klq::test
