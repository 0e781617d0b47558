// The framing reader: whole bodies from pieces of any size, and every bad header or
// oversized body reported once and skipped, with the next message still found.
#include "lsp/MessageReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using klq::lsp::MessageReader;

std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Feeds `bytes` in pieces of `step` and collects the events: "M:body" or "E".
std::vector<std::string> events(const std::string& bytes, std::size_t step) {
  // One reader takes all the pieces, so a header or body cut by a piece's end must be carried over
  // to the next feed.
  MessageReader reader;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < bytes.size(); i += step) {
    reader.feed(std::string_view(bytes).substr(i, step));
    // Emptied after each feed, since one piece can complete several messages.
    for (auto r = reader.next(); r != MessageReader::Result::None; r = reader.next())
      out.push_back(r == MessageReader::Result::Message ? "M:" + reader.body() : "E");
  }
  return out;
}

TEST(MessageReader, FindsBodiesWhateverThePieces) {
  // The second message has a lower-case name, two spaces and another header; the last has length 0
  // and still counts as a message.
  const std::string bytes = framed("{\"a\":1}") + "content-length:  3\r\nContent-Type: x\r\n\r\nabc" + framed("");
  for (std::size_t step : {1u, 2u, 5u, 1000u})
    EXPECT_EQ(events(bytes, step), (std::vector<std::string>{"M:{\"a\":1}", "M:abc", "M:"})) << step;
}

TEST(MessageReader, ReportsBadHeadersAndGoesOn) {
  struct Case {
    std::string bytes;
    std::vector<std::string> expected;
  };
  // Each bad header block gives one error up to its empty line, and the message right after it is
  // read whole.
  const std::vector<Case> cases = {
      {"garbage\r\n\r\n" + framed("x"), {"E", "M:x"}},
      {"Content-Type: a\r\n\r\n" + framed("x"), {"E", "M:x"}},                 // no length
      {"Content-Length: -3\r\n\r\n" + framed("x"), {"E", "M:x"}},              // no number
      {"Content-Length: 99999999999999\r\n\r\n" + framed("x"), {"E", "M:x"}},  // too many digits
  };
  for (const Case& c : cases)
    for (std::size_t step : {1u, 7u, 4096u}) EXPECT_EQ(events(c.bytes, step), c.expected) << c.bytes;
}

TEST(MessageReader, SkipsAnOversizedBodyWithoutKeepingIt) {
  MessageReader reader;
  const std::size_t size = MessageReader::kMaxBody + 10;
  reader.feed("Content-Length: " + std::to_string(size) + "\r\n\r\n");
  // Reported from the header alone, before a byte of the body is fed.
  EXPECT_EQ(reader.next(), MessageReader::Result::Malformed);
  const std::string block(1 << 20, 'x');
  std::size_t fed = 0;
  while (fed + block.size() <= size) {
    reader.feed(block);
    fed += block.size();
    EXPECT_EQ(reader.next(), MessageReader::Result::None);
    // The skipped bytes are not kept: after each block of 1 MiB the buffer holds no more than a
    // header may.
    ASSERT_LE(reader.buffered(), MessageReader::kMaxHeader);
  }
  // The rest of the body and the next message come in one piece, so the skip has to end at the
  // exact byte announced.
  reader.feed(std::string(size - fed, 'x') + framed("ok"));
  EXPECT_EQ(reader.next(), MessageReader::Result::Message);
  EXPECT_EQ(reader.body(), "ok");
}

TEST(MessageReader, HoldsNoEndlessHeader) {
  MessageReader reader;
  int errors = 0;
  for (int i = 0; i < 1000; ++i) {
    reader.feed(std::string(1000, 'h'));
    for (auto r = reader.next(); r != MessageReader::Result::None; r = reader.next()) ++errors;
    ASSERT_LE(reader.buffered(), MessageReader::kMaxHeader + 1000);
  }
  // A million bytes without a line end count as one error; the empty line fed next ends that
  // block.
  EXPECT_EQ(errors, 1);
  reader.feed("\r\n\r\n" + framed("ok"));
  EXPECT_EQ(reader.next(), MessageReader::Result::Message);
  EXPECT_EQ(reader.body(), "ok");
}

}  // namespace
