/*
 * Creates a uniquely named folder, resolves relative paths inside it for writing and reading, and
 * removes the tree on destruction. removeTree also works on its own and reports no errors to its
 * caller.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <cstdlib>

namespace klq::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/klq-test-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, zero-terminated buffer.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() { removeTree(path_); }

std::string TempDir::file(const std::string& rel) const { return path_ + "/" + rel; }

std::string TempDir::write(const std::string& rel, const std::string& bytes) const {
  std::filesystem::path p(file(rel));
  std::filesystem::create_directories(p.parent_path());
  // The stream closes on return, so the caller finds its buffered bytes flushed to the file.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

std::string TempDir::read(const std::string& rel) const {
  std::ifstream in(file(rel), std::ios::binary);
  // EXPECT_TRUE records the failure but carries on, so an unreadable file yields an empty string.
  EXPECT_TRUE(in.good()) << "cannot read " << file(rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void removeTree(const std::string& path) {
  // The error_code overloads report filesystem errors without throwing, which matters because the
  // destructor calls this.
  std::error_code ec;
  // Give back write permission first, so tests that made folders read-only clean up.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Done before the iterator advances, since advancing is what opens this folder.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

}  // namespace klq::test
