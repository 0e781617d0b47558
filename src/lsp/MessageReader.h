#pragma once
// The framing of the language server's messages: a header block of "Name: value" lines
// ended by an empty line, "Content-Length" among them, then that many bytes of body.
//
// The reader takes the bytes as they come, in pieces of any size, and hands out whole
// bodies. Its memory is bounded: a header block longer than kMaxHeader or a body longer
// than kMaxBody is reported as malformed and its bytes are skipped as they arrive, never
// kept, so the reader finds the next message after it.
#include <cstddef>
#include <string>
#include <string_view>

namespace klq::lsp {

class MessageReader {
 public:
  static constexpr std::size_t kMaxHeader = 8 * 1024;
  static constexpr std::size_t kMaxBody = std::size_t(256) << 20;

  enum class Result {
    None,       // nothing complete yet: feed more bytes
    Message,    // body() holds a whole body
    Malformed,  // a header block or body that cannot be used; error() says why
  };

  // Appends bytes read from the input.
  void feed(std::string_view bytes);
  // The next event from the bytes fed so far; call until it answers None.
  Result next();

  const std::string& body() const { return body_; }
  const std::string& error() const { return error_; }
  // Bytes held, for the bound's tests.
  std::size_t buffered() const { return buffer_.size() - pos_; }

 private:
  bool parseHeader(std::string_view header);
  void compact();

  std::string buffer_;
  std::size_t pos_ = 0;        // start of the unread bytes in buffer_
  std::size_t bodyLength_ = 0;
  bool inBody_ = false;
  std::size_t skip_ = 0;       // bytes still to drop (an oversized body)
  bool skippingHeader_ = false;  // dropping a header block until its empty line
  std::string body_;
  std::string error_;
};

}  // namespace klq::lsp
