// klq check [--program-dir DIR] FILE...: the syntax check of scripts against the
// reference database, one line per problem in the form compilers use
// ("FILE:LINE:COL: error: MESSAGE"), so that an editor's error list reads it.
// Exit code 1 when any error was found, 2 when a file or the database cannot be read.
#include "check/SyntaxChecker.h"
#include "cli/Command.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "syntax/SyntaxLoader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <iostream>

namespace {

using klq::check::Diagnostic;

class PrintingSink : public klq::check::DiagnosticSink {
 public:
  explicit PrintingSink(const std::string& name) : name_(name) {}
  ~PrintingSink() override { flush(); }
  void diagnostic(const Diagnostic& d) override {
    out_ += name_;
    out_ += ':';
    out_ += std::to_string(d.line);
    out_ += ':';
    out_ += std::to_string(d.column);
    out_ += ": ";
    out_ += klq::check::severityWord(d.severity);
    out_ += ": ";
    out_ += d.message;
    out_ += '\n';
    if (out_.size() > (1 << 16)) flush();
  }
  void flush() {
    std::cout << out_;
    out_.clear();
  }

 private:
  const std::string& name_;
  std::string out_;
};

// The lines after the one being checked: first those of the block in memory, then,
// when a command runs past the block, read from the file itself through a window that
// holds one line at a time. Memory stays one block and one line, whatever the file.
class BlockLookahead : public klq::check::Lookahead {
 public:
  explicit BlockLookahead(int fd) : fd_(fd) {}
  // The next line starts at `next` in the block ending at `end`; `offset` is its place
  // in the file; `afterCr`: the line before it ended with a CR that ends the block, so
  // an LF at `offset` still belongs to that line.
  void setNext(const char* next, const char* end, std::uint64_t offset, bool afterCr = false) {
    next_ = next;
    end_ = end;
    offset_ = offset;
    afterCr_ = afterCr;
  }
  void start() override {
    at_ = next_;
    inFile_ = false;
  }
  bool next(std::string_view& line) override {
    if (!inFile_) {
      if (at_ < end_) {
        const char* q = klq::findLineBreak(at_, end_);
        if (q < end_ && !(*q == '\r' && q + 1 == end_)) {
          line = std::string_view(at_, static_cast<size_t>(q - at_));
          at_ = q + ((*q == '\r' && q[1] == '\n') ? 2 : 1);
          return true;
        }
        if (fd_ < 0) {  // the block is the whole text
          line = std::string_view(at_, static_cast<size_t>(q - at_));
          at_ = end_;
          return true;
        }
      } else if (fd_ < 0) {
        return false;
      }
      // The rest comes from the file, from the start of the line not wholly in the block.
      startFile(offset_ + static_cast<std::uint64_t>(at_ - next_), afterCr_ && at_ == next_);
    }
    return nextFromFile(line);
  }

 private:
  void startFile(std::uint64_t offset, bool skipLf) {
    inFile_ = true;
    skipLf_ = skipLf;
    fileOffset_ = offset;
    eof_ = false;
    window_.clear();
    pos_ = 0;
  }
  bool fill() {
    if (eof_) return false;
    if (pos_ > 0) {
      window_.erase(0, pos_);
      pos_ = 0;
    }
    const size_t had = window_.size();
    window_.resize(had + kRead);
    ssize_t n;
    do n = ::pread(fd_, window_.data() + had, kRead, static_cast<off_t>(fileOffset_));
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      window_.resize(had);
      eof_ = true;
      return false;
    }
    window_.resize(had + static_cast<size_t>(n));
    fileOffset_ += static_cast<std::uint64_t>(n);
    return true;
  }
  bool nextFromFile(std::string_view& line) {
    if (skipLf_) {
      skipLf_ = false;
      if (pos_ >= window_.size() && !fill()) return false;
      if (window_[pos_] == '\n') ++pos_;
    }
    for (;;) {
      const char* b = window_.data() + pos_;
      const char* e = window_.data() + window_.size();
      const char* q = klq::findLineBreak(b, e);
      // A CR that ends the window may be half of a CR LF.
      if (q < e && !(*q == '\r' && q + 1 == e && !eof_)) {
        line = std::string_view(b, static_cast<size_t>(q - b));
        pos_ += static_cast<size_t>(q - b) + ((*q == '\r' && q + 1 < e && q[1] == '\n') ? 2 : 1);
        return true;
      }
      if (!fill()) {
        if (pos_ >= window_.size()) return false;
        line = std::string_view(window_.data() + pos_, window_.size() - pos_);
        pos_ = window_.size();
        return true;
      }
    }
  }

