#pragma once
// A temporary folder removed with everything in it when the object goes.
#include <string>

namespace klq::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + rel
  std::string file(const std::string& rel) const;
  // Writes bytes to path()/rel, creating folders on the way; returns the full path.
  std::string write(const std::string& rel, const std::string& bytes) const;
  // Reads path()/rel (fails the test when absent).
  std::string read(const std::string& rel) const;

 private:
  std::string path_;
};

// Removes a file or a folder tree.
void removeTree(const std::string& path);

}  // namespace klq::test
