/*
 * Cuts a byte stream into message bodies with a small state machine. feed() appends to a buffer,
 * and next() moves a read position through it, alternating between a header block and a body of
 * the length the header gave. Oversized headers and bodies put it into a skipping state that lasts
 * over as many feeds as needed. The caller should run next() until it answers None before it feeds
 * again, since feed() takes new bytes as the direct continuation of a body being skipped.
 */
#include "lsp/MessageReader.h"

#include <algorithm>
#include <cctype>

namespace klq::lsp {

namespace {

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Bytes of an oversized body are dropped before they reach the buffer, so even a huge one costs no
// memory.
void MessageReader::feed(std::string_view bytes) {
  if (skip_ > 0) {
    const std::size_t n = std::min(skip_, bytes.size());
    skip_ -= n;
    bytes.remove_prefix(n);
  }
  buffer_.append(bytes);
}

// Erasing moves the unread rest, so it is done only when more than 64 KB and over half the buffer
// are used up. With 70,000 of 100,000 bytes read it moves 30,000; with 70,000 of 200,000 it waits.
void MessageReader::compact() {
  if (pos_ == 0) return;
  if (pos_ >= buffer_.size()) {
    buffer_.clear();
  } else if (pos_ > 64 * 1024 && pos_ * 2 > buffer_.size()) {
    buffer_.erase(0, pos_);
  } else {
    return;
  }
  pos_ = 0;
}

bool MessageReader::parseHeader(std::string_view header) {
  bool haveLength = false;
  while (!header.empty()) {
    std::size_t end = header.find("\r\n");
    std::string_view line = header.substr(0, end);
    header.remove_prefix(end == std::string_view::npos ? header.size() : end + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
      error_ = "malformed header line";
      return false;
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trim(line.substr(colon + 1));
    if (equalsNoCase(name, "Content-Length")) {
      // Twelve digits at most keep the sum below from overflowing a 64-bit size. A sign or an
      // inner blank is refused. If the header is repeated, the last value counts.
      if (value.empty() || value.size() > 12 ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        error_ = "Content-Length is no number";
        return false;
      }
      bodyLength_ = 0;
      for (char c : value) bodyLength_ = bodyLength_ * 10 + static_cast<std::size_t>(c - '0');
      haveLength = true;
    }
  }
  if (!haveLength) {
    error_ = "no Content-Length header";
    return false;
  }
  return true;
}

MessageReader::Result MessageReader::next() {
  for (;;) {
    if (skip_ > 0) {  // the rest of an oversized body
      const std::size_t n = std::min(skip_, buffer_.size() - pos_);
      skip_ -= n;
      pos_ += n;
      compact();
      if (skip_ > 0) return Result::None;
    }
    const std::string_view rest(buffer_.data() + pos_, buffer_.size() - pos_);
    if (inBody_) {
      // A length of 0 passes at once and gives a Message with an empty body.
      if (rest.size() < bodyLength_) return Result::None;
      body_.assign(rest.substr(0, bodyLength_));
      pos_ += bodyLength_;
      inBody_ = false;
      compact();
      return Result::Message;
    }
    const std::size_t end = rest.find("\r\n\r\n");
    if (skippingHeader_) {
      // Drop a too long header block up to its empty line, keeping the last bytes that
      // may be the start of it.
      if (end == std::string_view::npos) {
        // The separator has four bytes, so its first three may already be here. Of 9000 bytes,
        // 8997 are dropped and 3 stay to be matched with the next piece.
        if (rest.size() > 3) pos_ += rest.size() - 3;
        compact();
        return Result::None;
      }
      pos_ += end + 4;
      skippingHeader_ = false;
      compact();
      continue;
    }
    if (end == std::string_view::npos) {
      if (rest.size() > kMaxHeader) {
        // The error is reported once, here; the rest of the block is then dropped silently.
        skippingHeader_ = true;
        error_ = "header block longer than " + std::to_string(kMaxHeader) + " bytes";
        return Result::Malformed;
      }
      compact();
      return Result::None;
    }
    const std::string_view header = rest.substr(0, end);
    pos_ += end + 4;
    if (end > kMaxHeader) {
      error_ = "header block longer than " + std::to_string(kMaxHeader) + " bytes";
      compact();
      return Result::Malformed;
    }
    // The header is a view into the buffer, so compact() must wait until it has been parsed.
    if (!parseHeader(header)) {
      compact();
      return Result::Malformed;
    }
    if (bodyLength_ > kMaxBody) {
      error_ = "message of " + std::to_string(bodyLength_) + " bytes is longer than the limit of " +
               std::to_string(kMaxBody);
      skip_ = bodyLength_;
      compact();
      return Result::Malformed;
    }
    inBody_ = true;
  }
}

}  // namespace klq::lsp
