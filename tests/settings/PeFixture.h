/*
 * Builds, in memory, the bytes of a small PE file around one version resource. versionData nests
 * blocks made by block and textBlock, and peFile wraps the result in headers, a resource tree and
 * one section. put16 and put32 write at fixed offsets and grow the buffer as needed, so fields can
 * be filled in or patched later.
 */
#pragma once
// A small writer of PE program files with a version resource, for the version tests.
#include <cstdint>
#include <string>
#include <vector>

namespace klq::test::pe {

// Little-endian; bytes already there are overwritten and a gap is filled with zeros.
inline void put16(std::string& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2, '\0');
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}
inline void put32(std::string& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}
// Counts from the start of this string. It holds inside a parent too, because block starts each
// child at a multiple of 4.
inline void pad4(std::string& b) {
  while (b.size() % 4) b += '\0';
}
// Each byte becomes one code unit with a zero high byte, which suits ASCII text. Two zero bytes
// end it.
inline std::string utf16(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    out += '\0';
  }
  return out + std::string(2, '\0');
}

// One version block: header, key, value, children; wLength patched in.
inline std::string block(const std::string& key, std::uint16_t type, const std::string& value,
                  std::uint16_t valueLength, const std::vector<std::string>& kids) {
  std::string b(6, '\0');
  put16(b, 2, valueLength);
  put16(b, 4, type);
  b += utf16(key);
  pad4(b);
  b += value;
  for (const std::string& k : kids) {
    // Padding goes before a child and not after the last one, so the stored length ends with the
    // data.
    pad4(b);
    b += k;
  }
  put16(b, 0, static_cast<std::uint32_t>(b.size()));
  return b;
}

inline std::string textBlock(const std::string& key, const std::string& text) {
  // Text lengths count code units with the terminator: "1.2" gives 8 bytes and a length of 4.
  std::string v = utf16(text);
  return block(key, 1, v, static_cast<std::uint16_t>(v.size() / 2), {});
}

inline std::string versionData(const std::string& tableName, const std::string& fileVersion,
                        std::vector<std::uint16_t> translation, bool withString = true) {
  std::string fixed(52, '\0');
  put32(fixed, 0, 0xFEEF04BD);
  std::vector<std::string> strings = {textBlock("CompanyName", "Oakrest")};
  if (withString) strings.push_back(textBlock("FileVersion", fileVersion));
  std::string table = block(tableName, 1, "", 0, strings);
  std::string trans;
  // Words come in pairs of language and code page; an odd count leaves a half pair.
  for (std::size_t i = 0; i < translation.size(); ++i) put16(trans, i * 2, translation[i]);
  std::string var = block("Translation", 0, trans, static_cast<std::uint16_t>(trans.size()), {});
  return block("VS_VERSION_INFO", 0, fixed, 52,
               {block("StringFileInfo", 1, "", 0, {table}), block("VarFileInfo", 1, "", 0, {var})});
}

// A PE file whose only section holds the resource tree type 16 -> id 1 -> lang 0x409.
inline std::string peFile(const std::string& version, bool pe64) {
  const std::uint32_t kSectionRva = 0x1000, kRawOffset = 0x200;
  std::string f(0x40, '\0');
  f[0] = 'M';
  f[1] = 'Z';
  const std::size_t pe = 0x80;
  put32(f, 0x3C, pe);
  f.resize(pe, '\0');
  // The explicit length keeps the zero bytes that a plain C string would lose.
  f += std::string("PE\0\0", 4);
  const std::uint16_t optSize = pe64 ? 240 : 224;
  put16(f, pe + 4, pe64 ? 0x8664 : 0x14C);
  put16(f, pe + 6, 1);
  put16(f, pe + 20, optSize);
  const std::size_t opt = pe + 24;
  put16(f, opt, pe64 ? 0x20B : 0x10B);
  const std::size_t dirs = opt + (pe64 ? 112 : 96);
  put32(f, opt + (pe64 ? 108 : 92), 16);

  // resource tree
  std::string r;
  auto dir = [&](std::size_t at, std::uint32_t id, std::uint32_t target) {
    put16(r, at + 14, 1);
    put32(r, at + 16, id);
    put32(r, at + 20, target);
  };
  // The high bit marks a subdirectory. Each directory takes 16 + 8 = 24 bytes, hence 24, 48 and
  // 72.
  dir(0, 16, 0x80000000u | 24);
  dir(24, 1, 0x80000000u | 48);
  dir(48, 0x409, 72);
  const std::uint32_t dataRel = 88;
  // An RVA, not an offset in the tree: 0x1000 + 88 = 0x1058.
  put32(r, 72, kSectionRva + dataRel);
  put32(r, 76, static_cast<std::uint32_t>(version.size()));
  r.resize(dataRel, '\0');
  r += version;

  put32(f, dirs + 16, kSectionRva);
  put32(f, dirs + 20, static_cast<std::uint32_t>(r.size()));
  const std::size_t sec = opt + optSize;
  f.resize(sec, '\0');
  f += std::string(".rsrc\0\0\0", 8);
  put32(f, sec + 8, static_cast<std::uint32_t>(r.size()));
  put32(f, sec + 12, kSectionRva);
  put32(f, sec + 16, static_cast<std::uint32_t>(r.size()));
  put32(f, sec + 20, kRawOffset);
  f.resize(kRawOffset, '\0');
  return f + r;
}

}  // namespace klq::test::pe