  static constexpr size_t kRead = 64 * 1024;
  int fd_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t offset_ = 0;
  const char* at_ = nullptr;
  bool afterCr_ = false;
  bool inFile_ = false;
  bool skipLf_ = false;
  std::string window_;
  size_t pos_ = 0;
  std::uint64_t fileOffset_ = 0;
  bool eof_ = false;
};

// Checks one file, streaming it; false with `error` set when it cannot be read.
bool checkFile(const klq::check::SyntaxChecker& checker, const std::string& path, PrintingSink& sink,
               long& errors, std::string& error) {
  if (path == "-") {
    std::optional<std::string> text = klq::cli::readScriptInput(path, error);
    if (!text) return false;
    BlockLookahead lookahead(-1);
    klq::check::CheckRun run(checker, sink, lookahead);
    const char* p = text->data();
    const char* const end = p + text->size();
    while (p < end) {
      const char* q = klq::findLineBreak(p, end);
      const char* next = q < end ? q + ((*q == '\r' && q + 1 < end && q[1] == '\n') ? 2 : 1) : end;
      lookahead.setNext(next, end, 0);
      run.line(std::string_view(p, static_cast<size_t>(q - p)));
      p = next;
    }
    run.finish();
    errors += run.errors();
    return true;
  }
  // A second descriptor of the file for looking ahead past the block in hand.
  std::string why;
  const int fd = klq::openRegularFile(path, &why);
  if (fd < 0) {
    error = "cannot read \"" + path + "\": " + why;
    return false;
  }
  BlockLookahead lookahead(fd);
  klq::check::CheckRun run(checker, sink, lookahead);
  std::string carry;         // the start of a line that the next block ends
  bool afterCr = false;      // the last block ended with a CR: an LF next belongs to it
  std::uint64_t offset = 0;  // of the block in hand
  const bool ok = klq::cli::streamScriptInput(path, [&](std::string_view block) {
    const char* const begin = block.data();
    const char* p = begin;
    const char* const end = p + block.size();
    const auto at = [&](const char* x) { return offset + static_cast<std::uint64_t>(x - begin); };
    if (afterCr && p < end && *p == '\n') ++p;
    afterCr = false;
    while (p < end) {
      const char* q = klq::findLineBreak(p, end);
      if (q == end) {
        carry.append(p, end);
        break;
      }
      const char* next = q + 1;
      if (*q == '\r') {
        if (next < end && *next == '\n') ++next;
        else if (next == end) afterCr = true;
      }
      lookahead.setNext(next, end, at(next), afterCr);
      if (carry.empty()) {
        run.line(std::string_view(p, static_cast<size_t>(q - p)));
      } else {
        carry.append(p, q);
        run.line(carry);
        carry.clear();
      }
      p = next;
    }
    offset += block.size();
    return true;
  }, error);
  if (ok) {
    if (!carry.empty()) {
      lookahead.setNext(nullptr, nullptr, offset);
      run.line(carry);
    }
    run.finish();
    errors += run.errors();
  }
  ::close(fd);
  return ok;
}

int runCheck(const klq::cli::Args& in) {
  klq::cli::Args args = in;
  const std::string dir = klq::cli::programDir(args);
  for (const auto& a : args)
    if (a.size() > 1 && a[0] == '-' && a != "-") return klq::cli::fail("unknown option " + a);
  if (args.empty()) return klq::cli::fail("usage: klq check [--program-dir DIR] FILE...");

  klq::syntax::ReferenceDatabase db;
  klq::syntax::LoadSink quiet;
  klq::syntax::SyntaxLoader loader(db, dir, quiet);
  if (!loader.loadSyntax(true, false))
    return klq::cli::fail(klq::cli::databaseLoadFailure(dir, loader.configError()));
  const klq::check::SyntaxChecker checker(db, klq::check::SyntaxChecker::listFilesOf(db, dir));

  long errors = 0;
  bool unreadable = false;
  for (const std::string& path : args) {
    std::string error;
    PrintingSink sink(path);
    if (!checkFile(checker, path, sink, errors, error)) {
      sink.flush();
      std::cout.flush();
      klq::cli::fail(error);
      unreadable = true;
    }
  }
  return unreadable ? 2 : errors > 0 ? 1 : 0;
}

klq::cli::Registration reg{"check", "[--program-dir DIR] FILE...", &runCheck};

}  // namespace
